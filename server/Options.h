#pragma once
// The command line of lastwords-server.
#include <string>
#include <vector>

#include "server/GameServer.h"

namespace srv {

inline constexpr const char* kUsage =
    "usage: lastwords-server --port N --db FILE [--seed N] [--config FILE] [--bind ADDR] [--assets DIR] [--echo]";

// The usage line and what each option does, for --help.
inline constexpr const char* kHelp =
    "  --port N         TCP port to listen on; 0 picks a free one (required)\n"
    "  --db FILE        SQLite database, created when missing (required)\n"
    "  --seed N         seed of the rules' random generators (default: drawn at start)\n"
    "  --config FILE    key = value file over the built-in rules and limits (docs/server.md)\n"
    "  --bind ADDR      IPv4 address to listen on (default 127.0.0.1)\n"
    "  --assets DIR     folder of the packaged tables\n"
    "  --echo           load baseline: answer every frame with its own body\n"
    "  --help           this text\n";

// True when the command line asks for the help text (--help or -h).
bool WantsHelp(const std::vector<std::string>& args);

// False with a message for an unknown option, a missing or bad value, or a
// config file that cannot be read.
bool ParseOptions(const std::vector<std::string>& args, ServerOptions& out, std::string& error);

}  // namespace srv

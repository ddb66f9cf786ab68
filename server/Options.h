#pragma once
// The command line of lastwords-server.
#include <string>
#include <vector>

#include "server/GameServer.h"

namespace srv {

inline constexpr const char* kUsage =
    "usage: lastwords-server --port N --db FILE [--seed N] [--config FILE] [--bind ADDR] [--assets DIR]\n"
    "                        [--metrics-port N] [--echo]\n"
    "       lastwords-server admin --db FILE COMMAND ...";

// The usage line and what each option does, for --help.
inline constexpr const char* kHelp =
    "  --port N         TCP port to listen on; 0 picks a free one (required)\n"
    "  --db FILE        SQLite database, created when missing (required)\n"
    "  --seed N         seed of the rules' random generators (default: drawn at start)\n"
    "  --config FILE    key = value file over the built-in rules and limits (docs/server.md)\n"
    "  --bind ADDR      IPv4 address to listen on (default 127.0.0.1)\n"
    "  --assets DIR     folder of the packaged tables\n"
    "  --metrics-port N serve Prometheus metrics on 127.0.0.1:N (0 picks a free port)\n"
    "  --echo           load baseline: answer every frame with its own body\n"
    "  --help           this text\n"
    "admin commands, sent to the server running on FILE (docs/operators.md):\n"
    "  online | kick ROLE | ban ACCOUNT|ADDRESS [DURATION] REASON | unban ACCOUNT|ADDRESS\n"
    "  grant ROLE gold N REASON | grant ROLE item ID COUNT REASON\n"
    "  announce TEXT | announce --clear | gift add CODE GOLD [ITEM:COUNT ...] | gift remove CODE\n"
    "  backup FILE | stats\n";

// True when the command line asks for the help text (--help or -h).
bool WantsHelp(const std::vector<std::string>& args);

// False with a message for an unknown option, a missing or bad value, or a
// config file that cannot be read.
bool ParseOptions(const std::vector<std::string>& args, ServerOptions& out, std::string& error);

// `admin --db FILE COMMAND ...` (the words after "admin"): the database and
// the command's words, a relative backup file made absolute against `cwd`.
// False with a message when --db or the command is missing.
bool ParseAdminArgs(const std::vector<std::string>& args, const std::string& cwd, std::string& dbPath,
                    std::vector<std::string>& command, std::string& error);

}  // namespace srv

#pragma once
// The command line of lastwords-server.
#include <string>
#include <vector>

#include "server/GameServer.h"

namespace srv {

inline constexpr const char* kUsage =
    "usage: lastwords-server --port N --db FILE [--seed N] [--config FILE] [--bind ADDR] [--assets DIR] [--echo]";

// False with a message for an unknown option, a missing or bad value, or a
// config file that cannot be read.
bool ParseOptions(const std::vector<std::string>& args, ServerOptions& out, std::string& error);

}  // namespace srv

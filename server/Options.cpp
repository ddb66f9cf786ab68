/*
 * Parses the two forms of the command line: options that start the server, and the words of an
 * admin command. Both parsers stop at the first problem, put a message in error and return false,
 * and their outputs may by then be partly filled, so callers should use them only after true.
 */
#include "server/Options.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace srv {
namespace {

// The whole string must be digits: "80x" stops before the end, "-1" and "" do not parse, and a
// value too big for the type sets an error code. out can be changed even when the result is false,
// as with 70000 against a maximum of 65535.
bool ToNumber(const std::string& s, unsigned long long max, unsigned long long& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out <= max;
}

}  // namespace

bool WantsHelp(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

bool ParseOptions(const std::vector<std::string>& args, ServerOptions& out, std::string& error) {
  // A flag is needed because 0 is a valid port and cannot stand for "not given".
  bool havePort = false;
  std::string configPath;
  out.assetDir = LW_DEFAULT_ASSET_DIR;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--echo") {
      out.echo = true;
      continue;
    }
    static const char* const kValued[] = {"--port", "--seed", "--db", "--config", "--bind", "--assets", "--metrics-port"};
    // The name is checked before its value, so an unknown last word is reported as unknown and not
    // as missing a value.
    if (std::find(std::begin(kValued), std::end(kValued), a) == std::end(kValued)) {
      error = "unknown option " + a;
      return false;
    }
    if (i + 1 >= args.size()) {
      error = "missing value for " + a;
      return false;
    }
    const std::string& v = args[++i];
    unsigned long long n = 0;
    if (a == "--port") {
      if (!ToNumber(v, 65535, n)) return error = "bad port " + v, false;
      out.port = static_cast<uint16_t>(n);
      havePort = true;
    } else if (a == "--seed") {
      if (!ToNumber(v, ~0ULL, n)) return error = "bad seed " + v, false;
      out.seed = n;
    } else if (a == "--db") {
      out.dbPath = v;
    } else if (a == "--config") {
      configPath = v;
    } else if (a == "--bind") {
      out.bindAddress = v;
    } else if (a == "--assets") {
      out.assetDir = v;
    } else if (a == "--metrics-port") {
      if (!ToNumber(v, 65535, n)) return error = "bad metrics port " + v, false;
      out.metricsPort = static_cast<int>(n);
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  if (!havePort || out.dbPath.empty()) {
    error = "--port and --db are required";
    return false;
  }
  // Loaded after the loop, so the position of --config does not matter and a bad command line
  // fails before the file is opened.
  if (!configPath.empty() && !LoadConfigFile(configPath, out.config, error)) return false;
  out.configPath = configPath;
  return true;
}

bool ParseAdminArgs(const std::vector<std::string>& args, const std::string& cwd, std::string& dbPath,
                    std::vector<std::string>& command, std::string& error) {
  size_t i = 0;
  // --db counts only as the first word; otherwise the dbPath the caller passed in stands, and an
  // empty one is an error.
  if (args.size() >= 2 && args[0] == "--db") {
    dbPath = args[1];
    i = 2;
  }
  if (dbPath.empty()) return error = "admin needs --db FILE first", false;
  command.assign(args.begin() + static_cast<long>(i), args.end());
  if (command.empty()) return error = "admin needs a command", false;
  // The server may run in another folder: the backup file is named in full.
  if (command[0] == "backup" && command.size() == 2 && !command[1].empty() && command[1][0] != '/')
    command[1] = cwd + "/" + command[1];
  return true;
}

}  // namespace srv

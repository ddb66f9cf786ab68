/*
 * Turns the command line into a ServerOptions, stopping at the first mistake with a message in
 * error. ParseOptions walks the arguments once, checks that the required ones came and reads the
 * config file last. It does not know --help, so WantsHelp has to be asked first. After a failure
 * out may be partly filled.
 */
#include "server/Options.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace srv {
namespace {

// The whole text must be digits: "80x" stops at the x and is refused, as are "" and "+1".
bool ToNumber(const std::string& s, unsigned long long max, unsigned long long& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out <= max;
}

}  // namespace

bool WantsHelp(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

bool ParseOptions(const std::vector<std::string>& args, ServerOptions& out, std::string& error) {
  bool havePort = false;
  std::string configPath;
  out.assetDir = LW_DEFAULT_ASSET_DIR;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--echo") {
      out.echo = true;
      continue;
    }
    static const char* const kValued[] = {"--port", "--seed", "--db", "--config", "--bind", "--assets"};
    // Checked before the value is looked for, so an unknown last option is not reported as lacking
    // one. A new valued option needs an entry above and a branch below.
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
      // Port 0 is a valid choice, so a flag and not the number records that the option came.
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
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  if (!havePort || out.dbPath.empty()) {
    error = "--port and --db are required";
    return false;
  }
  if (!configPath.empty() && !LoadConfigFile(configPath, out.config, error)) return false;
  return true;
}

}  // namespace srv

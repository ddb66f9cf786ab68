#pragma once
// The command line of the lastwords program.
#include <optional>
#include <string>
#include <vector>

namespace desk {

enum class PaymentMode { Approve, Decline, Pending };

struct Options {
  bool headless = false;
  bool help = false;
  std::optional<std::string> script;  // a file, or "-" for standard input
  std::string assets;                 // empty: <dir of the program>/assets
  std::string dataDir;                // empty: $XDG_DATA_HOME/lastwords or ~/.local/share/lastwords
  std::optional<std::string> deviceId;
  PaymentMode payment = PaymentMode::Approve;
  int fps = 60;
  // A phone's on-screen keyboard (fields lift the screen to make room), in
  // place of a desktop keyboard that covers nothing.
  bool phoneKeyboard = false;
  // Read aloud what a player reads (also the setting "speak").
  bool speak = false;
  // Every line said, written to this file as well.
  std::string speakTo;
  // Developers' tracing in the log as well (eng::LogVerbose).
  bool verbose = false;
};

struct ParsedOptions {
  std::optional<Options> options;  // empty on error
  std::string error;               // what was wrong
};

inline constexpr int kMaxFps = 1000;

// `args` without the program name.
ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usageLine();
std::string helpText();

// The defaults that depend on the machine: the assets next to the program
// and the data folder from the environment (null variables mean unset).
std::string defaultAssetDir(const std::string& programPath);
std::string defaultDataDir(const char* xdgDataHome, const char* home);

}  // namespace desk

/*
 * Turns the command-line arguments into an Options value or one error message, and works out
 * default folders from the machine. The parser walks the arguments once, left to right, and stops
 * at the first one it cannot accept. It leaves the assets and data folders empty when they are not
 * given. runLastwords then fills them through the two default functions at the end, after it has
 * dealt with errors and --help.
 */
#include "desktop/Options.h"

#include <charconv>
#include <filesystem>

namespace desk {
namespace {

// Writes fps only on success. from_chars stops at the first character that is not part of the
// number, so "60" passes, while "60fps" fails because end falls short of the text's end. Zero must
// be refused because the host divides by this value to get the frame time.
bool parseFps(const std::string& text, int& fps) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxFps) return false;
  fps = value;
  return true;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  Options o;
  ParsedOptions result;
  // Returns a copy of result with options still unset, which is how the caller recognises an
  // error.
  const auto fail = [&](std::string why) {
    result.error = std::move(why);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Options that take a value read the next argument.
    const auto value = [&](std::string& out) {
      // Takes the next argument whatever it looks like: "--script --headless" makes "--headless"
      // the script name. Moving i on keeps the loop from reading the value as an option.
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--phone-keyboard") {
      o.phoneKeyboard = true;
    } else if (a == "--speak") {
      o.speak = true;
    } else if (a == "--speak-to") {
      if (!value(v) || v.empty()) return fail("--speak-to needs a file");
      o.speakTo = v;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--script") {
      if (!value(v) || v.empty()) return fail("--script needs a file or -");
      o.script = v;
    } else if (a == "--assets") {
      if (!value(v) || v.empty()) return fail("--assets needs a folder");
      o.assets = v;
    } else if (a == "--data-dir") {
      if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
      o.dataDir = v;
    } else if (a == "--device-id") {
      // Unlike the file and folder options, an empty text is accepted here, and the optional still
      // counts as set.
      if (!value(v)) return fail("--device-id needs a text");
      o.deviceId = v;
    } else if (a == "--payment") {
      if (!value(v)) return fail("--payment needs approve, decline or pending");
      if (v == "approve") {
        o.payment = PaymentMode::Approve;
      } else if (v == "decline") {
        o.payment = PaymentMode::Decline;
      } else if (v == "pending") {
        o.payment = PaymentMode::Pending;
      } else {
        return fail("--payment needs approve, decline or pending, not \"" + v + "\"");
      }
    } else if (a == "--fps") {
      if (!value(v) || !parseFps(v, o.fps)) return fail("--fps needs a whole number from 1 to " + std::to_string(kMaxFps));
    } else {
      return fail("unknown option \"" + a + "\"");
    }
  }
  // Reached once every argument has been accepted, so "--help" followed by an unknown option is
  // still an error.
  result.options = std::move(o);
  return result;
}

std::string usageLine() {
  return "usage: lastwords [--headless] [--script FILE|-] [--assets DIR] [--data-dir DIR] "
         "[--device-id TEXT] [--payment approve|decline|pending] [--fps N] [--phone-keyboard] [--speak] "
         "[--speak-to FILE] [--verbose] [--help]";
}

std::string helpText() {
  return usageLine() +
         "\n"
         "  --headless           no window and no sound; screenshots still work\n"
         "  --script FILE|-      run automation commands from FILE or standard input\n"
         "  --assets DIR         packaged assets (default: assets next to the program)\n"
         "  --data-dir DIR       user settings (default: $XDG_DATA_HOME/lastwords)\n"
         "  --device-id TEXT     use TEXT as the device identifier\n"
         "  --payment MODE       simulated payment: approve (default), decline, pending\n"
         "  --fps N              frames a second (default 60)\n"
         "  --phone-keyboard     fields lift the screen as for a phone's on-screen keyboard\n"
         "  --speak              read the story aloud (speech service, else espeak-ng)\n"
         "  --speak-to FILE      also write every spoken line to FILE\n"
         "  --verbose            developers' tracing in the log as well\n"
         "  --help               this text\n";
}

std::string defaultAssetDir(const std::string& programPath) {
  std::error_code ec;
  // Resolves symbolic links, so a program started through a link finds the assets beside the real
  // executable. The error code keeps a failure from throwing and leads to the fallback.
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec || exe.empty()) exe = std::filesystem::absolute(programPath, ec);
  return (exe.parent_path() / "assets").string();
}

std::string defaultDataDir(const char* xdgDataHome, const char* home) {
  // A relative path is passed over as if unset: "data" with home "/home/u" gives
  // "/home/u/.local/share/lastwords".
  if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute())
    return (std::filesystem::path(xdgDataHome) / "lastwords").string();
  if (home && *home) return (std::filesystem::path(home) / ".local/share/lastwords").string();
  // With neither variable usable, the folder is relative to the working directory.
  return ".lastwords";
}

}  // namespace desk

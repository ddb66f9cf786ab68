#pragma once
// One automation command, as read from a script line. Parsing knows nothing
// of the game; ScriptDriver carries the commands out.
#include <string>
#include <string_view>
#include <variant>

namespace desk {

enum class CommandKind {
  Wait,        // seconds
  Tap,         // a
  Drag,        // a -> b over seconds
  TapText,     // text, seconds (the wait for it to rest)
  TapFrame,    // text = frame name, seconds
  TapField,    // index, seconds
  Type,        // text
  Key,         // key
  ExpectText,  // text, seconds
  Texts,
  Focus,
  Dump,
  Screenshot,  // text = file
  Quit,
};

enum class ScriptKey { Back, Menu, Enter, Backspace, Up, Down, Left, Right, Tab, Space, PageUp, PageDown };

struct ScriptPoint {
  float x = 0, y = 0;
  bool operator==(const ScriptPoint&) const = default;
};

struct ScriptCommand {
  CommandKind kind = CommandKind::Quit;
  double seconds = 0;
  ScriptPoint a, b;
  std::string text;
  int index = 0;
  ScriptKey key = ScriptKey::Back;
};

inline constexpr double kDefaultExpectSeconds = 5;
// Longer waits are refused: a typo should not hang a test run for days.
inline constexpr double kMaxScriptSeconds = 3600;

struct SkipLine {};
struct ParseError {
  std::string reason;
};
using ParsedLine = std::variant<SkipLine, ScriptCommand, ParseError>;

// Blank lines and lines starting with "#" are skipped. A TEXT argument is
// the rest of the line after the spaces that follow the command word (a
// final "\r" dropped); in it "\n" stands for a line break and "\\" for a
// backslash.
ParsedLine parseScriptLine(std::string_view line);

// A printed text on one line: a line break is written "\n", a carriage
// return "\r", a backslash "\\", and every byte of any other control
// character "\xNN" (two lower-case hex digits); unescapeText reads all
// four forms back.
std::string escapeText(std::string_view text);
std::string unescapeText(std::string_view text);

}  // namespace desk

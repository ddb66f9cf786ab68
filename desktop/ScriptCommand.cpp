/*
 * Turns one script line into a command, a skip or an error, without touching the game.
 * parseScriptLine cuts off the first word, splits the remainder into words for commands with
 * numeric arguments, and keeps it whole for commands that take a TEXT, where spaces matter. Its
 * lambdas share one ScriptCommand, which they fill as they check, and the first failed check
 * returns the reason instead. escapeText and unescapeText are the inverse pair that carries line
 * breaks and control bytes through single-line input and output.
 */
#include "desktop/ScriptCommand.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "model/ServerText.h"

namespace desk {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits at runs of spaces and tabs, so no word is ever empty. The words are views into `s` and
// are valid only as long as the line it came from.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  s = trimLeft(s);
  while (!s.empty()) {
    size_t end = 0;
    while (end < s.size() && !isBlank(s[end])) ++end;
    out.push_back(s.substr(0, end));
    s = trimLeft(s.substr(end));
  }
  return out;
}

std::optional<double> number(std::string_view w) {
  double v = 0;
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  // The whole word must be used up, so "5s" is refused although it starts with a number.
  // from_chars also reads "inf" and "nan", which the finiteness check turns away before they reach
  // a range check or a coordinate.
  if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Both ends of the range are allowed: "0" and "3600" pass, "-1" and "3601" do not.
std::optional<double> seconds(std::string_view w) {
  const auto v = number(w);
  if (!v || *v < 0 || *v > kMaxScriptSeconds) return std::nullopt;
  return v;
}

ParseError error(std::string reason) { return ParseError{std::move(reason)}; }

std::string hexByte(char c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // The cast keeps a byte of 0x80 or more from becoming a negative index where char is signed. The
  // byte 0x1b gives 1 and b, so "\x1b".
  const auto b = static_cast<unsigned char>(c);
  return {'\\', 'x', kDigits[b >> 4], kDigits[b & 0xF]};
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A TEXT given in quotes, as a shell reads it: '...' is taken as it stands;
// in "..." a backslash before '"' stands for the quote itself and the other
// escapes keep their meaning. *after* receives what follows the closing quote.
std::optional<std::string> quoted(std::string_view s, std::string_view& after) {
  // The caller has checked that `s` starts with a quote, so front() exists and decides which kind
  // of quote closes the text.
  const char q = s.front();
  std::string raw;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == q) {
      after = s.substr(i + 1);
      return q == '\'' ? raw : unescapeText(raw);
    }
    if (q == '"' && s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '"') {
      raw += '"';
      ++i;
      continue;
    }
    // A pair of backslashes is taken together and left doubled for unescapeText, which makes one
    // of it. Without this step the second backslash of "a\\" would be read as escaping the closing
    // quote, and the text would never end.
    if (q == '"' && s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
      raw += "\\\\";
      ++i;
      continue;
    }
    raw += s[i];
  }
  return std::nullopt;
}

bool isQuote(char c) { return c == '"' || c == '\''; }

std::string secondsError(std::string_view command) {
  // The limit is a double, and to_string would print it as 3600.000000, hence the cast to int.
  return std::string(command) + " needs SECONDS from 0 to " + std::to_string(static_cast<int>(kMaxScriptSeconds));
}

}  // namespace

std::string escapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Line breaks, carriage returns and backslashes are tested before the general control
    // characters so that they get their short forms. A backslash has to be doubled, or a text
    // holding a real backslash followed by "n" would read back as a line break.
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (const size_t n = ControlCharLength(text, i)) {
      // A control character may take several bytes, and each is written as its own escape. With n
      // = 2, i moves on by one here and by one more in the loop.
      for (size_t k = 0; k < n; ++k) out += hexByte(text[i + k]);
      i += n - 1;
    } else {
      out += c;
    }
  }
  return out;
}

// Reads from left to right and never looks at its own output, so an escaped backslash followed by
// "n" stays those two characters. An escape it does not know, an "\x" without two hex digits and a
// lone backslash at the end are kept as they stand.
std::string unescapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'n' || next == 'r' || next == '\\') {
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
        ++i;
        continue;
      }
      if (next == 'x' && i + 3 < text.size() && hexDigit(text[i + 2]) >= 0 && hexDigit(text[i + 3]) >= 0) {
        out += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

ParsedLine parseScriptLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::string_view body = trimLeft(line);
  // The emptiness test comes first because front() needs a character. A "#" counts only as the
  // first character that is not blank; later in the line it belongs to the arguments.
  if (trimRight(body).empty() || body.front() == '#') return SkipLine{};

  size_t nameEnd = 0;
  while (nameEnd < body.size() && !isBlank(body[nameEnd])) ++nameEnd;
  const std::string_view name = body.substr(0, nameEnd);
  const std::string_view rest = trimLeft(body.substr(nameEnd));
  const std::vector<std::string_view> args = words(rest);

  ScriptCommand c;
  // Gives an error when the count is wrong and nothing when it fits. Callers must run it before
  // they index `args`.
  const auto needArgs = [&](size_t n, const char* usage) -> std::optional<ParseError> {
    if (args.size() != n) return error(std::string("usage: ") + usage);
    return std::nullopt;
  };
  // Reads two neighbouring words as a point and leaves `p` alone unless both are numbers. The
  // words at `at` and `at + 1` must exist.
  const auto point = [&](size_t at, ScriptPoint& p) {
    const auto x = number(args[at]);
    const auto y = number(args[at + 1]);
    if (!x || !y) return false;
    p = {static_cast<float>(*x), static_cast<float>(*y)};
    return true;
  };
  // A TEXT in quotes ends at its closing quote; *after* is what follows.
  const auto quotedText = [&](std::string_view& after) -> std::optional<ParseError> {
    const auto text = quoted(rest, after);
    if (!text) return error(std::string(name) + ": the quote " + rest.front() + " is never closed");
    c.text = *text;
    after = trimLeft(trimRight(after));
    return std::nullopt;
  };
  const auto textArg = [&](CommandKind kind, const char* usage) -> ParsedLine {
    if (rest.empty()) return error(std::string("usage: ") + usage);
    c.kind = kind;
    if (!isQuote(rest.front())) {
      // Only the left side of `rest` was trimmed, so blanks at the end of an unquoted text are
      // part of it: "type hi " types three characters.
      c.text = unescapeText(rest);
      return c;
    }
    std::string_view after;
    if (auto e = quotedText(after)) return *e;
    if (!after.empty()) return error(std::string("usage: ") + usage);
    return c;
  };

  if (name == "wait") {
    if (auto e = needArgs(1, "wait SECONDS")) return *e;
    const auto s = seconds(args[0]);
    if (!s) return error(secondsError(name));
    c.kind = CommandKind::Wait;
    c.seconds = *s;
    return c;
  }
  if (name == "tap") {
    if (auto e = needArgs(2, "tap X Y")) return *e;
    if (!point(0, c.a)) return error("tap needs numbers X Y");
    c.kind = CommandKind::Tap;
    return c;
  }
  if (name == "drag") {
    if (auto e = needArgs(5, "drag X1 Y1 X2 Y2 SECONDS")) return *e;
    if (!point(0, c.a) || !point(2, c.b)) return error("drag needs numbers X1 Y1 X2 Y2");
    const auto s = seconds(args[4]);
    if (!s) return error(secondsError(name));
    c.kind = CommandKind::Drag;
    c.seconds = *s;
    return c;
  }
  // TEXT [SECONDS]: a last word that is a number, after at least one other,
  // is the wait (kDefaultExpectSeconds without it).
  const auto textAndSeconds = [&](CommandKind kind, const char* usage) -> ParsedLine {
    if (rest.empty()) return error(std::string("usage: ") + usage);
    c.kind = kind;
    c.seconds = kDefaultExpectSeconds;
    if (isQuote(rest.front())) {
      std::string_view after;
      if (auto e = quotedText(after)) return *e;
      if (after.empty()) return c;
      // Whatever follows the quote must be a single number in range. "5 6" fails, since number()
      // does not accept the blank in the middle.
      const auto s = seconds(after);
      if (!s) return error(std::string(name) + ": after the quoted text only SECONDS may follow, from 0 to " +
                           std::to_string(static_cast<int>(kMaxScriptSeconds)));
      c.seconds = *s;
      return c;
    }
    std::string_view text = trimRight(rest);
    // "expect-text Level 3 10" waits 10 seconds for "Level 3", while "expect-text 42" has one word
    // and looks for "42" with the default wait. A text that itself ends in a number needs quotes
    // or an explicit wait after it.
    if (args.size() > 1) {
      if (const auto s = number(args.back())) {
        // A last word that is a number but out of range is an error and is not taken back into the
        // text.
        if (*s < 0 || *s > kMaxScriptSeconds) return error(secondsError(name));
        c.seconds = *s;
        // `text` has lost its trailing blanks, so the last word is exactly its tail and can be cut
        // off by length.
        text = trimRight(text.substr(0, text.size() - args.back().size()));
      }
    }
    c.text = unescapeText(text);
    return c;
  };

  // Taps wait, as expect-text does, for their target to arrive and rest.
  if (name == "tap-text") return textAndSeconds(CommandKind::TapText, "tap-text TEXT [SECONDS]");
  if (name == "tap-frame") return textAndSeconds(CommandKind::TapFrame, "tap-frame NAME [SECONDS]");
  if (name == "type") return textArg(CommandKind::Type, "type TEXT");
  if (name == "screenshot") return textArg(CommandKind::Screenshot, "screenshot FILE");
  if (name == "tap-field") {
    if (args.empty() || args.size() > 2) return error("usage: tap-field N [SECONDS]");
    c.seconds = kDefaultExpectSeconds;
    if (args.size() == 2) {
      const auto s = seconds(args[1]);
      if (!s) return error(secondsError(name));
      c.seconds = *s;
    }
    int n = -1;
    // Reading into an int refuses "1.5" through the end check and a number too large for int
    // through the error code; the sign is checked separately.
    const auto [end, ec] = std::from_chars(args[0].data(), args[0].data() + args[0].size(), n);
    if (ec != std::errc() || end != args[0].data() + args[0].size() || n < 0)
      return error("tap-field needs a field number from 0");
    c.kind = CommandKind::TapField;
    c.index = n;
    return c;
  }
  if (name == "key") {
    static constexpr std::pair<std::string_view, ScriptKey> kKeys[] = {
        {"back", ScriptKey::Back},   {"menu", ScriptKey::Menu},     {"enter", ScriptKey::Enter},
        {"backspace", ScriptKey::Backspace}, {"up", ScriptKey::Up}, {"down", ScriptKey::Down},
        {"left", ScriptKey::Left},   {"right", ScriptKey::Right},   {"tab", ScriptKey::Tab},
        {"space", ScriptKey::Space}, {"pageup", ScriptKey::PageUp}, {"pagedown", ScriptKey::PageDown}};
    // The usage and the error text list the names straight from the table, so a key added there
    // shows up in both.
    std::string names;
    for (const auto& [word, key] : kKeys) names += (names.empty() ? "" : "|") + std::string(word);
    if (auto e = needArgs(1, ("key " + names).c_str())) return *e;
    for (const auto& [word, key] : kKeys) {
      if (args[0] != word) continue;
      c.key = key;
      c.kind = CommandKind::Key;
      return c;
    }
    return error("unknown key \"" + std::string(args[0]) + "\" (" + names + ")");
  }
  if (name == "expect-text") return textAndSeconds(CommandKind::ExpectText, "expect-text TEXT [SECONDS]");
  if (name == "texts" || name == "focus" || name == "dump" || name == "quit") {
    if (!args.empty()) return error(std::string(name) + " takes no arguments");
    c.kind = name == "texts"   ? CommandKind::Texts
             : name == "focus" ? CommandKind::Focus
             : name == "dump"  ? CommandKind::Dump
                               : CommandKind::Quit;
    return c;
  }
  return error("unknown command \"" + std::string(name) + "\"");
}

}  // namespace desk

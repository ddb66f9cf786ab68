// Parsing automation lines, apart from running them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/ScriptCommand.h"

namespace {

using desk::CommandKind;
using desk::ScriptCommand;

// Returns the command held by a line that is expected to parse. Otherwise it records a failure
// naming the line and returns a default command, so the caller's checks can go on without a null
// pointer.
ScriptCommand parsed(const std::string& line) {
  const desk::ParsedLine p = desk::parseScriptLine(line);
  const auto* c = std::get_if<ScriptCommand>(&p);
  EXPECT_NE(c, nullptr) << line;
  return c ? *c : ScriptCommand{};
}

TEST(HostScriptParse, SkipsBlankAndCommentLines) {
  // The lone "\r" is what a blank line looks like when a script with Windows line endings is split
  // at "\n".
  for (const char* line : {"", "   ", "\t", "# a comment", "   # indented comment", "\r"})
    EXPECT_TRUE(std::holds_alternative<desk::SkipLine>(desk::parseScriptLine(line))) << '"' << line << '"';
}

TEST(HostScriptParse, ReadsEveryCommand) {
  ScriptCommand c = parsed("wait 1.5");
  EXPECT_EQ(c.kind, CommandKind::Wait);
  EXPECT_DOUBLE_EQ(c.seconds, 1.5);

  // Coordinates may be negative or fractional; the parser does not hold them to the screen.
  c = parsed("tap 320 -12.5");
  EXPECT_EQ(c.kind, CommandKind::Tap);
  EXPECT_EQ(c.a, (desk::ScriptPoint{320, -12.5f}));

  // The carriage return left by a Windows line ending must not spoil the last number.
  c = parsed("drag 10 20 30 40 0.5\r");
  EXPECT_EQ(c.kind, CommandKind::Drag);
  EXPECT_EQ(c.a, (desk::ScriptPoint{10, 20}));
  EXPECT_EQ(c.b, (desk::ScriptPoint{30, 40}));
  EXPECT_DOUBLE_EQ(c.seconds, 0.5);

  c = parsed("tap-text 进入 游戏");
  EXPECT_EQ(c.kind, CommandKind::TapText);
  EXPECT_EQ(c.text, "进入 游戏");

  // Extra spaces between the command and its argument are dropped, so the frame name starts at its
  // first letter.
  c = parsed("tap-frame  jue_1.png");
  EXPECT_EQ(c.kind, CommandKind::TapFrame);
  EXPECT_EQ(c.text, "jue_1.png");

  c = parsed("tap-field 2");
  EXPECT_EQ(c.kind, CommandKind::TapField);
  EXPECT_EQ(c.index, 2);
  EXPECT_DOUBLE_EQ(c.seconds, desk::kDefaultExpectSeconds) << "taps wait for their target";

  // Taps take a wait as expect-text does: a last number after the text.
  c = parsed("tap-text 开始 1.5");
  EXPECT_EQ(c.text, "开始");
  EXPECT_DOUBLE_EQ(c.seconds, 1.5);
  c = parsed("tap-frame jue_1.png");
  EXPECT_DOUBLE_EQ(c.seconds, desk::kDefaultExpectSeconds);
  c = parsed("tap-field 1 0");
  EXPECT_EQ(c.index, 1);
  EXPECT_DOUBLE_EQ(c.seconds, 0);

  // Control characters come back from the form the output writes them in.
  c = parsed("expect-text a\\x1bb\\x7F\\xzz");
  EXPECT_EQ(c.text, "a\x1b" "b\x7f\\xzz");

  c = parsed("type hello world ");
  EXPECT_EQ(c.kind, CommandKind::Type);
  EXPECT_EQ(c.text, "hello world ");  // the rest of the line, as typed

  // Each key word is paired with its enum value, so two words swapped in the parser would be
  // caught.
  for (const auto& [word, key] : std::vector<std::pair<std::string, desk::ScriptKey>>{
           {"back", desk::ScriptKey::Back},
           {"menu", desk::ScriptKey::Menu},
           {"enter", desk::ScriptKey::Enter},
           {"backspace", desk::ScriptKey::Backspace},
           {"up", desk::ScriptKey::Up},
           {"down", desk::ScriptKey::Down},
           {"left", desk::ScriptKey::Left},
           {"right", desk::ScriptKey::Right},
           {"tab", desk::ScriptKey::Tab},
           {"space", desk::ScriptKey::Space},
           {"pageup", desk::ScriptKey::PageUp},
           {"pagedown", desk::ScriptKey::PageDown}}) {
    c = parsed("key " + word);
    EXPECT_EQ(c.kind, CommandKind::Key);
    EXPECT_EQ(c.key, key) << word;
  }

  EXPECT_EQ(parsed("texts").kind, CommandKind::Texts);
  EXPECT_EQ(parsed("focus").kind, CommandKind::Focus);
  EXPECT_EQ(parsed("dump").kind, CommandKind::Dump);
  EXPECT_EQ(parsed("  quit").kind, CommandKind::Quit);
  // The path runs to the end of the line, so a space in it needs no quotes.
  c = parsed("screenshot /tmp/a b.png");
  EXPECT_EQ(c.kind, CommandKind::Screenshot);
  EXPECT_EQ(c.text, "/tmp/a b.png");
}

TEST(HostScriptParse, ExpectTextTakesATrailingNumberAsSeconds) {
  struct Case {
    std::string line, text;
    double seconds;
  };
  // Only the last word can be the wait, and only if some text remains before it: "等级 3 2.5" gives
  // the text "等级 3" and 2.5 s. Without a number the wait is 5 s.
  for (const Case& c : std::vector<Case>{
           {"expect-text 登录", "登录", 5},
           {"expect-text 登录 10", "登录", 10},
           {"expect-text 等级 3 2.5", "等级 3", 2.5},
           {"expect-text 42", "42", 5},  // one word: it is the text
           {"expect-text 第\\n二行", "第\n二行", 5},
           {"expect-text a b", "a b", 5},
       }) {
    const ScriptCommand p = parsed(c.line);
    EXPECT_EQ(p.kind, CommandKind::ExpectText) << c.line;
    EXPECT_EQ(p.text, c.text) << c.line;
    EXPECT_DOUBLE_EQ(p.seconds, c.seconds) << c.line;
  }
}

TEST(HostScriptParse, QuotedTextKeepsItsTrailingNumber) {
  struct Case {
    std::string line, text;
    double seconds;
  };
  // A number inside the quotes belongs to the text; only one after the closing quote is the wait.
  // So the first line keeps its 100 and waits the default 5 s, and the second keeps it and waits 2
  // s. The raw strings hand backslashes to the parser untouched.
  for (const Case& c : std::vector<Case>{
           {R"(tap-text "木棍(钝器), 耐久 100")", "木棍(钝器), 耐久 100", 5},
           {R"(tap-text "木棍(钝器), 耐久 100" 2)", "木棍(钝器), 耐久 100", 2},
           {R"(expect-text 'a "b" \n' 0)", R"(a "b" \n)", 0},  // single quotes: as written
           {R"(expect-text "say \"hi\"\n\\")", "say \"hi\"\n\\", 5},
           {R"(tap-frame "jue_1.png")", "jue_1.png", 5},
           {R"(expect-text "")", "", 5},
       }) {
    const ScriptCommand p = parsed(c.line);
    EXPECT_EQ(p.text, c.text) << c.line;
    EXPECT_DOUBLE_EQ(p.seconds, c.seconds) << c.line;
  }
  // Quotes are the way to type leading spaces, which would otherwise be skipped as the gap after
  // the command word.
  EXPECT_EQ(parsed(R"(type " two spaces  ")").text, " two spaces  ");
  EXPECT_EQ(parsed(R"(screenshot "/tmp/a b.png")").text, "/tmp/a b.png");
}

TEST(HostScriptParse, RefusesMalformedLinesWithAReason) {
  // Covers missing and surplus arguments, words where numbers belong, negative, huge or nan waits,
  // unknown commands and keys, quotes left open, and anything but one valid wait after a closing
  // quote.
  for (const char* line :
       {"jump 1", "wait", "wait soon", "wait -1", "wait 1e9", "wait nan", "wait 1 2", "tap 1", "tap x 2",
        "tap 1 2 3", "drag 1 2 3 4", "drag 1 2 3 4 -1", "tap-text", "tap-frame", "tap-field", "tap-field -1",
        "tap-field 1.5", "tap-field 1 2 3", "tap-field 1 -2", "type", "key", "key escape", "key back now", "expect-text", "expect-text a -3",
        "key shift-tab", "key page", "focus 1", "texts all", "dump 1", "quit now", "screenshot", R"(tap-text "open)",
        R"(tap-text "a" b)", R"(tap-text "a" 1 2)", R"(expect-text 'a' -1)", R"(type "a" b)", R"(screenshot "a.png)"}) {
    const desk::ParsedLine p = desk::parseScriptLine(line);
    const auto* e = std::get_if<desk::ParseError>(&p);
    // The pointer is used on the next line, so a line that parses by mistake has to stop the test
    // here.
    ASSERT_NE(e, nullptr) << line;
    EXPECT_FALSE(e->reason.empty()) << line;
  }
}

TEST(HostScriptParse, EscapesKeepEveryTextOnOneLine) {
  EXPECT_EQ(desk::escapeText("一\r\n二\\"), "一\\r\\n二\\\\");
  // The pair "a\nb" and "a\\nb" is the hard case: a real line break and a backslash followed by n
  // must not become the same text. Doubling each backslash keeps them apart on the way back.
  for (const std::string s : {"plain", "a\nb", "a\\nb", "\\", "end\\"})
    EXPECT_EQ(desk::unescapeText(desk::escapeText(s)), s) << s;
  EXPECT_EQ(desk::unescapeText("\\x"), "\\x");  // unknown escapes stay as written
}

}  // namespace

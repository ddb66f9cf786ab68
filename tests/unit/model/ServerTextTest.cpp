// Texts from outside on their way to a label: control characters dropped,
// cuts only at character boundaries, and the log lines built from them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/Utf8.h"
#include "model/ServerText.h"
#include "net/CBombMessage.h"

namespace {

const std::string kHan = "\xe4\xb8\xad";  // 3 bytes

bool WholeCharacters(const std::string& s) {
  for (size_t at = 0; at < s.size();) {
    const size_t n = eng::utf8CharLength(s, at);
    if (n == 1 && static_cast<unsigned char>(s[at]) >= 0x80) return false;
    at += n;
  }
  return true;
}

TEST(ServerText, ControlCharactersAreDropped) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"a\x1b[31mred", "a[31mred"},                        // ESC
      {"tab\there\rcr\x01", "tabherecr"},                  // other C0
      {"two\nlines", "two\nlines"},                        // the line break stays
      {"del\x7f", "del"},
      {"c1\xc2\x85\xc2\x9f" "end", "c1end"},               // C1
      {"\xe2\x80\xae" "evil\xe2\x80\xac", "evil"},         // override, pop
      {"\xe2\x81\xa6" "iso\xe2\x81\xa9", "iso"},           // isolates
      {kHan + "\xc2\xa0" + kHan, kHan + "\xc2\xa0" + kHan},  // no-break space is a character
      {"\xe2\x80\x8f" "rlm", "\xe2\x80\x8f" "rlm"},          // a mark, not an override
      {"bad\xff\xe2", "bad\xff\xe2"},                      // malformed bytes pass
  };
  for (const Case& c : cases) EXPECT_EQ(DropControlChars(c.in), c.out) << c.in;
}

TEST(ServerText, MalformedBytesBecomeReplacementCharacters) {
  const std::string kBad = "\xef\xbf\xbd";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"bad\xff" "end", "bad" + kBad + "end"},
      {"cut\xe4\xb8", "cut" + kBad + kBad},     // a character cut short
      {"\xc0\xaf" "x", kBad + kBad + "x"},       // overlong
      {"\xed\xa0\x80", kBad + kBad + kBad},     // a surrogate
      {kHan + "\x1b", kHan},                     // controls still go
  };
  for (const Case& c : cases) {
    char field[32];
    CopyServerText(field, c.in.c_str());
    EXPECT_EQ(std::string(field), c.out) << c.in;
  }
  // The replacement takes three bytes: a cut still ends on a whole one.
  std::string many(20, '\xff');
  char small[8];
  CopyServerText(small, many.c_str());
  EXPECT_EQ(std::string(small), kBad + kBad);
}

TEST(ServerText, FieldsAreCutAtACharacterBoundaryAndConsumedWhole) {
  // Eleven 3-byte characters (33 bytes) into a 32-byte name: ten are kept,
  // all 33 bytes are consumed, and the next field reads right.
  std::string name;
  for (int i = 0; i < 11; ++i) name += kHan;
  CBombMessage msg;
  msg.m_ByteData.Add(name.data(), static_cast<int>(name.size()));
  msg.m_ByteData.Add(77);
  msg.m_ByteData.SetPos(0);
  char field[32];
  std::memset(field, 'x', sizeof field);
  ReadServerText(msg.m_ByteData, field, static_cast<int>(name.size()));
  EXPECT_EQ(std::string(field), name.substr(0, 30));
  EXPECT_EQ(msg.m_ByteData.GetInt(), 77);

  // A zero inside the field ends it; controls go before the cut, so they
  // never take room.
  CBombMessage z;
  const std::string zero = std::string("ab\x1b\x1b", 4) + std::string(1, '\0') + "zz";
  z.m_ByteData.Add(zero.data(), static_cast<int>(zero.size()));
  z.m_ByteData.SetPos(0);
  char small[3];
  ReadServerText(z.m_ByteData, small, static_cast<int>(zero.size()));
  EXPECT_EQ(std::string(small), "ab");
}

TEST(ServerText, FormattedLinesLoseTheirEndAtACharacterBoundary) {
  std::string many;
  for (int i = 0; i < 50; ++i) many += kHan;  // 150 bytes
  char line[128];
  FormatLine(line, "[%s]", many.c_str());
  const std::string got = line;
  EXPECT_EQ(got.size(), 1u + 42u * 3u) << "126 bytes: the 127th would split a character";
  EXPECT_TRUE(WholeCharacters(got));
  char attack[64];
  FormatLine(attack, "%s%d", many.c_str(), 5);
  EXPECT_EQ(std::string(attack).size(), 63u);
  EXPECT_TRUE(WholeCharacters(attack));

  char copy[8];
  CopyServerText(copy, ("ab" + kHan + kHan).c_str());
  EXPECT_EQ(std::string(copy), "ab" + kHan);
}

}  // namespace

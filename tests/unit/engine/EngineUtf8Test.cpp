#include <array>
#include <string>

#include <gtest/gtest.h>

#include "engine/Utf8.h"

namespace eng::test {
namespace {

TEST(EngineUtf8, FitNeverSplitsACharacter) {
  struct Case {
    std::string text;
    size_t max;
    std::string fit;
  };
  const Case cases[] = {
      {"", 5, ""},
      {"abc", 3, "abc"},
      {"abc", 2, "ab"},
      {"abc", 0, ""},
      {"a中文", 4, "a中"},        // the second character would need bytes 4..6
      {"a中文", 6, "a中"},
      {"a中文", 7, "a中文"},
      {"中", 2, ""},
      {"x\xf0\x9f\x98\x80", 4, "x"},  // a four-byte character kept whole or not at all
      {"\xe4\xb8" "ab", 2, "\xe4\xb8"},  // malformed bytes count as one byte each
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8Fit(c.text, c.max), c.fit) << c.text << " / " << c.max;
    EXPECT_EQ(utf8FitLength(c.text, c.max), c.fit.size());
  }
}

TEST(EngineUtf8, CopyFitLeavesRoomForTheTerminator) {
  std::array<char, 4> out{'?', '?', '?', '?'};
  EXPECT_EQ(utf8CopyFit(out, "中文"), 3u);  // 3 bytes plus the zero
  EXPECT_STREQ(out.data(), "中");
  EXPECT_EQ(utf8CopyFit(std::span<char>(out.data(), 1), "abc"), 0u);
  EXPECT_EQ(out[0], '\0');
  EXPECT_EQ(utf8CopyFit(std::span<char>(), "abc"), 0u);
}

}  // namespace
}  // namespace eng::test

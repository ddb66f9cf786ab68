// The SDL_ttf text backend: line breaking, CJK measuring and wrapping, and
// that what it measures is exactly what it rasterises.
#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/TextLayout.h"
#include "engine/sdl/TtfTextRenderer.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace {

using eng::TextLayout;

// Ten pixels a code point: easy numbers for the breaking rules.
int tenPerCodePoint(std::string_view s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return 10 * n;
}

std::vector<std::string> lineTexts(const TextLayout& layout) {
  std::vector<std::string> out;
  for (const auto& l : layout.lines) out.push_back(l.text);
  return out;
}

// One text, the width to wrap at in pixels, where 0 means no wrapping, and the lines it must break
// into. The name shows up in failure messages.
struct BreakCase {
  const char* name;
  std::string text;
  int wrap;
  std::vector<std::string> lines;
};

TEST(HostTextLayout, BreaksLinesAsLabelsNeed) {
  // Widths are ten times the characters. "hello world" is 110 and just fits in 110, but at 60 it
  // is split and the space dropped. In "一二三，四" at 30 the first three characters would fit, but the
  // comma may not start a line, so 三 moves down with it.
  const std::vector<BreakCase> cases = {
      {"empty", "", 0, {}},
      {"crlf is one break", "ab\r\ncd", 0, {"ab", "cd"}},
      {"lone cr and lf break too", "a\rb\nc", 0, {"a", "b", "c"}},
      {"blank line kept", "a\r\n\r\nb", 0, {"a", "", "b"}},
      {"no wrap without width", "hello world", 0, {"hello world"}},
      {"between CJK characters", "一二三四五", 30, {"一二三", "四五"}},
      {"words at spaces", "hello world foo", 60, {"hello", "world", "foo"}},
      {"words that fit stay", "hello world foo", 110, {"hello world", "foo"}},
      {"long word cut", "abcdefgh", 30, {"abc", "def", "gh"}},
      {"CJK after latin", "ab一cd", 30, {"ab一", "cd"}},
      {"latin after CJK", "一ab cd", 30, {"一ab", "cd"}},
      {"one character wider than the box", "一二", 5, {"一", "二"}},
      {"wrap inside each paragraph", "一二三\r\n四五六七", 20, {"一二", "三", "四五", "六七"}},
      {"a comma never starts a line", "一二三，四", 30, {"一二", "三，四"}},
      {"a full stop never stands alone", "一二三。", 30, {"一二", "三。"}},
      {"an opening bracket stays with what follows", "一二（三", 30, {"一二", "（三"}},
  };
  for (const auto& c : cases) {
    const TextLayout l = eng::layoutText(c.text, c.wrap, 12, tenPerCodePoint);
    EXPECT_EQ(lineTexts(l), c.lines) << c.name;
    // Every line is 12 high, blank ones included, and an empty text has no lines and no height.
    EXPECT_EQ(l.height(), 12 * static_cast<int>(c.lines.size())) << c.name;
    for (const auto& line : l.lines) {
      EXPECT_EQ(line.width, tenPerCodePoint(line.text)) << c.name;
      // A single character wider than the box is allowed to stick out, since it cannot be cut: 10
      // pixels in a box of 5.
      if (c.wrap > 0 && tenPerCodePoint(line.text) > 10) {
        EXPECT_LE(line.width, c.wrap) << c.name;
      }
    }
  }
}

// Each byte that cannot be decoded gets its own U+FFFD, so two bad bytes make two marks, whether
// the sequence is cut short or overlong.
TEST(HostTextLayout, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(eng::sanitizeUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(eng::sanitizeUtf8("\xE4\xB8"), "\xEF\xBF\xBD\xEF\xBF\xBD");       // cut short
  EXPECT_EQ(eng::sanitizeUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");       // overlong
  EXPECT_EQ(eng::sanitizeUtf8("中文"), "中文");
  const TextLayout l = eng::layoutText("\xFF\xFE", 15, 12, tenPerCodePoint);
  // Layout cleans its input as well. The two marks measure 20 together, so at a width of 15 they
  // fall on separate lines.
  EXPECT_EQ(lineTexts(l), (std::vector<std::string>{"\xEF\xBF\xBD", "\xEF\xBF\xBD"}));
}

class HostTtf : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string packaged = std::string(LW_TEST_ASSET_DIR) + "/fonts/wqy-microhei.ttc";
    // Uses the font among the test assets when it is there; an empty path leaves the choice to the
    // library.
    fonts_ = std::make_shared<eng::FontLibrary>(std::filesystem::exists(packaged) ? packaged : "");
    ASSERT_TRUE(fonts_->available()) << fonts_->fontFile();
    text_ = std::make_shared<eng::TtfTextRenderer>(fonts_);
  }
  eng::Size measure(const std::string& s, float size, eng::Size box = {}) {
    return text_->measure({s, "Helvetica", size, box});
  }
  std::shared_ptr<eng::FontLibrary> fonts_;
  std::shared_ptr<eng::TtfTextRenderer> text_;
};

TEST_F(HostTtf, MeasuresChineseAtAboutOneEmACharacter) {
  const eng::Size two = measure("中文", 24);
  // Two characters at size 24 should take about 48 pixels, so 15 per cent either way allows 40.8
  // to 55.2.
  EXPECT_GE(two.width, 2 * 24 * 0.85);
  EXPECT_LE(two.width, 2 * 24 * 1.15);
  EXPECT_GE(two.height, 24);
  const eng::Size four = measure("中文中文", 24);
  // Twice the characters, twice the width, with 2 pixels of room for rounding.
  EXPECT_NEAR(four.width, 2 * two.width, 2);
  EXPECT_EQ(four.height, two.height);
  EXPECT_EQ(measure("", 24), eng::Size(0, 0));
  // Font names do not matter: every name is the one CJK font.
  EXPECT_EQ(text_->measure({"中文", "FZCuYuan-M03S", 24, {}}), two);
}

TEST_F(HostTtf, CrLfIsOneBreakAndLinesStack) {
  const eng::Size one = measure("a", 20);
  EXPECT_EQ(measure("a\r\nb", 20).height, 2 * one.height);
  // Three lines high: the blank line between the two breaks counts in full.
  EXPECT_EQ(measure("a\r\n\r\nb", 20).height, 3 * one.height);
  // No glyph for the carriage return.
  EXPECT_EQ(measure("ab\r\n", 20).width, measure("ab", 20).width);
}

TEST_F(HostTtf, WrapsChineseInsideTheBoxBetweenCharacters) {
  const std::string text = "最后的话语在风中飘散无人听见只有远方的回声";  // 21 characters
  const eng::Size box(100, 0);
  const eng::TextLayout l = text_->layout(text, 20, box.width);
  // At about 20 pixels each the 21 characters need some 420, so a width of 100 cannot hold them in
  // fewer than four lines.
  ASSERT_GE(l.lines.size(), 4u);
  size_t chars = 0;
  for (size_t i = 0; i < l.lines.size(); ++i) {
    EXPECT_LE(l.lines[i].width, 100);
    if (i + 1 < l.lines.size()) {
      // A character takes about 20 pixels, so a line of 76 or less would have had room for
      // another. The last line is exempt, as it holds whatever remains.
      EXPECT_GT(l.lines[i].width, 100 - 24) << "line " << i << " could hold more";
    }
    // Every character in this text is three bytes in UTF-8.
    chars += l.lines[i].text.size() / 3;
  }
  EXPECT_EQ(chars, 21u);  // nothing lost or doubled
  const eng::Size measured = measure(text, 20, box);
  EXPECT_EQ(measured.height, l.height());
  EXPECT_LE(measured.width, 100);
}

TEST_F(HostTtf, RasterHasExactlyTheMeasuredSize) {
  for (const std::string& s : {std::string("Aa"), std::string("最后的话"), std::string("第一行\r\n第二行更长一些")}) {
    const eng::TextLayout l = text_->layout(s, 26, 0);
    const eng::Size m = measure(s, 26);
    eng::TextRaster r = text_->rasterize(l, 26, 0, eng::TextAlign::Left, 2);
    ASSERT_TRUE(r.fill && r.stroke) << s;
    EXPECT_EQ(r.fill->w, static_cast<int>(m.width)) << s;
    EXPECT_EQ(r.fill->h, static_cast<int>(m.height)) << s;
    // A stroke of 2 reaches out on all sides, so width and height each grow by 4.
    EXPECT_EQ(r.stroke->w, r.fill->w + 4) << s;
    EXPECT_EQ(r.stroke->h, r.fill->h + 4) << s;
  }
  // In a box the raster is as wide as the box, the text aligned in it.
  const eng::TextLayout l = text_->layout("中", 20, 200);
  eng::TextRaster centred = text_->rasterize(l, 20, 200, eng::TextAlign::Center, 0);
  ASSERT_TRUE(centred.fill);
  EXPECT_EQ(centred.fill->w, 200);
  // The line is 20 wide in a box of 200, so 180 is left over: half of it goes before centred text,
  // all of it before right-aligned text.
  EXPECT_EQ(eng::alignedLineX(20, 200, eng::TextAlign::Center), 90);
  EXPECT_EQ(eng::alignedLineX(20, 200, eng::TextAlign::Right), 180);
}

TEST_F(HostTtf, LabelsRecordTheExtentTheBackendMeasured) {
  eng::test::HeadlessEngine engine;
  engine.director()->setTextRenderer(text_);
  auto& extent = engine.director()->renderedTextExtent();
  // A reference to the director's own record, emptied first, so what is read below can only come
  // from the label made next.
  extent.clear();
  eng::Label* label = eng::Label::create("公告\r\n第二行", "Helvetica", 22, {300, 200});
  ASSERT_NE(label, nullptr);
  const eng::Size m = measure("公告\r\n第二行", 22, {300, 200});
  EXPECT_EQ(extent.height, m.height);
  EXPECT_EQ(extent.width, m.width);
  // With a box given, the label's own size is the box, while the extent records the size of the
  // text in it.
  EXPECT_EQ(label->getContentSize(), eng::Size(300, 200));
}

}  // namespace

namespace {

TEST(HostFonts, TheFontFileIsReadOnceForEverySize) {
  // The process number in the name keeps test runs at the same time from sharing a copy.
  const std::filesystem::path copy = std::filesystem::temp_directory_path() / ("lw-font-" + std::to_string(getpid()) + ".ttc");
  // Serves only to find out which font file is in use, so that it can be copied.
  eng::FontLibrary probe;
  ASSERT_TRUE(std::filesystem::copy_file(probe.fontFile(), copy, std::filesystem::copy_options::overwrite_existing));
  eng::FontLibrary fonts(copy.string());
  ASSERT_NE(fonts.font(20), nullptr);
  // With the file gone, a size not asked for before can only be made from bytes kept in memory.
  std::filesystem::remove(copy);
  EXPECT_NE(fonts.font(33), nullptr) << "a new size comes from the bytes read before";
  EXPECT_NE(fonts.font(33, 2), nullptr);
}

TEST(HostFonts, GlyphsTheFontLacksShowOneVisibleMark) {
  eng::FontLibrary fonts;
  TTF_Font* font = fonts.font(24);
  ASSERT_NE(font, nullptr);
  // The mark is U+FFFD if the font has a glyph for it and a plain question mark if not, so the
  // expected texts depend on the font in use.
  const std::string mark = TTF_GlyphIsProvided32(font, 0xFFFD) ? "\xEF\xBF\xBD" : "?";
  const struct {
    std::string text, shown;
  } cases[] = {
      {"孤岛 ok", "孤岛 ok"},
      {"a\xF0\x9F\x98\x80" "b", "a" + mark + "b"},  // an emoji
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", mark + mark},
      {"x\ny", "x\ny"},
      {"bad\xFF", "bad" + mark},
  };
  // The CJK font alone: what it lacks becomes the mark.
  for (const auto& c : cases) EXPECT_EQ(eng::replaceMissingGlyphs(c.text, {font}), c.shown) << c.text;
  // No font at all has a glyph for an unassigned code point.
  EXPECT_EQ(eng::replaceMissingGlyphs("x\xF3\xB0\x80\x80", fonts.chain(24)), "x" + mark);
}

TEST(HostFonts, AGlyphTheCjkFontLacksComesFromAFallbackFont) {
  eng::FontLibrary fonts;
  const std::vector<TTF_Font*> chain = fonts.chain(24);
  ASSERT_FALSE(chain.empty());
  const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600
  // If the text comes back unchanged, some font in the chain has the glyph. Otherwise there is no
  // fallback to test on this machine.
  if (eng::replaceMissingGlyphs(smile, chain) != smile) GTEST_SKIP() << "no installed font has U+1F600 (fonts-symbola)";
  const std::string text = "\xE5\xAD\xA4" + smile + "b";  // 孤, the emoji, b
  // A new run begins wherever the font changes. font is the index into the chain, and 0 is its
  // first font, which serves both 孤 and b.
  const std::vector<eng::FontRun> runs = eng::splitRuns(text, chain);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].font, 0u);
  EXPECT_GT(runs[1].font, 0u) << "the emoji from a fallback font";
  EXPECT_EQ(runs[1].text, smile);
  EXPECT_EQ(runs[2].font, 0u);
  // Measured and drawn the same: the emoji takes room and leaves ink.
  eng::TtfTextRenderer renderer(std::make_shared<eng::FontLibrary>());
  const eng::TextLayout with = renderer.layout(text, 24, 0);
  const eng::TextLayout without = renderer.layout("\xE5\xAD\xA4" "b", 24, 0);
  ASSERT_EQ(with.lines.size(), 1u);
  EXPECT_EQ(with.lines[0].text, text);
  // The two texts differ only in the emoji, so the extra width is the room it takes.
  EXPECT_GT(with.width, without.width + 10);
  const eng::TextRaster raster = renderer.rasterize(with, 24, 0, eng::TextAlign::Left, 0);
  ASSERT_TRUE(raster.fill);
  EXPECT_EQ(raster.fill->w, with.width);
  SDL_Surface* s = raster.fill.get();
  // SDL asks for a surface to be locked before its pixels are read directly.
  SDL_LockSurface(s);
  int inked = 0;
  // The b is taken as about 12 pixels wide. Without the emoji it would start near from, right
  // after 孤; with it, near to. The columns in between therefore belong to the emoji.
  const int from = without.width - 12, to = with.width - 12;  // the emoji lies between 孤 and b
  for (int y = 0; y < s->h; ++y)
    for (int x = std::max(from, 0); x < to; ++x) {
      // pitch is in bytes and a pixel is four, so it is divided by 4 to step down a row.
      const auto* px = static_cast<const uint32_t*>(s->pixels) + y * (s->pitch / 4) + x;
      // The top byte is read as alpha, and only pixels more than about half opaque count as ink,
      // so faint edges do not.
      inked += (*px >> 24) > 128 ? 1 : 0;
    }
  SDL_UnlockSurface(s);
  EXPECT_GT(inked, 20) << "the emoji was drawn, not left blank";
}

}  // namespace

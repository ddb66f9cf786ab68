// Labels: size from the text backend, the metric renderer, and the
// rendered-text extent record.
#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/TextRenderer.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace eng::test {
namespace {

using EngineLabel = HeadlessFixture;

TEST(EngineMetricText, WidthsLinesAndWrapping) {
  // The metric needs no font: a narrow character is half the font size wide, a CJK character the
  // full size, and a line is 1.25 times the size high. "a中" at 32 is 16 + 32 = 48 wide and 40
  // high.
  MetricTextRenderer metric;
  struct Case {
    const char* text;
    float size;
    Size box;
    Size expected;
  } cases[] = {
      {"", 20, {}, {0, 0}},
      {"abc", 20, {}, {30, 25}},
      {"中文", 20, {}, {40, 25}},
      {"a中", 32, {}, {48, 40}},
      {"ab\r\nc", 20, {}, {20, 50}},   // \r\n is one break
      {"ab\nc\rd", 20, {}, {20, 75}},
      {"中文中文中文", 20, {100, 200}, {100, 50}},          // breaks between CJK characters
      {"hello world foo", 20, {100, 200}, {90, 50}},        // at the last space that fits
      {"abcdefghijkl", 20, {100, 200}, {100, 50}},          // no space: cut where it overflows
      {"ab中文中文中", 20, {100, 200}, {100, 50}},
      {"\xff\xfe", 20, {}, {20, 25}},  // malformed bytes: one narrow unit each
  };
  for (const Case& c : cases) {
    // With a box, lines wrap at its width and the result is the widest line. "hello world" would
    // need 110 of 100, so the lines are "hello" and "world foo", which gives 90 x 50.
    const Size got = metric.measure({c.text, "Helvetica", c.size, c.box});
    EXPECT_FLOAT_EQ(got.width, c.expected.width) << c.text;
    EXPECT_FLOAT_EQ(got.height, c.expected.height) << c.text;
  }
}

TEST_F(EngineLabel, ContentSizeIsTheTextOrTheBox) {
  Label* plain = Label::create("abcd", "Helvetica", 36);
  // Four narrow characters of 18 each, and 36 * 1.25 = 45.
  EXPECT_EQ(plain->getContentSize(), Size(72, 45));
  Label* boxed = Label::create("中文", "Helvetica", 36, {506, 338}, TextAlign::Center);
  EXPECT_EQ(boxed->getContentSize(), Size(506, 338));
  // The box fixes the content size, but the measured text is kept beside it: two wide characters
  // of 36.
  EXPECT_EQ(boxed->getTextSize(), Size(72, 45));
  EXPECT_EQ(boxed->getHorizontalAlignment(), TextAlign::Center);
  EXPECT_EQ(plain->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(EngineLabel, ExtentIsWrittenAtCreationAndOnEveryChangeButNotForTheSameText) {
  // The record belongs to the director, not to a label, so it shows the text rendered last. It is
  // cleared before each check, so that old values cannot pass for new ones.
  RenderedTextExtent& extent = engine.director()->renderedTextExtent();
  extent.clear();
  Label* row = Label::create("中文中文中文", "Helvetica", 20, {100, 500});
  // The text's own extent, not the box.
  EXPECT_FLOAT_EQ(extent.height, 50);
  EXPECT_FLOAT_EQ(extent.width, 100);

  extent.clear();
  row->setString("中文中文中文");  // same text: nothing rendered
  EXPECT_FLOAT_EQ(extent.height, 0);
  EXPECT_FLOAT_EQ(extent.width, 0);

  row->setString("ab");
  EXPECT_FLOAT_EQ(extent.height, 25);
  EXPECT_FLOAT_EQ(extent.width, 20);
  // The record follows the new text, but the label keeps the size of its box.
  EXPECT_EQ(row->getContentSize(), Size(100, 500));
}

TEST_F(EngineLabel, AnotherTextRendererIsUsedAndFontNamesAreKept) {
  struct Fixed : TextRenderer {
    std::string lastFont;
    Size measure(const TextMeasureRequest& r) override {
      // Copied into a string of its own, so the name can be checked after the request is gone.
      lastFont = std::string(r.font);
      // A size the metric would not give for this text, so the label's size shows which renderer
      // was asked.
      return {7, 9};
    }
  };
  auto fixed = std::make_shared<Fixed>();
  engine.director()->setTextRenderer(fixed);
  Label* l = Label::create("x", "FZCuYuan-M03S", 30);
  EXPECT_EQ(l->getContentSize(), Size(7, 9));
  EXPECT_EQ(fixed->lastFont, "FZCuYuan-M03S");
  EXPECT_EQ(l->getFontName(), "FZCuYuan-M03S");
  engine.director()->setTextRenderer(nullptr);  // back to the metric
  // The text has to differ, since setting the same text renders nothing. Two characters of 15 and
  // a line of 30 * 1.25 give the size below.
  l->setString("xy");
  EXPECT_EQ(l->getContentSize(), Size(30, 37.5f));
}

TEST_F(EngineLabel, StrokeTakesTextColourFirstThenOutline) {
  Label* l = Label::create("btn", "Helvetica", 42);
  // Both arguments have the same type, so swapping them would still compile; the checks below pin
  // the order.
  l->setStroke({255, 255, 0}, {0, 0, 0});
  EXPECT_EQ(l->getColor(), (Color3B{255, 255, 0}));
  EXPECT_TRUE(l->hasStroke());
  EXPECT_EQ(l->getStrokeColor(), (Color3B{0, 0, 0}));
}

}  // namespace
}  // namespace eng::test

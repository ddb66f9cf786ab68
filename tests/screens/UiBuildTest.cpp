// The shared builders on the packaged sheets: what each one places where.
#include "tests/screens/AppScreenFixture.h"

#include <vector>

#include "engine/Layer.h"
#include "widgets/UiBuild.h"

namespace screentest {
namespace {

using UiBuildTest = AppScreenTest;

TEST_F(UiBuildTest, CaptionButtonCentresItsCaption) {
  // The lambda holds this counter by reference, so it must live in the same scope as the tap at
  // the end.
  int taps = 0;
  SUiText look{kFontTitle, 42, kCaptionYellow, true, {0, 0, 0}};
  eng::ImageMenuItem* item = UiBuild::CaptionButton("fanhui_s1.png", "fanhui_s3.png", "",
                                                     [&](eng::Ref*) { ++taps; }, "back", look, 3);
  ASSERT_NE(item, nullptr);
  const eng::Size size = item->getContentSize();
  // With a zero width the centre checks below would compare against nothing useful, so the test
  // stops here.
  ASSERT_GT(size.width, 0) << "fanhui_s1.png must be in the sheets";
  eng::Label* caption = UiBuild::CaptionOf(item);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->getString(), "back");
  EXPECT_EQ(caption->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
  // The trailing 3 passed to CaptionButton is added to the centre's y alone; x stays at exactly
  // half the width.
  EXPECT_EQ(caption->getPosition(), eng::Vec2(size.width / 2, size.height / 2 + 3));
  EXPECT_EQ(caption->getColor(), kCaptionYellow);
  EXPECT_TRUE(caption->hasStroke());
  EXPECT_EQ(caption->getStrokeColor(), (eng::Color3B{0, 0, 0}));
  EXPECT_EQ(static_cast<eng::Sprite*>(item->getSelectedImage())->getFrameName(), "fanhui_s3.png");

  // It works as a button of a standard menu.
  item->setPosition(320, 480);
  // The tap reuses the item's own coordinates, which fits as long as the menu adds no offset of
  // its own.
  m_pBase->addChild(eng::Menu::create({item}));
  Tap({320, 480});
  EXPECT_EQ(taps, 1);
}

TEST_F(UiBuildTest, LabelsByCornerOrCentre) {
  eng::Label* corner = UiBuild::LabelAt(m_pBase, "abc", kFontBody, 30, 10, 892, {1, 2, 3});
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->getParent(), m_pBase);
  EXPECT_EQ(corner->getAnchorPoint(), eng::Vec2(0, 0));
  EXPECT_EQ(WorldOf(corner), eng::Vec2(10, 892));
  EXPECT_EQ(corner->getColor(), (eng::Color3B{1, 2, 3}));
  EXPECT_FLOAT_EQ(corner->getFontSize(), 30);

  eng::Label* centred = UiBuild::LabelCentredX(m_pBase, "abcd", kFontTitle, 44, 320, 890);
  ASSERT_NE(centred, nullptr);
  // The box is measured rather than the anchor, so the builder may anchor the label as it likes:
  // 320 is the middle of the text and 890 its lower edge.
  const eng::Rect box = centred->getBoundingBox();
  EXPECT_FLOAT_EQ(box.getMidX(), 320);
  EXPECT_FLOAT_EQ(box.getMinY(), 890);
}

TEST_F(UiBuildTest, BackgroundAndVeilCoverTheScreen) {
  eng::Sprite* back = UiBuild::Background(m_pBase, "denglu_beijing.png");
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->isEmpty());
  EXPECT_EQ(back->getAnchorPoint(), eng::Vec2(0, 0));
  EXPECT_EQ(back->getPosition(), eng::Vec2(0, 0));
  // The bounding box includes the scale, so at 2 the picture needs at least 320 by 480 of its own
  // to cover 640 by 960.
  EXPECT_FLOAT_EQ(back->getScale(), 2);
  const eng::Rect area = back->getBoundingBox();
  EXPECT_GE(area.getMaxX(), 640);
  EXPECT_GE(area.getMaxY(), 960);

  eng::ColorLayer* veil = UiBuild::Veil(m_pBase, 125);
  ASSERT_NE(veil, nullptr);
  EXPECT_EQ(veil->getOpacity(), 125);
  EXPECT_EQ(veil->getColor(), (eng::Color3B{0, 0, 0}));
  EXPECT_EQ(veil->getContentSize(), eng::Size(640, 960));
  EXPECT_EQ(veil->getPosition(), eng::Vec2(0, 0));
}

TEST_F(UiBuildTest, SelectTabDisablesOnlyTheChosen) {
  // Tags in screen order need not be in number order (the bag's filters).
  const int tags[] = {0, 2, 1, 3, 4};
  std::vector<eng::MenuItem*> group;
  for (int tag : tags) {
    eng::MenuItem* item = UiBuild::Button("bei_1.png", "bei_1.png", "bei_2.png", {});
    item->setTag(tag);
    m_pBase->addChild(item);
    group.push_back(item);
  }
  // Tag 1 sits at index 2, so choosing by index would fail. Going 1, 4, 1 shows that an earlier
  // choice is enabled again, and 7 matches no tag, which leaves the whole group enabled.
  for (int chosen : {1, 4, 1, 7}) {
    UiBuild::SelectTab(group, chosen);
    for (eng::MenuItem* item : group) EXPECT_EQ(item->isEnabled(), item->getTag() != chosen) << chosen;
  }
}

TEST_F(UiBuildTest, FormatFitCutsAtAWholeCharacter) {
  // Each of these characters is 3 bytes; a buffer of cap bytes keeps cap - 1.
  EXPECT_EQ(UiBuild::FormatFit(15, "ab%s%s", "木棍", "木棍"), "ab木棍木棍");
  // The full text is 2 + 4 * 3 = 14 bytes. A cap of 14 keeps 13, where the fourth character would
  // lose its last byte, so it is dropped whole and 11 bytes remain.
  EXPECT_EQ(UiBuild::FormatFit(14, "ab%s%s", "木棍", "木棍"), "ab木棍木");
  // A cap of 11 keeps 10 bytes: 2 + 6 = 8 fit, and the third character would need 11.
  EXPECT_EQ(UiBuild::FormatFit(11, "ab%s%s", "木棍", "木棍"), "ab木棍");
  // The full text is 16 bytes with its closing bracket, so a cap of 16 loses just that bracket.
  // The number is above the signed 32-bit range, so it also checks the unsigned format.
  EXPECT_EQ(UiBuild::FormatFit(16, "%d%s(%u)", 2, "级", 4000000000u), "2级(4000000000");
  // One byte is used up by the terminator, so no text fits.
  EXPECT_EQ(UiBuild::FormatFit(1, "%s", "abc"), "");
  EXPECT_EQ(UiBuild::FormatFit(0, "%s", "abc"), "");
}

TEST_F(UiBuildTest, OrEmptyGivesAPrintableText) {
  EXPECT_STREQ(UiBuild::OrEmpty(nullptr), "");
  const char* name = "木棍";
  // Two char pointers are compared by address here, so a non-null text must come back as the same
  // pointer and not as a copy.
  EXPECT_EQ(UiBuild::OrEmpty(name), name);
}

}  // namespace
}  // namespace screentest

/*
 * Makes the nodes that screens share and sets their anchor, position and colour in one call. The
 * composite builders rest on the simple ones: CaptionButton joins Button and Caption,
 * LabelCentredX adjusts LabelAt, and Background enlarges SpriteAt. Creation may fail, and the
 * builders then return null instead of touching the node. ShowBar and WashUnder differ in that
 * they keep their sprite in the caller's pointer, which they fill once and reuse on later calls.
 */
#include "widgets/UiBuild.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

#include "data/LibMngData.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Utf8.h"
#include "model/PlayerInfo.h"
#include "services/AppServices.h"

namespace {

// The caption's tag on its button, so CaptionOf finds it among the images.
constexpr int kCaptionTag = 0x6361;

// A std::string must not be built from a null pointer, so null becomes the empty name, which
// stands for no picture.
std::string FrameName(const char* name) { return name ? name : ""; }

}  // namespace

namespace UiBuild {

const char* Text(const char* key) { return Services().GetText(key); }

// The text is printed in full first and cut afterwards, so the cut can respect whole characters.
// The buffer limits it to 1023 bytes however large cap is. With cap 8, "abcdefghij" comes back as
// the 7 bytes "abcdefg".
std::string FormatFit(size_t cap, const char* format, ...) {
  std::array<char, 1024> buffer{};
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  // cap is unsigned, so cap - 1 would wrap round to a huge limit here.
  if (cap == 0) return {};
  return std::string(eng::utf8Fit(buffer.data(), cap - 1));
}

const char* AreaName(int mapID) { return OrEmpty(Services().LibData().m_MapDataLib.GetMapNameByID(mapID)); }

void EncounterHeader(eng::Node* parent, const char* key, eng::Color3B color) {
  const float middle = eng::Director::instance()->getWinSize().width / 2;
  // The text below does not depend on the picture: it is added even when the frame gives no
  // sprite.
  if (eng::Sprite* header = eng::Sprite::createFromFrameName("denglu_hao.png")) {
    header->setAnchorPoint(eng::Vec2(0.5f, 0));
    header->setPosition(middle, 863);
    parent->addChild(header);
  }
  LabelCentredX(parent, Text(key), kFontTitle, 44, middle, 874, color);
}

std::string ArrivalText() {
  // Read once, so that the name and the player count in the line belong to the same area.
  const int mapID = g_PlayerInfo.m_Attr.m_nMapID;
  char text[160];
  std::snprintf(text, sizeof text, "%s %s(%d%s)", Text("attack_move"), AreaName(mapID),
                g_PlayerInfo.ScenePlayerNubAt(mapID), Text("text_ren"));
  return text;
}

eng::ImageMenuItem* Button(const char* normal, const char* selected, const char* disabled,
                            eng::MenuCallback callback) {
  return eng::ImageMenuItem::createWithFrameNames(FrameName(normal), FrameName(selected),
                                                   FrameName(disabled), std::move(callback));
}

eng::Label* Caption(eng::Node* item, const std::string& text, const SUiText& look, float dy) {
  eng::Label* label = eng::Label::create(text, look.m_szFont, look.m_fSize);
  if (!label) return nullptr;
  label->setColor(look.m_Color);
  if (look.m_bStroke) label->setStroke(look.m_Color, look.m_StrokeColor);
  label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  // Without an item the label is still made and returned, but it has no position or parent yet. On
  // an item of 200 by 80 with dy 3 it sits at (100, 43).
  if (item) {
    const eng::Size size = item->getContentSize();
    label->setPosition(size.width / 2, size.height / 2 + dy);
    item->addChild(label, 1, kCaptionTag);
  }
  return label;
}

eng::ImageMenuItem* CaptionButton(const char* normal, const char* selected, const char* disabled,
                                   eng::MenuCallback callback, const std::string& text,
                                   const SUiText& look, float dy) {
  eng::ImageMenuItem* item = Button(normal, selected, disabled, std::move(callback));
  if (item) Caption(item, text, look, dy);
  return item;
}

// Each call sets every item both ways, so the previously chosen tab is enabled again without being
// remembered. Empty slots in the group are skipped.
void SelectTab(std::span<eng::MenuItem* const> group, int chosenTag) {
  for (eng::MenuItem* item : group)
    if (item) item->setEnabled(item->getTag() != chosenTag);
}

eng::Label* CaptionOf(eng::Node* item) {
  // The cast is unchecked: no child of a button other than its caption label may carry
  // kCaptionTag.
  return item ? static_cast<eng::Label*>(item->getChildByTag(kCaptionTag)) : nullptr;
}

eng::Label* LabelAt(eng::Node* parent, const std::string& text, const char* font, float size,
                    float x, float y, eng::Color3B color) {
  eng::Label* label = eng::Label::create(text, font, size);
  if (!label) return nullptr;
  label->setAnchorPoint(eng::Vec2(0, 0));
  label->setPosition(x, y);
  label->setColor(color);
  if (parent) parent->addChild(label);
  return label;
}

eng::Label* LabelCentredX(eng::Node* parent, const std::string& text, const char* font,
                          float size, float x, float y, eng::Color3B color) {
  eng::Label* label = LabelAt(parent, text, font, size, x, y, color);
  // Only the anchor changes; the position LabelAt set stays, so x now means the middle of the
  // label instead of its left edge.
  if (label) label->setAnchorPoint(eng::Vec2(0.5f, 0));
  return label;
}

eng::Sprite* SpriteAt(eng::Node* parent, const char* frame, float x, float y, int z) {
  eng::Sprite* sprite = eng::Sprite::createFromFrameName(FrameName(frame));
  if (!sprite) return nullptr;
  sprite->setAnchorPoint(eng::Vec2(0, 0));
  sprite->setPosition(x, y);
  if (parent) parent->addChild(sprite, z);
  return sprite;
}

eng::Sprite* Background(eng::Node* parent, const char* frame, int z) {
  eng::Sprite* sprite = SpriteAt(parent, frame, 0, 0, z);
  // The sprite is anchored at its lower-left corner, so doubling it extends it to the right and
  // upwards from (0, 0).
  if (sprite) sprite->setScale(2);
  return sprite;
}

void FitWidth(eng::Label* label, float width) {
  if (!label || width <= 0) return;
  // This is the unscaled width, so fitting the same label twice gives the same scale instead of
  // shrinking it further. A label 300 wide in a space of 240 gets 0.8; one that fits keeps the
  // scale it has.
  const float w = label->getContentSize().width;
  if (w > width) label->setScale(width / w);
}

void ShowBar(eng::Sprite*& bar, eng::Node* parent, const char* frame, float x, float y, double value, double max) {
  // The frame and position count only on the call that makes the bar; later calls just change its
  // length.
  if (!bar) bar = SpriteAt(parent, frame, x, y);
  if (!bar) return;
  // The test avoids a division by zero. 30 of 120 gives 0.25, and as the bar is anchored at its
  // left edge it shortens from the right.
  const double ratio = max == 0 ? 0.0 : value / max;
  bar->setScaleX(static_cast<float>(std::max(ratio, 0.0)));
}

// Joins the labels' boxes into one rectangle and stretches the wash over it. Boxes from (100, 300)
// to (220, 330) and from (80, 260) to (180, 290) join to (80, 260) - (220, 330); with pad 24 the
// wash lies at (56, 236) and measures 188 by 118, so a frame 94 wide is scaled by 2 across.
void WashUnder(eng::Sprite*& wash, eng::Node* panel, std::span<eng::Label* const> labels, float pad) {
  if (!panel) return;
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (eng::Label* l : labels) {
    // Boxes are in the parent's coordinates, so a label under another node cannot be joined with
    // these, nor reordered in this panel.
    if (!l || l->getParent() != panel) continue;
    const eng::Rect b = l->getBoundingBox();
    // The first box is taken as it is; otherwise the starting zeros would pull the rectangle to
    // the panel's corner.
    x0 = any ? std::min(x0, b.getMinX()) : b.getMinX();
    y0 = any ? std::min(y0, b.getMinY()) : b.getMinY();
    x1 = any ? std::max(x1, b.getMaxX()) : b.getMaxX();
    y1 = any ? std::max(y1, b.getMaxY()) : b.getMaxY();
    any = true;
    panel->reorderChild(l, 1);
  }
  // With no label to cover, no wash is made, and one made earlier stays where it was.
  if (!any) return;
  if (!wash) {
    wash = eng::Sprite::createFromFrameName("tan_an.png");
    if (!wash) return;
    wash->setAnchorPoint(eng::Vec2(0, 0));
    panel->addChild(wash, 0);
  }
  const eng::Size frame = wash->getContentSize();
  // An empty frame cannot be stretched: the scales below divide by its size.
  if (frame.width <= 0 || frame.height <= 0) return;
  wash->setPosition(x0 - pad, y0 - pad);
  wash->setScaleX((x1 - x0 + 2 * pad) / frame.width);
  wash->setScaleY((y1 - y0 + 2 * pad) / frame.height);
}

eng::ColorLayer* Veil(eng::Node* parent, uint8_t opacity, int z) {
  // The size is read once, when the veil is made.
  const eng::Size win = eng::Director::instance()->getWinSize();
  eng::ColorLayer* veil = eng::ColorLayer::create({0, 0, 0, opacity}, win.width, win.height);
  if (!veil) return nullptr;
  veil->setPosition(0, 0);
  if (parent) parent->addChild(veil, z);
  return veil;
}

}  // namespace UiBuild

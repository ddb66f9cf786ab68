#pragma once
// Builders for what every screen repeats: fonts, captioned buttons, labels
// placed by their lower-left corner or centred on x, full-screen
// backgrounds. Each returns the node it made (already added when a parent
// is given), so callers keep a pointer where they need one.
#include <span>
#include <string>

#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

namespace eng {
class ColorLayer;
}  // namespace eng

// The three font names a label can ask for; the text renderer falls back to
// its default font for each.
inline constexpr const char* kFontHelvetica = "Helvetica";
inline constexpr const char* kFontBody = "FZZhunYuan-M02S";
inline constexpr const char* kFontTitle = "FZCuYuan-M03S";

// The usual caption colour of the "tanniu" buttons.
inline constexpr eng::Color3B kCaptionYellow{255, 255, 102};

// How a caption looks: font, size, colour, optional outline.
struct SUiText {
  const char* m_szFont = kFontTitle;
  float m_fSize = 42;
  eng::Color3B m_Color = eng::kWhite;
  bool m_bStroke = false;
  eng::Color3B m_StrokeColor = eng::kWhite;
};

namespace UiBuild {

// The text of a key in the text table; "" when absent.
const char* Text(const char* key);
// printf into a text of at most cap - 1 bytes (a fixed buffer of `cap`),
// cut at the last whole character.
std::string FormatFit(size_t cap, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A lookup that may fail ("no such item, kind or slot") as a printable text.
inline const char* OrEmpty(const char* text) { return text ? text : ""; }
// The name of map area `mapID`; "" for an id the map does not have (the
// server's numbers may be anything).
const char* AreaName(int mapID);
// The arrival line of the encounter screens, "%s %s(%d%s)": the text for
// "attack_move", the name of the role's area, its player count, "text_ren".
std::string ArrivalText();

// A menu item from two or three frame names ("" or null for none).
eng::ImageMenuItem* Button(const char* normal, const char* selected, const char* disabled,
                            eng::MenuCallback callback);
// A label centred on `item` at (w / 2, h / 2 + dy), w and h its unscaled size.
eng::Label* Caption(eng::Node* item, const std::string& text, const SUiText& look, float dy = 0);
// Both: a button and its centred caption. The caption is reachable with
// CaptionOf.
eng::ImageMenuItem* CaptionButton(const char* normal, const char* selected, const char* disabled,
                                   eng::MenuCallback callback, const std::string& text,
                                   const SUiText& look, float dy = 0);
eng::Label* CaptionOf(eng::Node* item);

// A label anchored at its lower-left corner at (x, y).
eng::Label* LabelAt(eng::Node* parent, const std::string& text, const char* font, float size,
                    float x, float y, eng::Color3B color = eng::kWhite);
// A label whose bottom edge is at y and whose centre is at x.
eng::Label* LabelCentredX(eng::Node* parent, const std::string& text, const char* font,
                          float size, float x, float y, eng::Color3B color = eng::kWhite);

// A sprite anchored at its lower-left corner at (x, y).
eng::Sprite* SpriteAt(eng::Node* parent, const char* frame, float x, float y, int z = 0);
// A full-screen background: anchor (0, 0) at (0, 0), scale 2.
eng::Sprite* Background(eng::Node* parent, const char* frame, int z = 0);
// Scales a label down (never up) so that it is at most `width` wide; for
// names of any length on fixed-size buttons.
void FitWidth(eng::Label* label, float width);

// A tab group: every item enabled but those tagged `chosenTag`, whose
// disabled picture marks the choice.
void SelectTab(std::span<eng::MenuItem* const> group, int chosenTag);
// A bar sprite (made on the first call, at its lower-left corner (x, y))
// filled to value / max: empty when the maximum is 0 or the value below 0.
void ShowBar(eng::Sprite*& bar, eng::Node* parent, const char* frame, float x, float y, double value, double max);

// The header of the encounter screens: "denglu_hao.png" centred on x with
// its bottom at y 863, and the text of `key` (title font 44, bottom at 874).
void EncounterHeader(eng::Node* parent, const char* key, eng::Color3B color);

// A window-sized black veil at (0, 0) with the given opacity.
eng::ColorLayer* Veil(eng::Node* parent, uint8_t opacity, int z = 0);
// A dark wash ("tan_an.png") on `panel` under `labels` (children of the
// panel), so that light text on a parchment panel reads at 4.5 : 1 or more:
// it covers the labels' boxes and `pad` points around them, and the labels
// are drawn above it. Called again with the same `wash`, it follows them.
void WashUnder(eng::Sprite*& wash, eng::Node* panel, std::span<eng::Label* const> labels, float pad = 24);

}  // namespace UiBuild

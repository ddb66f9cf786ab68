#pragma once
// Builders the screens with text fields share: a field placed by its
// lower-left corner, a menu item placed by its lower-left corner or by its
// centre x and bottom edge, and the slide of a whole layer out of the
// keyboard's way.
#include <initializer_list>

#include "engine/Geometry.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

class CMTextField;

namespace EntryBuild {

// The tag of the keyboard slide, so a new slide replaces a running one.
inline constexpr int kSlideActionTag = 0x4b42;

// A "Helvetica" field with an empty placeholder whose touch box is its
// box, anchor (0, 0) at (x, y); added to `parent` when given.
CMTextField* FieldAt(eng::Node* parent, float fontSize, eng::Size box, int limit, float x, float y,
                     bool password = false);
// A sprite by its lower-left corner, centred across the screen, bottom at y.
eng::Sprite* SpriteCentredX(eng::Node* parent, const char* frame, float y);
// The registration-style form: panel "denglu_zhaomi.png" centred across
// the screen with its bottom at y, its title strip, an input box at
// (150, box y) on the panel for each field, and the title text (title font
// 44) at (panel x + 30, 506) on the panel.
eng::Sprite* FormPanel(eng::Node* parent, float y, const char* titleKey, std::initializer_list<float> boxYs);
// Anchor (0, 0) at (x, y).
eng::MenuItem* ItemAt(eng::MenuItem* item, float x, float y);
// Centred on x, bottom edge at y.
eng::MenuItem* ItemCentredX(eng::MenuItem* item, float x, float y);
// Moves `layer` to (0, y) over `duration`, replacing a slide still running.
// A lift (y above 0) makes room for an on-screen keyboard: where the keyboard
// covers nothing (a desktop's, of zero height) the layer stays at 0.
void SlideTo(eng::Node* layer, float y, float duration);

}  // namespace EntryBuild

#pragma once
// The weathered metal plate that buttons, bars, strips and panels share.

#include <string>

#include "tools/art/Draw.h"

namespace art {

enum class PlateState { Normal, Pressed, Disabled, Active };
PlateState plateState(const std::string& name);

struct PlateLook {
    Rgba base;
    PlateState state = PlateState::Normal;
    float bevel = 4.f;         // width of the lit/shaded rim
    float gradient = 0.45f;    // top-to-bottom brightness fall
    float rust = 0.25f;        // share of the surface under rust blotches
    float grime = 0.35f;
    float inset = 0.f;         // engraved line this far inside the rim (0: none)
    float chip = 2.5f;         // depth of chipped edges
    int scratchCount = -1;     // -1: by area
    bool rivets = false;
    float rivetInset = 9.f;
};

// Paints a plate of the given outline; y grows downward.
void plate(Canvas& c, const Sdf& shape, const PlateLook& look, uint64_t seed);

// Rounded box helpers for whole-canvas shapes.
Sdf boxShape(const Canvas& c, float margin, float radius);
Sdf tabShape(const Canvas& c, float margin, float radius);

}  // namespace art

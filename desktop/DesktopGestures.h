#pragma once
// What a desktop user expects beyond touches: the mouse wheel scrolls the
// scroll view under the pointer.
#include "engine/Geometry.h"

namespace eng {
class Director;
}

namespace desk {

// Design points one wheel notch scrolls.
inline constexpr float kWheelStep = 60.0f;

// Scrolls the topmost visible scroll view whose window holds `point`
// (design points) by `notches` (positive: towards the start of the list, as
// SDL counts a wheel turned away from the user), within its ends. False
// when no scroll view is there, or while a transition runs.
bool scrollWheelAt(eng::Director& director, eng::Vec2 point, float notches);

}  // namespace desk

#pragma once
// What a desktop user expects beyond touches: the mouse wheel scrolls the
// scroll view under the pointer, Tab moves to the next text field.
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

// Taps the next visible text field of the running scene after the one
// attached to the keyboard (the first when none is; `backwards` the one
// before), as the player would: the field opens the keyboard its own way.
// False when the scene has no text field.
bool focusNextField(eng::Director& director, bool backwards);

}  // namespace desk

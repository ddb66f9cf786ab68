#pragma once
// Turns SDL window, mouse and keyboard events into the engine's input: the
// left mouse button is a single touch, Escape the back key, the menu key (or
// F1) the menu key, typed text (an input method's committed text included)
// and Backspace go to the keyboard callbacks; the arrow keys, Tab /
// Shift+Tab, Page Up / Page Down, Enter and Space are navigation keys (the
// keyboard focus; Enter and Space reach a field being typed in); the wheel
// scrolls the scroll view under the pointer. Window pixels reach the design
// area through the director's show-all viewport.
#include <SDL.h>

#include "engine/Geometry.h"

namespace eng {
class Director;
class KeyboardClient;
}

namespace desk {

// The window in SDL's window units and in drawable (output) pixels; the two
// differ on high-density screens.
struct WindowGeometry {
  int windowWidth = 640, windowHeight = 960;
  int outputWidth = 640, outputHeight = 960;
};

// A point in window units to design points (origin bottom left). Points in
// the borders land outside 0..640 x 0..960.
eng::Vec2 windowToDesign(const eng::Director& director, const WindowGeometry& geometry, float x, float y);

enum class HostEvent { None, Quit, Minimized, Restored, Resized, Exposed, DeviceReset };

class WindowInput {
 public:
  static constexpr int kMouseTouchId = 0;

  HostEvent handle(const SDL_Event& event, eng::Director& director, const WindowGeometry& geometry);
  // Starts the system's text input (and its input method) while a text
  // field is attached to the keyboard, stops it when none is, and places
  // the input method's window at the field.
  void syncTextInput(eng::Director& director, const WindowGeometry& geometry);
  bool mouseDown() const { return mouseDown_; }
  bool textInputActive() const { return textClient_ != nullptr; }

 private:
  void cancelTouch(eng::Director& director);
  bool mouseDown_ = false;
  eng::Vec2 lastPoint_;
  const eng::KeyboardClient* textClient_ = nullptr;
};

}  // namespace desk

/*
 * Translates SDL events into queued engine input and tells the host, through the returned event,
 * about changes to the window itself. Positions pass from window units through output pixels to
 * design points before they are queued, and nothing reaches a node until the director's next step.
 * The pressed state and the last point are shared by the mouse, window and key branches, so a
 * press is closed by exactly one end or cancel. The attached text client, refreshed by the sync
 * call, decides whether typed text is forwarded and whether Space navigates.
 */
#include "desktop/WindowInput.h"

#include <cmath>

#include "desktop/DesktopGestures.h"
#include "engine/Director.h"
#include "engine/Keyboard.h"
#include "engine/Node.h"

namespace desk {
namespace {

// The default stands for Page Down, because handle() passes only the six keys it lists. A key
// added to that list needs its own case here, or it will page down.
eng::NavKey navKeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP: return eng::NavKey::Up;
    case SDLK_DOWN: return eng::NavKey::Down;
    case SDLK_LEFT: return eng::NavKey::Left;
    case SDLK_RIGHT: return eng::NavKey::Right;
    case SDLK_PAGEUP: return eng::NavKey::PageUp;
    default: return eng::NavKey::PageDown;
  }
}

float ratio(int output, int window) { return window > 0 ? static_cast<float>(output) / static_cast<float>(window) : 1.0f; }

}  // namespace

// The director's frame size must match the output size given here. With a 640x960 window and
// 1280x1920 output the ratio is 2 and so is the viewport scale: (100, 200) becomes pixel (200,
// 400), then design (100, (1920 - 400) / 2) = (100, 760).
eng::Vec2 windowToDesign(const eng::Director& director, const WindowGeometry& g, float x, float y) {
  const eng::Vec2 pixel(x * ratio(g.outputWidth, g.windowWidth), y * ratio(g.outputHeight, g.windowHeight));
  return director.convertDeviceToDesign(pixel);
}

// Window events carry no pointer position, so the cancel goes out at the last point queued.
// Clearing the flag makes a later button release do nothing.
void WindowInput::cancelTouch(eng::Director& director) {
  if (!mouseDown_) return;
  mouseDown_ = false;
  director.queueTouch(eng::TouchPhase::Cancelled, kMouseTouchId, lastPoint_);
}

HostEvent WindowInput::handle(const SDL_Event& e, eng::Director& director, const WindowGeometry& g) {
  switch (e.type) {
    case SDL_QUIT:
      return HostEvent::Quit;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          cancelTouch(director);
          return HostEvent::Minimized;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          return HostEvent::Restored;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          return HostEvent::Resized;
        case SDL_WINDOWEVENT_EXPOSED:
          return HostEvent::Exposed;
        // The release may go to another window once focus is gone, which would leave the touch
        // held.
        case SDL_WINDOWEVENT_FOCUS_LOST:
          cancelTouch(director);
          return HostEvent::None;
        default:
          return HostEvent::None;
      }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      return HostEvent::DeviceReset;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        // A second press without a release closes the first, so one touch id never begins twice in
        // a row.
        if (mouseDown_) cancelTouch(director);
        mouseDown_ = true;
        lastPoint_ = windowToDesign(director, g, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        director.queueTouch(eng::TouchPhase::Began, kMouseTouchId, lastPoint_);
      }
      return HostEvent::None;
    case SDL_MOUSEMOTION:
      if (mouseDown_) {
        lastPoint_ = windowToDesign(director, g, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        director.queueTouch(eng::TouchPhase::Moved, kMouseTouchId, lastPoint_);
      }
      return HostEvent::None;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        lastPoint_ = windowToDesign(director, g, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        director.queueTouch(eng::TouchPhase::Ended, kMouseTouchId, lastPoint_);
      }
      return HostEvent::None;
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      // A flipped wheel reports reversed values; negating them gives one direction for both
      // settings. Fractions are kept, so half a notch flipped is -0.5.
      const float notches = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
      if (!mouseDown_) scrollWheelAt(director, windowToDesign(director, g, static_cast<float>(x), static_cast<float>(y)), notches);
      return HostEvent::None;
    }
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_TAB:
          if (!mouseDown_) director.queueNavKey((e.key.keysym.mod & KMOD_SHIFT) ? eng::NavKey::BackTab : eng::NavKey::Tab);
          break;
        case SDLK_UP:
        case SDLK_DOWN:
        case SDLK_LEFT:
        case SDLK_RIGHT:
        case SDLK_PAGEUP:
        case SDLK_PAGEDOWN:
          if (!mouseDown_) director.queueNavKey(navKeyOf(e.key.keysym.sym));
          break;
        case SDLK_SPACE:
          // Typed as text while a field takes the keyboard.
          if (!mouseDown_ && !textClient_ && !e.key.repeat) director.queueNavKey(eng::NavKey::Space);
          break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
          if (!e.key.repeat) director.queueKey(eng::KeypadKey::Back);
          break;
        case SDLK_MENU:
        case SDLK_F1:
          if (!e.key.repeat) director.queueKey(eng::KeypadKey::Menu);
          break;
        case SDLK_BACKSPACE:
          // Repeats pass here, unlike for Escape, so holding the key keeps deleting.
          director.queueDeleteBackward();
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          // Unlike Space, Enter is queued even while a field is attached, since SDL sends no text
          // event for it.
          if (!e.key.repeat && !mouseDown_) director.queueNavKey(eng::NavKey::Enter);
          break;
        default:
          break;
      }
      return HostEvent::None;
    case SDL_TEXTINPUT:
      // Committed text only; an input method's composition is its own business.
      if (textClient_ && e.text.text[0] != '\0') director.queueText(e.text.text);
      return HostEvent::None;
    default:
      return HostEvent::None;
  }
}

// Acts only when the attached client changes, so repeated calls are cheap. The stored pointer is
// only compared, never dereferenced.
void WindowInput::syncTextInput(eng::Director& director, const WindowGeometry& g) {
  const eng::KeyboardClient* client = director.getKeyboard()->attachedClient();
  if (client == textClient_) return;
  textClient_ = client;
  if (!client) {
    SDL_StopTextInput();
    return;
  }
  SDL_StartTextInput();
  // A client that is not a node has no box, so text input starts without a placed rectangle.
  if (const auto* node = dynamic_cast<const eng::Node*>(client)) {
    // The field's box in window units, for the input method's candidates.
    const eng::Rect box = node->getParent()
                              ? node->getParent()->nodeToWorldTransform().boundingBox(node->getBoundingBox())
                              : node->getBoundingBox();
    // Design y grows upwards and device y downwards, so the top edge is the box's maximum y.
    const eng::Vec2 topLeft = director.convertDesignToDevice({box.getMinX(), box.getMaxY()});
    const eng::Vec2 bottomRight = director.convertDesignToDevice({box.getMaxX(), box.getMinY()});
    const float rx = ratio(g.outputWidth, g.windowWidth), ry = ratio(g.outputHeight, g.windowHeight);
    // Dividing by the ratios undoes the scaling in windowToDesign(). At ratio and scale 2 with a
    // 1920 pixel high output, a box spanning x 100 to 300 and y 700 to 760 has device corners
    // (200, 400) and (600, 520), giving a rectangle at (100, 200) sized 200x60.
    SDL_Rect rect{static_cast<int>(topLeft.x / rx), static_cast<int>(topLeft.y / ry),
                  static_cast<int>((bottomRight.x - topLeft.x) / rx), static_cast<int>((bottomRight.y - topLeft.y) / ry)};
    SDL_SetTextInputRect(&rect);
  }
}

}  // namespace desk

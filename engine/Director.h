#pragma once
// The director: the running scene, the frame step and the services every
// node reaches (scheduler, actions, touch / key / keyboard dispatch, sprite
// frames, text). One per process, reached through Director::instance();
// tests put a fresh one in place with resetInstance().
//
// One frame, step(dt):
//   1. apply a pending scene change (or finish a transition that is over);
//   2. dispatch queued input in arrival order: touches, back / menu keys and
//      navigation keys (all three dropped while a transition runs), keyboard
//      text and delete-backward;
//   3. timers, then actions, by dt (skipped while paused);
//   4. keep the keyboard focus valid, then draw (with the focus ring), when
//      a renderer is attached;
//   5. drain the autorelease pool.
// Time comes only from dt; the engine never reads a clock.
#include <memory>
#include <string>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Geometry.h"
#include "engine/Keyboard.h"
#include "engine/KeyDispatcher.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/FrameCache.h"
#include "engine/FrameSignature.h"
#include "engine/FocusNavigator.h"
#include "engine/TextRenderer.h"
#include "engine/TouchDispatcher.h"

namespace eng {

class Scene;
class TransitionScene;

// Where the design area lies in a device frame: uniform scale, centred,
// borders on two sides ("show all"). Pixels, origin at the frame's top-left.
struct Viewport {
  float x = 0, y = 0, width = 640, height = 960;
  float scale = 1;
};

class Director {
 public:
  static constexpr Size kDesignSize{640, 960};

  // Created on first use.
  static Director* instance();
  // Tears the current director down (running scene exits and is cleaned up,
  // every schedule, action, registration and sprite frame dropped, the pool
  // drained) and starts a fresh one on next use.
  static void resetInstance();

  Director();
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  // --- design size and viewport ---
  Size getWinSize() const { return kDesignSize; }
  Size getVisibleSize() const { return kDesignSize; }
  void setFrameSize(Size pixels);
  Size getFrameSize() const { return frameSize_; }
  const Viewport& getViewport() const { return viewport_; }
  static Viewport showAllViewport(Size framePixels);
  // A device pixel (origin top-left) to design points (origin bottom-left).
  // Points in the borders map outside 0..640 x 0..960.
  Vec2 convertDeviceToDesign(Vec2 pixel) const;
  Vec2 convertDesignToDevice(Vec2 point) const;

  // --- scenes (both deferred to the start of the next frame) ---
  void runWithScene(Scene* scene);
  // A TransitionScene runs its effect; any other scene replaces at once.
  void replaceScene(Scene* scene);
  // The scene being shown; during a transition, the incoming one. Null
  // before the first frame.
  Scene* getRunningScene() const { return running_.get(); }
  bool isInTransition() const { return transition_ != nullptr; }
  bool hasPendingScene() const { return pending_ != nullptr; }

  // --- frame ---
  void step(float dt);
  unsigned long getFrameCount() const { return frames_; }
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  // Asks the host to end the program.
  void end() { ended_ = true; }
  bool isEnded() const { return ended_; }

  // --- input from the host, dispatched in the next step ---
  void queueTouch(TouchPhase phase, int id, Vec2 designPoint);
  void queueKey(KeypadKey key);
  void queueNavKey(NavKey key);
  void queueText(std::string text);
  void queueDeleteBackward();
  size_t queuedInputCount() const { return input_.size(); }

  // --- services ---
  Scheduler* getScheduler() { return &scheduler_; }
  ActionManager* getActionManager() { return &actions_; }
  TouchDispatcher* getTouchDispatcher() { return &touches_; }
  KeyDispatcher* getKeyDispatcher() { return &keypad_; }
  FocusNavigator* getFocus() { return &focus_; }
  Keyboard* getKeyboard() { return &keyboard_; }
  FrameCache* getFrameCache() { return &frames_cache_; }
  // Never null; the metric renderer until the host installs its own.
  TextRenderer* getTextRenderer() const { return textRenderer_.get(); }
  void setTextRenderer(std::shared_ptr<TextRenderer> renderer);
  RenderedTextExtent& renderedTextExtent() { return extent_; }
  // Not owned; null detaches (nothing is drawn).
  void setRenderer(Renderer* renderer) {
    renderer_ = renderer;
    redraw_ = true;
  }
  Renderer* getRenderer() const { return renderer_; }
  // Draws the running scene (and a running transition) now.
  void drawScene();

  // --- drawing only frames that changed ---
  // On: a step draws only when its frame would differ from the last one
  // drawn (nothing moved, faded, blinked, changed text, came or went) or a
  // redraw was asked for. Off (the default): every step draws.
  void setDrawOnlyChanges(bool on) {
    drawOnlyChanges_ = on;
    redraw_ = true;
  }
  // The next step draws whatever it shows (the window was exposed or resized,
  // the textures were lost).
  void invalidateFrame() { redraw_ = true; }
  bool drewLastFrame() const { return drewLast_; }
  unsigned long getDrawnFrameCount() const { return drawn_; }

 private:
  struct InputEvent {
    enum class Kind { Touch, Key, Nav, Text, DeleteBackward };
    explicit InputEvent(Kind k) : kind(k) {}
    Kind kind;
    TouchPhase phase = TouchPhase::Began;
    int id = 0;
    Vec2 point;
    KeypadKey key = KeypadKey::Back;
    NavKey nav = NavKey::Enter;
    std::string text;
  };

  void drawIfChanged();
  void visitScene(Renderer& renderer);
  void applySceneChange();
  void finishTransition();
  void dispatchInput();
  void teardown();

  // Declared first so it outlives every node: nodes reach these on destruction.
  Scheduler scheduler_;
  ActionManager actions_;
  TouchDispatcher touches_;
  KeyDispatcher keypad_;
  Keyboard keyboard_;
  FocusNavigator focus_{*this};
  FrameCache frames_cache_;
  std::shared_ptr<TextRenderer> textRenderer_;
  RenderedTextExtent extent_;
  Renderer* renderer_ = nullptr;

  RefPtr<Scene> running_;
  RefPtr<Scene> pending_;
  RefPtr<TransitionScene> transition_;
  std::vector<InputEvent> input_;
  Size frameSize_ = kDesignSize;
  Viewport viewport_;
  unsigned long frames_ = 0;
  FrameSignature signature_;
  uint64_t drawnSignature_ = 0;
  unsigned long drawn_ = 0;
  bool drawOnlyChanges_ = false;
  bool redraw_ = true;
  bool drewLast_ = false;
  bool paused_ = false;
  bool ended_ = false;
};

}  // namespace eng

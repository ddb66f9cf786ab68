#include "engine/Director.h"

#include <algorithm>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Transition.h"

namespace eng {
namespace {
// The holder itself is never destroyed: objects with static storage (the
// application object) still reach the director from their destructors at
// process exit, after every function-local static would be gone. The
// director inside is freed by resetInstance().
std::unique_ptr<Director>& current() {
  static auto* holder = new std::unique_ptr<Director>();
  return *holder;
}
}  // namespace

Director* Director::instance() {
  auto& d = current();
  if (!d) d = std::make_unique<Director>();
  return d.get();
}

void Director::resetInstance() {
  auto& d = current();
  if (!d) return;
  // Tear down while instance() still answers: destructors of the nodes
  // being freed reach the director.
  d->teardown();
  d.reset();
}

Director::Director() : textRenderer_(std::make_shared<MetricTextRenderer>()) {
  // The pool must outlive the process-wide director, which drains it when
  // it goes: construct it first so it is destroyed last.
  AutoreleasePool::instance();
  setFrameSize(kDesignSize);
}

Director::~Director() { teardown(); }

void Director::teardown() {
  input_.clear();
  pending_.reset();
  if (transition_) {
    RefPtr<TransitionScene> t = std::move(transition_);
    t->end();
    if (Scene* out = t->getOutScene(); out && out->isRunning()) {
      out->onExit();
      out->cleanup();
    }
  }
  if (running_) {
    RefPtr<Scene> scene = std::move(running_);
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
  }
  touches_.removeAllDelegates();
  scheduler_.unscheduleAll();
  actions_.removeAllActions();
  AutoreleasePool::instance().drain();
  frames_cache_.removeAllFrames();
  AutoreleasePool::instance().drain();
  extent_.clear();
}

// --- viewport ---

Viewport Director::showAllViewport(Size frame) {
  Viewport v;
  if (frame.width <= 0 || frame.height <= 0) return v;
  v.scale = std::min(frame.width / kDesignSize.width, frame.height / kDesignSize.height);
  v.width = kDesignSize.width * v.scale;
  v.height = kDesignSize.height * v.scale;
  v.x = (frame.width - v.width) / 2;
  v.y = (frame.height - v.height) / 2;
  return v;
}

void Director::setFrameSize(Size pixels) {
  frameSize_ = pixels;
  viewport_ = showAllViewport(pixels);
}

Vec2 Director::convertDeviceToDesign(Vec2 pixel) const {
  return {(pixel.x - viewport_.x) / viewport_.scale,
          (viewport_.y + viewport_.height - pixel.y) / viewport_.scale};
}

Vec2 Director::convertDesignToDevice(Vec2 point) const {
  return {viewport_.x + point.x * viewport_.scale,
          viewport_.y + viewport_.height - point.y * viewport_.scale};
}

// --- scenes ---

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
  if (scene) pending_ = scene;
}

void Director::applySceneChange() {
  if (transition_ && transition_->isFinished()) finishTransition();
  if (!pending_) return;
  // A new change cuts a running transition short.
  if (transition_) finishTransition();
  RefPtr<Scene> next = std::move(pending_);
  // What the old screen still had to say is not for the new one.
  Services::speech().cancel();
  auto* transition = dynamic_cast<TransitionScene*>(next.get());
  if (transition && running_) {
    transition_ = transition;
    touches_.cancelAll();
    transition->begin(running_.get());
    running_ = transition->getInScene();
    running_->onEnter();
    return;
  }
  if (transition) next = transition->getInScene();
  // The old scene is still the running one while it exits.
  RefPtr<Scene> old = running_;
  if (old) {
    old->onExit();
    old->cleanup();
  }
  running_ = next;
  next->onEnter();
  if (running_ == next && next->isRunning()) next->onEntranceFinished();
}

void Director::finishTransition() {
  RefPtr<TransitionScene> t = std::move(transition_);
  t->end();
  RefPtr<Scene> out = t->getOutScene();
  if (out && out->isRunning()) {
    out->onExit();
    out->cleanup();
  }
  Scene* in = t->getInScene();
  if (in && in == running_.get() && in->isRunning()) in->onEntranceFinished();
}

// --- frame ---

void Director::step(float dt) {
  ++frames_;
  applySceneChange();
  dispatchInput();
  if (!paused_) {
    scheduler_.update(dt);
    if (transition_) transition_->advance(dt);
    actions_.update(dt);
  }
  drewLast_ = false;
  focus_.update();
  if (renderer_) drawIfChanged();
  AutoreleasePool::instance().drain();
}

void Director::drawIfChanged() {
  if (drawOnlyChanges_) {
    // A visit without pixels is cheap next to a frame drawn in software.
    visitScene(signature_);
    if (!redraw_ && signature_.value() == drawnSignature_) return;
    drawnSignature_ = signature_.value();
  }
  redraw_ = false;
  drawScene();
}

void Director::visitScene(Renderer& renderer) {
  renderer.beginFrame();
  if (transition_)
    transition_->visit(renderer, AffineTransform::identity());
  else if (running_)
    running_->visit(renderer, AffineTransform::identity());
  if (!transition_) focus_.drawRing(renderer);
  renderer.endFrame();
}

void Director::drawScene() {
  if (!renderer_) return;
  visitScene(*renderer_);
  ++drawn_;
  drewLast_ = true;
}

void Director::setTextRenderer(std::shared_ptr<TextRenderer> renderer) {
  textRenderer_ = renderer ? std::move(renderer) : std::make_shared<MetricTextRenderer>();
}

// --- input ---

void Director::queueTouch(TouchPhase phase, int id, Vec2 designPoint) {
  InputEvent e(InputEvent::Kind::Touch);
  e.phase = phase;
  e.id = id;
  e.point = designPoint;
  input_.push_back(std::move(e));
}

void Director::queueKey(KeypadKey key) {
  InputEvent e(InputEvent::Kind::Key);
  e.key = key;
  input_.push_back(std::move(e));
}

void Director::queueNavKey(NavKey key) {
  InputEvent e(InputEvent::Kind::Nav);
  e.nav = key;
  input_.push_back(std::move(e));
}

void Director::queueText(std::string text) {
  InputEvent e(InputEvent::Kind::Text);
  e.text = std::move(text);
  input_.push_back(std::move(e));
}

void Director::queueDeleteBackward() { input_.emplace_back(InputEvent::Kind::DeleteBackward); }

void Director::dispatchInput() {
  // Input queued while dispatching waits for the next frame.
  std::vector<InputEvent> events;
  events.swap(input_);
  for (const InputEvent& e : events) {
    switch (e.kind) {
      // Touches and keys are dropped while a transition runs.
      case InputEvent::Kind::Touch:
        if (!transition_) touches_.dispatch(e.phase, e.id, e.point);
        break;
      case InputEvent::Kind::Key:
        if (!transition_) keypad_.dispatch(e.key);
        break;
      case InputEvent::Kind::Nav:
        if (!transition_) focus_.handle(e.nav);
        break;
      case InputEvent::Kind::Text: keyboard_.insertText(e.text); break;
      case InputEvent::Kind::DeleteBackward: keyboard_.deleteBackward(); break;
    }
  }
}

}  // namespace eng

#pragma once
// Scene transitions. Given to Director::replaceScene, a transition starts at
// the next frame: the incoming scene enters and becomes the running scene;
// both scenes are drawn with the effect and no touch is dispatched; when the
// duration has passed (checked at the start of a frame) the outgoing scene
// exits and is cleaned up, then the incoming one finishes its entrance.
#include "engine/Scene.h"

namespace eng {

class TransitionScene : public Scene {
 public:
  ~TransitionScene() override;
  Scene* getInScene() const { return in_.get(); }
  float getDuration() const { return duration_; }
  float getElapsed() const { return elapsed_; }
  bool isFinished() const;

  // Driven by the director.
  void begin(Scene* outgoing);
  void advance(float dt);
  // Puts both scenes back as they were (no effect left on them).
  void end();
  Scene* getOutScene() const { return out_.get(); }

  void draw(Renderer& renderer, const AffineTransform& toWorld) override;

 protected:
  bool initTransition(float duration, Scene* incoming);
  // Sets the look of both scenes at progress t in [0, 1].
  virtual void applyEffect(float t) = 0;
  // Drawn over both scenes (the fade's veil); nothing by default.
  virtual void drawOverlay(Renderer&, float) {}

  RefPtr<Scene> in_;
  RefPtr<Scene> out_;
  float duration_ = 0;
  float elapsed_ = 0;
};

// The outgoing scene turns and shrinks away during the first half; the
// incoming one turns and grows into place during the second.
class SpinZoomTransition : public TransitionScene {
 public:
  static SpinZoomTransition* create(float duration, Scene* incoming);

 protected:
  void applyEffect(float t) override;
};

// The outgoing scene fades into a colour during the first half, the
// incoming one appears out of it during the second.
class FadeTransition : public TransitionScene {
 public:
  static FadeTransition* create(float duration, Scene* incoming, Color3B color = kBlack);

 protected:
  void applyEffect(float t) override;
  void drawOverlay(Renderer& renderer, float t) override;

 private:
  Color3B veil_ = kBlack;
};

}  // namespace eng

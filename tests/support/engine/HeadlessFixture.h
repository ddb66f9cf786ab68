#pragma once
// The headless engine for tests: a fresh director with the metric text
// renderer, stepped at a fixed 1/60 s, with input injected at design points
// and the node tree read back. The director, the log sink and the services
// are put back as they were when the harness goes away.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Sprite.h"

namespace eng::test {

class HeadlessEngine {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  HeadlessEngine();
  ~HeadlessEngine();
  HeadlessEngine(const HeadlessEngine&) = delete;
  HeadlessEngine& operator=(const HeadlessEngine&) = delete;

  // Tears the director down now (the destructor does it too): a fixture
  // calls it before its own members, which nodes may point at, go away.
  void shutdown();

  Director* director() const { return Director::instance(); }
  // Packaged files from these folders (default: none installed).
  void useAssetFolders(std::vector<std::string> folders);

  // --- time ---
  void step(int frames = 1);
  // Whole frames covering `seconds` (rounded to the nearest frame).
  void stepSeconds(float seconds);
  // Runs `scene` (a new empty one when null) and steps one frame so it is
  // the running scene.
  Scene* runScene(Scene* scene = nullptr);
  Scene* runningScene() const { return director()->getRunningScene(); }

  // --- input: each queues the event and steps one frame ---
  void touchDown(Vec2 point, int id = 0);
  void touchMove(Vec2 point, int id = 0);
  void touchUp(Vec2 point, int id = 0);
  void touchCancel(Vec2 point, int id = 0);
  void tap(Vec2 point, int id = 0);
  // Taps the centre of a node as it lies in the world.
  void tapNode(const Node* node, int id = 0);
  void backKey();
  void menuKey();
  void typeText(const std::string& text);
  void backspace();

  // --- reading the tree (the running scene unless a root is given) ---
  std::vector<Node*> findAll(const std::function<bool(Node*)>& match, Node* root = nullptr) const;
  // The first label (depth first, child order) showing exactly `text`.
  Label* findLabel(const std::string& text, Node* root = nullptr) const;
  // The first sprite made from frame `name`.
  Sprite* findSprite(const std::string& frameName, Node* root = nullptr) const;
  static Vec2 worldPosition(const Node* node);
  // The world centre of the node's content rectangle.
  static Vec2 worldCentre(const Node* node);
  // Visible with every ancestor, and inside the running scene.
  bool isShown(const Node* node) const;
  // The text a label shows ("" for other nodes).
  static std::string textOf(const Node* node);

  // --- log capture ---
  const std::vector<std::string>& logLines() const { return *log_; }
  bool logged(const std::string& part) const;
  void clearLog() { log_->clear(); }

 private:
  ScopedServices services_;
  std::shared_ptr<std::vector<std::string>> log_;
  LogSink previousSink_;
};

// GoogleTest fixture owning a HeadlessEngine. A derived TearDown must call
// this one.
class HeadlessFixture : public ::testing::Test {
 protected:
  void TearDown() override { engine.shutdown(); }
  HeadlessEngine engine;
};

}  // namespace eng::test

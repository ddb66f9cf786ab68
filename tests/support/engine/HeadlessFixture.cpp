/*
 * Runs the engine without a window for tests: input is queued on the director and one fixed frame
 * is stepped, so the effect can be read from the node tree right after the call. The director and
 * the autorelease pool are shared by the whole process, so setup and shutdown both reset the one
 * and drain the other. Tree searches start at the running scene unless given a root, so a scene
 * normally has to be run first.
 */
#include "tests/support/engine/HeadlessFixture.h"

#include <cmath>
#include <filesystem>

#include "engine/FileAccess.h"

namespace eng::test {

HeadlessEngine::HeadlessEngine() : log_(std::make_shared<std::vector<std::string>>()) {
  Director::resetInstance();
  AutoreleasePool::instance().drain();
  auto lines = log_;
  // The sink holds its own reference to the vector and none to this object, so the lines stay
  // alive for as long as the sink does.
  previousSink_ = SetLogSink([lines](std::string_view line) { lines->emplace_back(line); });
  Director::instance();
}

HeadlessEngine::~HeadlessEngine() {
  // Shutdown comes before the old sink returns, so lines logged while the director goes down still
  // land in log_.
  shutdown();
  SetLogSink(std::move(previousSink_));
}

void HeadlessEngine::shutdown() {
  Director::resetInstance();
  AutoreleasePool::instance().drain();
}

void HeadlessEngine::useAssetFolders(std::vector<std::string> folders) {
  std::vector<std::filesystem::path> paths(folders.begin(), folders.end());
  Services::setFiles(std::make_shared<DiskFileAccess>(std::move(paths)));
}

void HeadlessEngine::step(int frames) {
  for (int i = 0; i < frames; ++i) director()->step(kDt);
}

void HeadlessEngine::stepSeconds(float seconds) {
  // Rounds because float division can fall just short of a whole number, and truncation would then
  // lose a frame. 0.02 s is 1.2 frames and steps once; less than half a frame steps not at all.
  step(static_cast<int>(std::lround(seconds / kDt)));
}

Scene* HeadlessEngine::runScene(Scene* scene) {
  if (!scene) scene = Scene::create();
  director()->runWithScene(scene);
  step();
  return runningScene();
}

void HeadlessEngine::touchDown(Vec2 p, int id) {
  director()->queueTouch(TouchPhase::Began, id, p);
  step();
}
void HeadlessEngine::touchMove(Vec2 p, int id) {
  director()->queueTouch(TouchPhase::Moved, id, p);
  step();
}
void HeadlessEngine::touchUp(Vec2 p, int id) {
  director()->queueTouch(TouchPhase::Ended, id, p);
  step();
}
void HeadlessEngine::touchCancel(Vec2 p, int id) {
  director()->queueTouch(TouchPhase::Cancelled, id, p);
  step();
}
// Takes two frames, as press and release each step one.
void HeadlessEngine::tap(Vec2 p, int id) {
  touchDown(p, id);
  touchUp(p, id);
}
void HeadlessEngine::tapNode(const Node* node, int id) { tap(worldCentre(node), id); }

void HeadlessEngine::backKey() {
  director()->queueKey(KeypadKey::Back);
  step();
}
void HeadlessEngine::menuKey() {
  director()->queueKey(KeypadKey::Menu);
  step();
}
void HeadlessEngine::typeText(const std::string& text) {
  director()->queueText(text);
  step();
}
void HeadlessEngine::backspace() {
  director()->queueDeleteBackward();
  step();
}

std::vector<Node*> HeadlessEngine::findAll(const std::function<bool(Node*)>& match,
                                           Node* root) const {
  std::vector<Node*> found;
  if (!root) root = runningScene();
  if (!root) return found;
  // A std::function so that the lambda can call itself by name. A parent is tested before its
  // children, which gives findLabel and findSprite their depth-first order.
  std::function<void(Node*)> walk = [&](Node* n) {
    if (match(n)) found.push_back(n);
    for (Node* child : n->getChildren()) walk(child);
  };
  walk(root);
  return found;
}

Label* HeadlessEngine::findLabel(const std::string& text, Node* root) const {
  auto all = findAll(
      [&](Node* n) {
        auto* l = dynamic_cast<Label*>(n);
        return l && l->getDisplayedString() == text;
      },
      root);
  // The static_cast relies on the dynamic_cast in the predicate, which let only labels through.
  return all.empty() ? nullptr : static_cast<Label*>(all.front());
}

Sprite* HeadlessEngine::findSprite(const std::string& frameName, Node* root) const {
  auto all = findAll(
      [&](Node* n) {
        auto* s = dynamic_cast<Sprite*>(n);
        return s && s->getFrameName() == frameName;
      },
      root);
  return all.empty() ? nullptr : static_cast<Sprite*>(all.front());
}

Vec2 HeadlessEngine::worldPosition(const Node* node) {
  const Node* parent = node->getParent();
  // A node's position is in its parent's space, so the parent converts it; a root's position is
  // taken as it is.
  return parent ? parent->toWorldSpace(node->getPosition()) : node->getPosition();
}

Vec2 HeadlessEngine::worldCentre(const Node* node) {
  const Size s = node->getContentSize();
  // Measured in the node's own space: a 40 by 20 node converts the point (20, 10).
  return node->toWorldSpace({s.width / 2, s.height / 2});
}

bool HeadlessEngine::isShown(const Node* node) const {
  if (!node || !node->isVisibleInTree()) return false;
  // A detached node can still count as visible, so the climb to the topmost node checks that it
  // hangs under the running scene.
  const Node* top = node;
  while (top->getParent()) top = top->getParent();
  return top == runningScene();
}

std::string HeadlessEngine::textOf(const Node* node) {
  auto* l = dynamic_cast<const Label*>(node);
  return l ? l->getDisplayedString() : std::string();
}

bool HeadlessEngine::logged(const std::string& part) const {
  for (const auto& line : *log_)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace eng::test

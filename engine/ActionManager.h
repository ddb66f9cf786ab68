#pragma once
// Runs the actions of every target, in the order targets first got an
// action, each target's actions in the order they were run. The manager
// retains targets that have actions, and the actions themselves; a node's
// actions are paused while the node is not running.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Action.h"

namespace eng {

class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  void addAction(Action* action, Node* target, bool paused);
  // All are safe inside an action's own step (a call-back that removes or
  // stops its own node).
  void removeAllActions();
  void removeAllActionsFromTarget(Node* target);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  Action* getActionByTag(int tag, Node* target) const;
  size_t getNumberOfRunningActionsInTarget(Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  void update(float dt);

 private:
  struct Element;
  Element* find(Node* target) const;
  void purge();

  std::vector<std::unique_ptr<Element>> elements_;
  std::unordered_map<Node*, Element*> index_;
  bool updating_ = false;
};

}  // namespace eng

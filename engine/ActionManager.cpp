/*
 * Keeps one live element per target, holding its actions, and steps them in update(). A step may
 * itself add or remove actions, so while updating_ is set removals only empty slots or mark
 * elements dead, and purge() clears those away after the pass; at other times removals purge at
 * once. elements_ owns the elements and sets their order, while index_ finds the live one for a
 * target.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Node.h"

namespace eng {

struct ActionManager::Element {
  Node* target = nullptr;
  std::vector<RefPtr<Action>> actions;  // null slots: removed during an update
  bool paused = false;
  bool dead = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
  removeAllActions();
  purge();
}

ActionManager::Element* ActionManager::find(Node* target) const {
  auto it = index_.find(target);
  return it == index_.end() ? nullptr : it->second;
}

// `paused` counts only when the target gets a new element; an existing one keeps its state.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  Element* e = find(target);
  if (!e) {
    auto element = std::make_unique<Element>();
    element->target = target;
    element->paused = paused;
    // One retain per element, paid back by the one release in purge().
    target->retain();
    e = element.get();
    index_[target] = e;
    elements_.push_back(std::move(element));
  }
  e->actions.emplace_back(action);
  action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
  for (auto& e : elements_) {
    if (e->dead) continue;
    e->dead = true;
    for (auto& a : e->actions)
      if (a) a->stop();
  }
  index_.clear();
  if (!updating_) purge();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Element* e = find(target);
  if (!e) return;
  e->dead = true;
  index_.erase(target);
  // Stopping may run no user code, but the list is not touched while
  // stopping, so a nested removal stays harmless.
  std::vector<RefPtr<Action>> stopping;
  stopping.swap(e->actions);
  for (auto& a : stopping)
    if (a) a->stop();
  if (!updating_) purge();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Element* e = find(action->getTarget());
  if (!e) return;
  for (auto& a : e->actions) {
    if (a.get() == action) {
      // The slot may hold the last reference, and stop() still has to run on the action.
      RefPtr<Action> keep = a;
      a.reset();
      keep->stop();
      break;
    }
  }
  if (!updating_) purge();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
  const Element* e = find(target);
  if (!e) return nullptr;
  for (const auto& a : e->actions)
    if (a && a->getTag() == tag) return a.get();
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
  const Element* e = find(target);
  if (!e) return 0;
  return static_cast<size_t>(std::count_if(e->actions.begin(), e->actions.end(),
                                           [](const auto& a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
  if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
  updating_ = true;
  for (size_t i = 0; i < elements_.size(); ++i) {
    Element& e = *elements_[i];
    // Indexed, with size() read each round, because a step may grow the vector. An action added to
    // this target meanwhile is stepped in the same pass.
    for (size_t j = 0; j < e.actions.size(); ++j) {
      if (e.dead || e.paused) break;
      RefPtr<Action> action = e.actions[j];
      if (!action) continue;
      action->step(dt);
      if (e.dead) break;
      // If the step removed its own action, the slot is empty and stop() has already run.
      if (j < e.actions.size() && e.actions[j] == action && action->isDone()) {
        e.actions[j].reset();
        action->stop();
      }
    }
  }
  updating_ = false;
  purge();
}

void ActionManager::purge() {
  std::vector<Node*> released;
  for (auto& e : elements_) {
    std::erase_if(e->actions, [](const auto& a) { return a == nullptr; });
    // A dead element has already left index_, where its target may by now have a newer element, so
    // that entry must stay.
    if (e->actions.empty() && !e->dead) {
      e->dead = true;
      index_.erase(e->target);
    }
  }
  std::erase_if(elements_, [&](const auto& e) {
    if (e->dead) released.push_back(e->target);
    return e->dead;
  });
  // Released last, with both containers consistent, since this can destroy nodes.
  for (Node* target : released) target->release();
}

}  // namespace eng

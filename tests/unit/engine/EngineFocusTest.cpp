// Keyboard focus: reading order, the main action, the front-most layer,
// what it remembers, Enter and Space, the ring and the spoken caption.
#include <gtest/gtest.h>

#include <map>

#include "engine/EditableLabel.h"
#include "engine/FocusNavigator.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "tests/support/engine/HeadlessFixture.h"
#include "tests/support/engine/RecordingRenderer.h"

namespace eng::test {
namespace {

// Tests build their buttons in the scene made by SetUp, send keys through the director and read
// the outcome from the navigator, the recorded speech and the press counts.
class EngineFocus : public HeadlessFixture {
 protected:
  void SetUp() override {
    speech = std::make_shared<RecordingSpeech>();
    Services::setSpeech(speech);
    scene = engine.runScene();
  }
  // A 100 x 40 button centred at `at`, with a caption; counts its presses.
  MenuItem* button(Vec2 at, const std::string& caption) {
    // The caption is captured by value because the callback outlives this call. Presses are
    // counted by caption, so two buttons with the same caption would share one count.
    MenuItem* item = MenuItem::create([this, caption](Ref*) { ++presses[caption]; });
    item->setContentSize({100, 40});
    item->setAnchorPoint({0.5f, 0.5f});
    item->setPosition(at);
    item->addChild(Label::create(caption, "", 20));
    return item;
  }
  // A key is only queued here; the step that follows handles it, so a check right after key()
  // already sees its effect.
  void key(NavKey k) {
    engine.director()->queueNavKey(k);
    engine.step();
  }
  FocusNavigator* focus() { return engine.director()->getFocus(); }
  std::string focusedCaption() { return FocusNavigator::captionOf(focus()->focused()); }

  Scene* scene = nullptr;
  std::shared_ptr<RecordingSpeech> speech;
  // Reading a caption that was never pressed adds it with 0, so a test can check for no presses
  // directly.
  std::map<std::string, int> presses;
};

TEST_F(EngineFocus, StartsOnTheMainActionThenFollowsTheReadingOrder) {
  // Added out of order: the order comes from where they stand.
  MenuItem* search = button({300, 500}, "search");
  // Without this mark the first key would not land here: "search" is the last of the four in
  // reading order.
  search->setMainAction(true);
  scene->addChild(Menu::create({button({300, 700}, "top right"), search, button({100, 505}, "left"),
                                button({100, 700}, "top left")}));
  engine.step();
  EXPECT_EQ(focus()->focused(), nullptr) << "no focus before a key";
  key(NavKey::Tab);
  EXPECT_EQ(focusedCaption(), "search") << "the first key only shows the focus";
  // Starting from "search", the first Tab wraps round to "top left" and the fourth comes back to
  // "search".
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    key(NavKey::Tab);
    seen.push_back(focusedCaption());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"top left", "top right", "left", "search"}));
  key(NavKey::BackTab);
  EXPECT_EQ(focusedCaption(), "left");
  // Focus is on "left" at (100, 505). The one before it in order is "top right", but the one
  // straight above is "top left" at (100, 700).
  key(NavKey::Up);
  EXPECT_EQ(focusedCaption(), "top left") << "up goes to the one above, not the next in order";
  key(NavKey::Right);
  EXPECT_EQ(focusedCaption(), "top right");
  key(NavKey::Down);
  EXPECT_EQ(focusedCaption(), "search");
  EXPECT_EQ(speech->lines().back(), "search") << "each move says the caption";
}

TEST_F(EngineFocus, EnterAndSpacePressTheFocusedButton) {
  MenuItem* a = button({100, 500}, "a");
  scene->addChild(Menu::create({a, button({300, 500}, "b")}));
  engine.step();
  // Unlike Tab, which as a first key only shows the focus, Enter shows it and presses in the same
  // step.
  key(NavKey::Enter);
  EXPECT_EQ(presses["a"], 1) << "Enter on the first key presses the focus it shows";
  key(NavKey::Right);
  key(NavKey::Space);
  EXPECT_EQ(presses["b"], 1);
  EXPECT_EQ(presses["a"], 1);
}

// Three buttons are out for different reasons: their own flag, their visibility, and the flag of
// the menu that holds them.
TEST_F(EngineFocus, SkipsWhatCannotBePressed) {
  MenuItem* off = button({100, 700}, "disabled");
  off->setEnabled(false);
  MenuItem* hidden = button({300, 700}, "hidden");
  hidden->setVisible(false);
  Menu* closed = Menu::create({button({100, 600}, "in a disabled menu")});
  closed->setEnabled(false);
  scene->addChild(closed);
  scene->addChild(Menu::create({off, hidden, button({100, 500}, "one"), button({300, 500}, "two")}));
  engine.step();
  // The first Tab shows "one", the second moves to "two" and the third wraps back to "one".
  key(NavKey::Tab);
  key(NavKey::Tab);
  key(NavKey::Tab);
  EXPECT_EQ(focusedCaption(), "one") << "only the two pressable buttons take turns";
  EXPECT_EQ(focus()->focusables().size(), 2u);
}

TEST_F(EngineFocus, APopUpTakesTheFocusAndGivesItBack) {
  scene->addChild(Menu::create({button({100, 500}, "first"), button({300, 500}, "second")}));
  engine.step();
  key(NavKey::Tab);
  key(NavKey::Tab);
  // The last check of this test expects the focus to return to "second", so there is no point in
  // going on without it.
  ASSERT_EQ(focusedCaption(), "second");

  // A veil that swallows every touch, with its own button.
  struct Veil : Layer {
    bool onTouchBegan(Touch*) override { return true; }
  };
  // Made with new, so autorelease hands the first reference to the pool. The scene must take its
  // own before the next step drains the pool, or the veil is freed.
  auto* veil = new Veil();
  veil->init();
  veil->autorelease();
  veil->setTouchPriority(Menu::kDefaultPriority);
  veil->setTouchEnabled(true);
  Menu* veilMenu = Menu::create({button({320, 300}, "ok")});
  veil->addChild(veilMenu);
  scene->addChild(veil);
  engine.step();
  EXPECT_EQ(focus()->frontLayer(), veil);
  EXPECT_EQ(focusedCaption(), "ok") << "the pop-up's button, the screen's are under it";
  key(NavKey::Tab);
  EXPECT_EQ(focusedCaption(), "ok");
  key(NavKey::Enter);
  EXPECT_EQ(presses["ok"], 1);
  EXPECT_EQ(presses["second"], 0);

  // No key is sent after the removal: one step is enough for the focus to go back.
  veil->removeFromParent();
  engine.step();
  EXPECT_EQ(focusedCaption(), "second") << "back where it was before the pop-up";
}

TEST_F(EngineFocus, AFieldTakesTheKeyboardAndKeepsItsKeys) {
  // The field stands at y 700, above the button at y 400, so the first Tab reaches the field.
  EditableLabel* field = EditableLabel::create("", "", 20, {200, 40});
  field->setPosition(220, 700);
  scene->addChild(field);
  scene->addChild(Menu::create({button({320, 400}, "login")}));
  engine.step();
  key(NavKey::Tab);
  ASSERT_EQ(focus()->focused(), field);
  EXPECT_TRUE(field->isAttachedWithIME()) << "the focus opens the keyboard for it";
  key(NavKey::Space);
  EXPECT_EQ(field->getInputText(), " ") << "Space types in a field";
  EXPECT_EQ(presses["login"], 0);
  key(NavKey::Enter);
  EXPECT_FALSE(field->isAttachedWithIME()) << "Enter ends the typing";
  EXPECT_EQ(focusedCaption(), "login") << "and moves on";
  // A count of exactly 1 also shows that the Enter which left the field did not press the button
  // it moved to.
  key(NavKey::Enter);
  EXPECT_EQ(presses["login"], 1);
}

TEST_F(EngineFocus, TheRingIsDrawnAroundTheFocusOnceKeysAreUsed) {
  RecordingRenderer renderer;
  engine.director()->setRenderer(&renderer);
  scene->addChild(Menu::create({button({320, 480}, "only")}));
  // Counts the rectangles in the ring's colour. One ring is made of four of them, so 4 means a
  // single ring.
  const auto rings = [&] {
    int n = 0;
    for (const DrawCall& c : renderer.calls)
      if (c.kind == DrawCall::Kind::Rect && c.color == Color3B{255, 214, 0}) ++n;
    return n;
  };
  engine.step();
  EXPECT_EQ(rings(), 0);
  key(NavKey::Down);
  EXPECT_EQ(rings(), 4);
  // The renderer is a local of this test and the engine outlives it, so the director must let go
  // of it first.
  engine.director()->setRenderer(nullptr);
}

TEST_F(EngineFocus, NothingToFocusEnterTapsTheScreen) {
  struct TapCounter : Layer {
    // Returning true claims the touch, which is what brings onTouchEnded, where the tap is
    // counted.
    bool onTouchBegan(Touch*) override { return true; }
    void onTouchEnded(Touch*) override { ++taps; }
    int taps = 0;
  };
  auto* layer = new TapCounter();
  layer->init();
  layer->autorelease();
  layer->setTouchEnabled(true);
  scene->addChild(layer);
  engine.step();
  key(NavKey::Space);
  key(NavKey::Enter);
  EXPECT_EQ(layer->taps, 2);
}

TEST_F(EngineFocus, ANewSceneCancelsTheSpeech) {
  // SetUp has already run a scene with this speech installed, so the count is compared with its
  // value here and not with zero.
  const int before = speech->cancelCount();
  engine.runScene();
  EXPECT_EQ(speech->cancelCount(), before + 1);
}

}  // namespace
}  // namespace eng::test

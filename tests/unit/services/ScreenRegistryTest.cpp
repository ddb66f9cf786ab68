// The screen registry's rules: a screen registers in its factory, there is
// never a second layer of a type, it unregisters on exit and, dropped before
// it ran, in its destructor, and Show opens a screen only when it is not
// showing.
#include <gtest/gtest.h>

#include "engine/Layer.h"
#include "engine/Transition.h"
#include "services/ScreenRegistry.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace {

// A screen registering the way the game's screens do.
template <int N>
class TestScreen : public eng::Layer {
 public:
  ENG_CREATE_FUNC(TestScreen)
  static eng::Scene* scene() { return Screens().CreateScene<TestScreen>(); }
  // onExit does not run for a screen that was never shown, so the destructor has to free the slot.
  // For a screen that did run this is a second call with the same pointer, which must change
  // nothing.
  ~TestScreen() override { Screens().Unregister(this); }
  void onExit() override {
    eng::Layer::onExit();
    Screens().Unregister(this);
  }
};
using Alpha = TestScreen<1>;
using Beta = TestScreen<2>;

// TestScreen's number serves to make distinct types: Alpha and Beta share their code but occupy
// separate registry slots.
class ScreenRegistryTest : public ::testing::Test {
 protected:
  eng::test::HeadlessEngine m_Engine;

  // Runs T's scene and steps into it; the registered screen.
  template <class T>
  T* Run() {
    // The result is read from the registry and not from the scene, so null means that T is
    // unregistered after the change of scene.
    m_Engine.runScene(T::scene());
    return Screens().Current<T>();
  }
  eng::Scene* Running() const { return m_Engine.runningScene(); }
};

TEST_F(ScreenRegistryTest, TheFactoryRegistersItsLayerUnderItsOwnType) {
  EXPECT_EQ(Screens().Current<Alpha>(), nullptr);
  Alpha* alpha = Run<Alpha>();
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->getParent(), Running());
  EXPECT_EQ(Screens().Current<Beta>(), nullptr) << "another type stays unregistered";
  const ScreenRef<Alpha> ref;
  EXPECT_EQ(ref, alpha) << "the scene manager's members read the registry";
  EXPECT_EQ(ref.get(), alpha);
  EXPECT_EQ(ScreenRef<Beta>(), nullptr);
}

TEST_F(ScreenRegistryTest, ASecondSceneOfARegisteredTypeStaysEmpty) {
  Alpha* alpha = Run<Alpha>();
  ASSERT_NE(alpha, nullptr);
  // Alpha still holds its slot, so the caller gets a valid scene without a layer, not a null
  // pointer.
  eng::Scene* second = Alpha::scene();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->getChildren().empty());
  EXPECT_EQ(Screens().Current<Alpha>(), alpha);
  m_Engine.step();
}

TEST_F(ScreenRegistryTest, ExitUnregistersAndTheNextSceneBuildsAgain) {
  Alpha* alpha = Run<Alpha>();
  ASSERT_NE(alpha, nullptr);
  Beta* beta = Run<Beta>();
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(Screens().Current<Alpha>(), nullptr) << "the replaced screen left";
  // This works because Beta's arrival freed Alpha's slot; with the slot still taken, the new scene
  // would have stayed empty.
  EXPECT_NE(Run<Alpha>(), nullptr);
  EXPECT_EQ(Screens().Current<Beta>(), nullptr);
}

TEST_F(ScreenRegistryTest, ASceneDroppedBeforeItRanUnregisters) {
  // An empty scene is running, so Alpha's scene below is built but not entered. That leaves the
  // destructor as the path that unregisters it.
  m_Engine.runScene();
  eng::Scene* dropped = Alpha::scene();
  ASSERT_NE(dropped, nullptr);
  EXPECT_NE(Screens().Current<Alpha>(), nullptr) << "registered while it waits";
  m_Engine.step();  // nothing holds it: it goes with its layer
  EXPECT_EQ(Screens().Current<Alpha>(), nullptr);
  EXPECT_NE(Run<Alpha>(), nullptr);
}

TEST_F(ScreenRegistryTest, AStaleScreenNeverUnregistersItsSuccessor) {
  Alpha* shown = Run<Alpha>();
  ASSERT_NE(shown, nullptr);
  Alpha* other = Alpha::create();
  ASSERT_NE(other, nullptr);
  // Both layers have the same type, so Unregister must compare the pointer as well. Matching by
  // type alone would remove shown here.
  Screens().Unregister(other);
  EXPECT_EQ(Screens().Current<Alpha>(), shown);
  // Register replaces the entry, which turns shown into the stale screen although it is still
  // running. Its own Unregister must now leave other in place.
  Screens().Register(other);
  EXPECT_EQ(Screens().Current<Alpha>(), other);
  Screens().Unregister(shown);
  EXPECT_EQ(Screens().Current<Alpha>(), other);
  Screens().Unregister(other);
  EXPECT_EQ(Screens().Current<Alpha>(), nullptr);
  m_Engine.step();
}

TEST_F(ScreenRegistryTest, ShowOpensAScreenOnlyWhenItIsNotShowing) {
  Alpha* alpha = Run<Alpha>();
  eng::Scene* before = Running();
  Screens().Show<Alpha>();
  // Checked before the step, because a scene queued by Show would already have been swapped in
  // after it.
  EXPECT_FALSE(m_Engine.director()->hasPendingScene());
  m_Engine.step();
  EXPECT_EQ(Running(), before);
  EXPECT_EQ(Screens().Current<Alpha>(), alpha);

  Screens().Show<Beta>();
  m_Engine.step();
  EXPECT_NE(Running(), before);
  EXPECT_FALSE(m_Engine.director()->isInTransition()) << "a cut by default";
  ASSERT_NE(Screens().Current<Beta>(), nullptr);
  EXPECT_EQ(Screens().Current<Beta>()->getParent(), Running());
  EXPECT_EQ(Screens().Current<Alpha>(), nullptr);
}

TEST_F(ScreenRegistryTest, ShowCanSpinIntoTheScreen) {
  Run<Alpha>();
  Screens().Show<Beta>(ScreenTransition::SpinZoom);
  m_Engine.step();
  EXPECT_TRUE(m_Engine.director()->isInTransition());
  ASSERT_NE(Screens().Current<Beta>(), nullptr);
  EXPECT_EQ(Screens().Current<Beta>()->getParent(), Running()) << "the incoming scene";
  // 2.3 s outlasts the spin. Alpha is expected to be gone once the transition has ended, not at
  // its start.
  m_Engine.stepSeconds(2.3f);
  EXPECT_FALSE(m_Engine.director()->isInTransition());
  EXPECT_EQ(Screens().Current<Alpha>(), nullptr);
}

}  // namespace

// The on-screen keyboard and the editable label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EditableLabel.h"
#include "engine/Layer.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace eng::test {
namespace {

// Keeps the order of the keyboard notices and a copy of the latest one, so tests can check both
// the sequence and the contents.
struct NoticeLayer : Layer {
  std::vector<std::string> notices;
  KeyboardNotice last;
  void keyboardWillShow(const KeyboardNotice& n) override {
    notices.push_back("show");
    last = n;
  }
  void keyboardWillHide(const KeyboardNotice& n) override {
    notices.push_back("hide");
    last = n;
  }
};

// Records what it is told; can handle or refuse.
struct Recorder : EditableLabelDelegate {
  std::vector<std::string> calls;
  // A true answer makes the engine leave out its own step: attaching, appending the text, removing
  // the character, or closing the keyboard on Enter.
  bool refuseAttach = false, handleInsert = false, handleDelete = false, handleEnter = false;
  bool onTextFieldAttachWithIME(EditableLabel*) override {
    calls.push_back("attach");
    return refuseAttach;
  }
  bool onTextFieldDetachWithIME(EditableLabel*) override {
    calls.push_back("detach");
    return false;
  }
  bool onTextFieldInsertText(EditableLabel*, const char* text, int len) override {
    // The string is built from the given length, not from a terminator.
    calls.push_back("insert:" + std::string(text, static_cast<size_t>(len)));
    // Enter comes through the same call as other text, so a newline gets its own switch.
    return std::string(text, len) == "\n" ? handleEnter : handleInsert;
  }
  bool onTextFieldDeleteBackward(EditableLabel*, const char* text, int len) override {
    calls.push_back("delete:" + std::string(text, static_cast<size_t>(len)) + ":" + std::to_string(len));
    return handleDelete;
  }
};

class EngineKeyboard : public HeadlessFixture {
 protected:
  // Two fields share one screen, but only the first reports to the recorder; what happens to the
  // other never shows up in recorder.calls.
  void SetUp() override {
    Scene* scene = engine.runScene();
    screen = createAutoreleased<NoticeLayer>();
    screen->setKeyboardNoticesEnabled(true);
    scene->addChild(screen);
    field = EditableLabel::create("", "Helvetica", 40, {344, 47});
    field->setDelegate(&recorder);
    screen->addChild(field);
    other = EditableLabel::create("", "Helvetica", 40, {344, 47});
    screen->addChild(other);
  }
  Keyboard& keyboard() { return *engine.director()->getKeyboard(); }
  NoticeLayer* screen = nullptr;
  EditableLabel* field = nullptr;
  EditableLabel* other = nullptr;
  Recorder recorder;
};

TEST_F(EngineKeyboard, AttachSendsWillShowEveryTimeAndDetachWillHide) {
  keyboard().setKeyboardRect({0, 0, 640, 400});
  keyboard().setAnimationDuration(0.3f);
  ASSERT_TRUE(field->attachWithIME());
  EXPECT_TRUE(field->isAttachedWithIME());
  EXPECT_EQ(screen->last.end, Rect(0, 0, 640, 400));
  EXPECT_FLOAT_EQ(screen->last.duration, 0.3f);
  ASSERT_TRUE(other->attachWithIME());  // switching fields with the keyboard up
  EXPECT_FALSE(field->isAttachedWithIME());
  // Switching fields sends a second "show" with no "hide" between them, while the first field is
  // still told that it lost the keyboard.
  EXPECT_EQ(screen->notices, (std::vector<std::string>{"show", "show"}));
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"attach", "detach"}));
  ASSERT_TRUE(other->detachWithIME());
  EXPECT_EQ(screen->notices.back(), "hide");
  EXPECT_EQ(keyboard().attachedClient(), nullptr);
}

TEST_F(EngineKeyboard, DetachingAFieldThatIsNotAttachedDoesNothing) {
  other->attachWithIME();
  screen->notices.clear();
  // The request fails without side effects: the keyboard belongs to the other field and stays up.
  EXPECT_FALSE(field->detachWithIME());
  EXPECT_TRUE(other->isAttachedWithIME());
  EXPECT_TRUE(screen->notices.empty());
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(EngineKeyboard, DelegateMayRefuseTheAttach) {
  recorder.refuseAttach = true;
  EXPECT_FALSE(field->attachWithIME());
  EXPECT_EQ(keyboard().attachedClient(), nullptr);
  // The delegate is asked before the screen is told, so a refused attach sends no notice.
  EXPECT_TRUE(screen->notices.empty());
}

TEST_F(EngineKeyboard, InsertedTextGoesToTheAttachedFieldUnlessTheDelegateHandlesIt) {
  engine.typeText("ab");  // nothing attached: dropped
  EXPECT_EQ(field->getString(), "");
  field->attachWithIME();
  engine.typeText("ab");
  engine.typeText("中");
  EXPECT_EQ(field->getString(), "ab中");
  EXPECT_EQ(field->getDisplayedString(), "ab中");
  EXPECT_EQ(other->getString(), "");
  // The delegate now claims the text, so the field does not append it and only the record of the
  // call changes.
  recorder.handleInsert = true;
  engine.typeText("x");
  EXPECT_EQ(field->getString(), "ab中");
  EXPECT_EQ(recorder.calls.back(), "insert:x");
}

TEST_F(EngineKeyboard, EnterArrivesAsANewlineAndUnhandledClosesTheKeyboard) {
  field->attachWithIME();
  recorder.handleEnter = true;
  engine.typeText("\n");
  // A handled Enter keeps the keyboard up, and the newline does not become part of the text.
  EXPECT_TRUE(field->isAttachedWithIME());
  EXPECT_EQ(field->getString(), "");
  recorder.handleEnter = false;
  engine.typeText("\n");
  EXPECT_FALSE(field->isAttachedWithIME());
  EXPECT_EQ(screen->notices.back(), "hide");
}

TEST_F(EngineKeyboard, DeleteBackwardTakesTheLastUtf8CharacterOfTheShownText) {
  field->attachWithIME();
  field->setString("a中");
  engine.backspace();
  // The character has three bytes and goes in one piece; the delegate gets its text and byte
  // length before it is removed.
  EXPECT_EQ(recorder.calls.back(), "delete:中:3");
  EXPECT_EQ(field->getString(), "a");
  recorder.handleDelete = true;
  engine.backspace();
  EXPECT_EQ(recorder.calls.back(), "delete:a:1");
  EXPECT_EQ(field->getString(), "a");
  recorder.handleDelete = false;
  // With nobody handling it, this removes the last "a", so the next backspace meets an empty
  // field.
  engine.backspace();
  const size_t calls = recorder.calls.size();
  engine.backspace();  // empty: the delegate is not asked
  EXPECT_EQ(recorder.calls.size(), calls);
}

TEST_F(EngineKeyboard, MaskedFieldDeletesOneStarAtATime) {
  // A password field shows "*" per byte and keeps its own text.
  struct Masked : EditableLabel, EditableLabelDelegate {
    std::string stored;
    // setString feeds the stars to the display, while callers asking for the string get the stored
    // text.
    const std::string& getString() const override { return stored; }
    bool onTextFieldInsertText(EditableLabel*, const char* t, int len) override {
      stored.append(t, len);
      setString(std::string(stored.size(), '*'));
      return true;
    }
    bool onTextFieldDeleteBackward(EditableLabel*, const char*, int len) override {
      // The minimum keeps the unsigned subtraction from wrapping when len is larger than what is
      // stored.
      stored.resize(stored.size() - std::min<size_t>(len, stored.size()));
      setString(std::string(stored.size(), '*'));
      return true;
    }
  };
  // Built by hand because EditableLabel::create would make a plain field; it is initialised and
  // then handed to the autorelease pool, as the create functions do for their objects.
  auto* pw = new Masked();
  pw->initWithPlaceHolder("", "Helvetica", 40, {344, 47});
  pw->autorelease();
  pw->setDelegate(pw);
  screen->addChild(pw);
  pw->attachWithIME();
  engine.typeText("中");
  EXPECT_EQ(pw->getDisplayedString(), "***");
  // The engine takes the last character of the shown text, a one-byte "*", so the delegate gets
  // length 1 and the three stored bytes shrink to two.
  engine.backspace();
  EXPECT_EQ(pw->getString(), "\xe4\xb8");  // one byte per "*"
  Label* asLabel = pw;
  EXPECT_EQ(asLabel->getString(), "\xe4\xb8");  // the override is what callers see
}

TEST_F(EngineKeyboard, PlaceholderShowsWhileEmpty) {
  EditableLabel* l = EditableLabel::create("type here", "Helvetica", 20);
  EXPECT_EQ(l->getDisplayedString(), "type here");
  // The placeholder is display only; it never counts as the field's text.
  EXPECT_EQ(l->getString(), "");
  l->setString("x");
  EXPECT_EQ(l->getDisplayedString(), "x");
  l->setString("");
  EXPECT_EQ(l->getDisplayedString(), "type here");
}

TEST_F(EngineKeyboard, FieldLeavingTheScreenReleasesTheKeyboard) {
  field->attachWithIME();
  // Leaving the scene detaches the field without an explicit detachWithIME, so the keyboard keeps
  // no pointer to it.
  field->removeFromParent();
  EXPECT_EQ(keyboard().attachedClient(), nullptr);
  engine.typeText("late");  // no one to receive it
  engine.step();
}

TEST(EngineUtf8, LastCharacterLength) {
  EXPECT_EQ(lastUtf8CharLength(""), 0u);
  EXPECT_EQ(lastUtf8CharLength("ab"), 1u);
  EXPECT_EQ(lastUtf8CharLength("a中"), 3u);
  EXPECT_EQ(lastUtf8CharLength("\xf0\x9f\x98\x80"), 4u);
  EXPECT_EQ(lastUtf8CharLength("\xe4\xb8"), 1u);  // cut short: one byte at a time
  // Only continuation bytes and no lead byte: the count falls back to 1, so a delete always makes
  // progress on malformed text.
  EXPECT_EQ(lastUtf8CharLength("\x80\x80\x80\x80\x80"), 1u);
}

}  // namespace
}  // namespace eng::test

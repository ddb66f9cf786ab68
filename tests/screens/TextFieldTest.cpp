// The text input field: byte limits, masking, the cursor after the rendered
// text, taps opening and closing the keyboard, and the keyboard notices.
#include "tests/screens/AppScreenFixture.h"

#include "engine/Actions.h"
#include "engine/Keyboard.h"
#include "engine/Sprite.h"
#include "widgets/CMTextField.h"

namespace screentest {
namespace {

// Counts the keyboard notices that reach a screen.
class NoticeLayer : public eng::Layer {
 public:
  ENG_CREATE_FUNC(NoticeLayer)
  void keyboardWillShow(const eng::KeyboardNotice&) override { ++m_nShow; }
  void keyboardWillHide(const eng::KeyboardNotice&) override { ++m_nHide; }
  int m_nShow = 0;
  int m_nHide = 0;
};

class TextFieldTest : public AppScreenTest {
 protected:
  // A field like the account login's: Helvetica 40, box 344 x 47, anchor
  // (0, 0) at (150, 500), touch box the size of the field.
  CMTextField* AddField(int limit = 32, bool psw = false) {
    CMTextField* field = CMTextField::textFieldWithPlaceHolder("", "Helvetica", 40, {344, 47});
    EXPECT_NE(field, nullptr);
    field->setAnchorPoint({0, 0});
    field->setPosition(150, 500);
    field->setLimitNum(limit);
    field->setIsPsw(psw);
    field->setDesignedSize({344, 47});
    m_pBase->addChild(field);
    return field;
  }
  static eng::Vec2 Inside() { return {200, 520}; }
  eng::Keyboard* Keys() { return Director()->getKeyboard(); }
  void Open(CMTextField* field) {
    Tap(Inside());
    ASSERT_EQ(Keys()->attachedClient(), field);
  }
  void Type(const std::string& text) { m_Engine.typeText(text); }
  void Backspace() { m_Engine.backspace(); }
  static float CursorX(CMTextField* field) { return field->GetCursor()->getPositionX(); }
};

TEST_F(TextFieldTest, InsertionsStayOnlyWhenTheWholeTextFitsTheLimit) {
  struct Case {
    const char* stored;
    int limit;
    const char* typed;
    const char* after;
  } cases[] = {
      {"abcdefghijk", 12, "l", "abcdefghijkl"},
      {"abcdefghijk", 12, "\xe4\xb8\xad", "abcdefghijk"},          // 3 bytes would make 14
      {"abcdefghi", 12, "\xe4\xb8\xad", "abcdefghi\xe4\xb8\xad"},   // exactly 12
      {"ab", 4, "cde", "ab"},                                       // never cut to fit
      {"abcd", 4, "e", "abcd"},                                     // already full
      {"", 15, "Role", "Role"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored + std::string(" + ") + c.typed);
    CMTextField* field = AddField(c.limit);
    field->setInpuntText(c.stored);
    Open(field);
    Type(c.typed);
    EXPECT_EQ(field->getString(), c.after);
    EXPECT_EQ(field->getDisplayedString(), c.after);
    field->closeIME();
    field->removeFromParent();
  }
}

TEST_F(TextFieldTest, PasswordFieldShowsOneStarPerByteAndReturnsTheTypedText) {
  CMTextField* field = AddField(10, true);
  Open(field);
  Type("p");
  Type("w");
  EXPECT_EQ(field->getDisplayedString(), "**");
  EXPECT_EQ(field->getString(), "pw");

  CMTextField* wide = AddField(10, true);
  wide->setPosition(150, 300);
  wide->setInpuntText("\xe5\xaf\x86");
  EXPECT_EQ(wide->getDisplayedString(), "***");
  EXPECT_EQ(wide->getString(), "\xe5\xaf\x86");

  // A delete takes the last shown character: one star, one byte.
  Backspace();
  EXPECT_EQ(field->getString(), "p");
  EXPECT_EQ(field->getDisplayedString(), "*");
}

TEST_F(TextFieldTest, BackspaceInAMaskedFieldRemovesOneWholeCharacter) {
  // The mask shows one star per byte, so the platform asks for one byte;
  // the field takes the whole last character of what was typed.
  CMTextField* field = AddField(12, true);
  Open(field);
  Type("a");
  Type("\xe5\xaf\x86");  // 3 bytes
  Type("\xc3\xa9");      // 2 bytes
  ASSERT_EQ(field->getDisplayedString(), "******");
  Backspace();
  EXPECT_EQ(field->getString(), "a\xe5\xaf\x86");
  EXPECT_EQ(field->getDisplayedString(), "****");
  Backspace();
  EXPECT_EQ(field->getString(), "a");
  EXPECT_EQ(field->getDisplayedString(), "*");
}

TEST_F(TextFieldTest, DeletingNeverWritesAPasswordToTheLog) {
  CMTextField* field = AddField(10, true);
  Open(field);
  Type("secret");
  m_Engine.clearLog();
  Backspace();
  EXPECT_EQ(field->getString(), "secre");
  EXPECT_FALSE(m_Engine.logged("secre"));

  // Deleting from an empty field does nothing.
  field->setInpuntText("");
  Backspace();
  EXPECT_EQ(field->getString(), "");
  EXPECT_EQ(field->getDisplayedString(), "");
}

TEST_F(TextFieldTest, CursorStandsAfterTheRenderedText) {
  CMTextField* field = AddField();
  eng::Sprite* cursor = field->GetCursor();
  ASSERT_NE(cursor, nullptr);
  EXPECT_TRUE(cursor->isWhitePixel());
  EXPECT_FALSE(cursor->isVisible());
  // As high as a one-letter label of the font (metric: 1.25 x 40), 4 wide;
  // the line height is capped at 30.
  EXPECT_FLOAT_EQ(cursor->getScaleX(), 4);
  EXPECT_FLOAT_EQ(cursor->getScaleY(), 50);
  EXPECT_EQ(field->GetLineHeight(), 30);

  Open(field);
  EXPECT_EQ(cursor->getPosition(), eng::Vec2(2, 0));  // half its width
  Type("ab");
  // The metric renderer draws an ASCII letter 0.5 x size wide.
  EXPECT_FLOAT_EQ(CursorX(field), 40);
  EXPECT_FLOAT_EQ(CursorX(field), Director()->renderedTextExtent().width);
  Type("\xe4\xb8\xad");
  EXPECT_FLOAT_EQ(CursorX(field), 80);
  // A refused insertion keeps the cursor where the text ends, whatever
  // another label rendered in between.
  field->setLimitNum(5);
  eng::Label::create("a much longer label", "Helvetica", 40);
  Type("\xe4\xb8\xad");
  EXPECT_FLOAT_EQ(CursorX(field), 80);
  Backspace();
  EXPECT_FLOAT_EQ(CursorX(field), 40);
  Backspace();
  Backspace();
  EXPECT_FLOAT_EQ(CursorX(field), 0);

  // Prefilled: right after the text; cleared, the next key puts it after
  // the new character.
  field->setInpuntText("abcd");
  EXPECT_FLOAT_EQ(CursorX(field), 80);
  field->setInpuntText("");
  EXPECT_EQ(field->getString(), "");
  EXPECT_FLOAT_EQ(CursorX(field), 0);
  Type("x");
  EXPECT_FLOAT_EQ(CursorX(field), 20);

  // A masked field measures its stars.
  CMTextField* psw = AddField(10, true);
  psw->setPosition(150, 300);
  psw->setInpuntText("\xe5\xaf\x86");
  EXPECT_FLOAT_EQ(CursorX(psw), 60);
}

TEST_F(TextFieldTest, TapsInsideOpenAndElsewhereCloseTheKeyboard) {
  CMTextField* field = AddField();
  CMTextField* other = AddField();
  other->setPosition(150, 700);

  Tap(Inside());
  EXPECT_EQ(Keys()->attachedClient(), field);
  EXPECT_TRUE(field->getAction());
  EXPECT_FALSE(other->getAction());
  // The blink: hidden for the first half of each 1.25 s, shown for the second.
  EXPECT_EQ(field->GetCursor()->getNumberOfRunningActions(), 1u);
  StepFor(0.8f);
  EXPECT_TRUE(field->GetCursor()->isVisible());
  StepFor(0.6f);
  EXPECT_FALSE(field->GetCursor()->isVisible());

  // A button of the same screen swallows its touch: the keyboard stays.
  Tap(WorldOf(m_pBaseItem) + eng::Vec2(10, 10));
  EXPECT_EQ(m_nBaseTaps, 1);
  EXPECT_EQ(Keys()->attachedClient(), field);

  // Empty background closes it, and stops the blink.
  Tap({600, 900});
  EXPECT_EQ(Keys()->attachedClient(), nullptr);
  EXPECT_FALSE(field->getAction());
  EXPECT_FALSE(field->GetCursor()->isVisible());
  EXPECT_EQ(field->GetCursor()->getNumberOfRunningActions(), 0u);

  // A drag of 21 points ending inside is no tap; 20 points is.
  Touch(eng::TouchPhase::Began, Inside() - eng::Vec2(21, 0));
  Touch(eng::TouchPhase::Moved, Inside());
  Touch(eng::TouchPhase::Ended, Inside());
  EXPECT_EQ(Keys()->attachedClient(), nullptr);
  Touch(eng::TouchPhase::Began, Inside() - eng::Vec2(20, 20));
  Touch(eng::TouchPhase::Ended, Inside());
  EXPECT_EQ(Keys()->attachedClient(), field);

  // Tapping the other field moves the keyboard there.
  Tap({200, 720});
  EXPECT_EQ(Keys()->attachedClient(), other);
  EXPECT_FALSE(field->getAction());
  EXPECT_TRUE(other->getAction());
}

TEST_F(TextFieldTest, HitTestHonoursTheAnchorAndTheDesignedRect) {
  CMTextField* centred = AddField();
  centred->setAnchorPoint({0.5f, 0.5f});
  centred->setPosition(320, 480);
  Tap({320 - 170, 480 - 20});
  EXPECT_TRUE(centred->getAction());
  Tap({320 + 180, 480});
  EXPECT_FALSE(centred->getAction());

  // Without a designed size, the designed rect in screen coordinates.
  CMTextField* words = CMTextField::textFieldWithPlaceHolder("", "Helvetica", 32, {370, 130});
  words->setAnchorPoint({0, 0});
  words->SetMutiLine(true);
  words->setDesignedRect(eng::Rect(30, 162, 360, 122));
  m_pBase->addChild(words);
  Tap({35, 280});
  EXPECT_TRUE(words->getAction());
  Tap({395, 280});
  EXPECT_FALSE(words->getAction());
}

TEST_F(TextFieldTest, EnterClosesTheKeyboardAndLeavesTheText) {
  CMTextField* field = AddField();
  Open(field);
  Type("abc");
  Type("\n");
  EXPECT_EQ(field->getString(), "abc");
  EXPECT_EQ(Keys()->attachedClient(), nullptr);
  EXPECT_FALSE(field->getAction());
  EXPECT_FALSE(field->GetCursor()->isVisible());
}

TEST_F(TextFieldTest, KeyboardNoticesFollowTheTaps) {
  NoticeLayer* screen = NoticeLayer::create();
  screen->setKeyboardNoticesEnabled(true);
  m_pBase->addChild(screen);
  CMTextField* field = AddField();
  Tap(Inside());
  EXPECT_EQ(screen->m_nShow, 1);
  EXPECT_EQ(screen->m_nHide, 0);
  // The flag is up by the time the notice arrives.
  EXPECT_TRUE(field->getAction());
  Tap({600, 900});
  EXPECT_EQ(screen->m_nHide, 1);
  // A second tap outside: nothing is attached, no notice.
  Tap({600, 900});
  EXPECT_EQ(screen->m_nHide, 1);
}

TEST_F(TextFieldTest, MultiLineKeepsItsTopEdgeAndNeverShowsTheCursor) {
  CMTextField* words = CMTextField::textFieldWithPlaceHolder("", "Helvetica", 32, {370, 130});
  words->setAnchorPoint({0, 0});
  words->setPositionX(30);
  words->SetMutiLine(true);
  words->setLimitNum(60);
  words->setDesignedRect(eng::Rect(30, 162, 360, 122));
  words->SetBeginY(284);
  EXPECT_FLOAT_EQ(words->getPositionY(), 284 - words->GetLineHeight());
  m_pBase->addChild(words);

  Tap({100, 200});
  EXPECT_TRUE(words->getAction());
  EXPECT_FALSE(words->GetCursor()->isVisible());
  Type("last words");
  EXPECT_EQ(words->getString(), "last words");
  EXPECT_FLOAT_EQ(words->getPositionY() + words->getContentSize().height, 284);
  EXPECT_FALSE(words->GetCursor()->isVisible());
  Backspace();
  EXPECT_EQ(words->getString(), "last word");
  EXPECT_FLOAT_EQ(words->getPositionY() + words->getContentSize().height, 284);
  words->setInpuntText("");
  EXPECT_EQ(words->getDisplayedString(), "");
}

TEST_F(TextFieldTest, NumberFieldAcceptsLetters) {
  CMTextField* code = AddField(12);
  code->SetType(INPUT_TYPE_NUMBER);
  Open(code);
  Type("ab12");
  EXPECT_EQ(code->getString(), "ab12");
}

TEST_F(TextFieldTest, LeavingTheScreenReleasesKeyboardAndTouches) {
  CMTextField* field = AddField();
  Open(field);
  auto* touches = Director()->getTouchDispatcher();
  EXPECT_TRUE(touches->isRegistered(field));
  field->retain();
  field->removeFromParent();
  EXPECT_EQ(Keys()->attachedClient(), nullptr);
  EXPECT_FALSE(touches->isRegistered(field));
  field->release();
}

}  // namespace
}  // namespace screentest

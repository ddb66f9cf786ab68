#include "widgets/CMTextField.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Utf8.h"
#include "services/AppServices.h"

CMTextField* CMTextField::textFieldWithPlaceHolder(const std::string& placeholder,
                                                   const std::string& fontName, float fontSize,
                                                   eng::Size box) {
  auto* field = new CMTextField();
  if (!field->InitField(placeholder, fontName, fontSize, box)) {
    delete field;
    return nullptr;
  }
  field->autorelease();
  return field;
}

CMTextField::CMTextField()
    : m_BeginPos(-1, -1),
      m_pCursor(nullptr),
      m_bPsw(false),
      m_nLimitNum(kDefaultLimit),
      m_bAction(false),
      m_nBeginY(-1),
      m_nTextLen(0),
      m_nLineHeight(0),
      m_bMutiLine(false),
      m_nInputType(INPUT_TYPE_TEXT) {}

CMTextField::~CMTextField() = default;

bool CMTextField::InitField(const std::string& placeholder, const std::string& fontName,
                            float fontSize, eng::Size box) {
  if (!initWithPlaceHolder(placeholder, fontName, fontSize, box, eng::TextAlign::Left)) return false;
  // The cursor is as high as one letter of this font.
  const eng::Label* probe = eng::Label::create("a", fontName, fontSize);
  const float height = probe ? probe->getContentSize().height : fontSize;
  m_nLineHeight = std::min(static_cast<int>(height), kMaxLineHeight);

  m_pCursor = eng::Sprite::createWhitePixel();
  m_pCursor->setAnchorPoint(eng::Vec2(0, 0));
  m_pCursor->setScaleX(kCursorWidth);
  m_pCursor->setScaleY(height);
  m_pCursor->setPosition(0, 0);
  m_pCursor->setVisible(false);
  addChild(m_pCursor);
  return true;
}

void CMTextField::onEnter() {
  eng::EditableLabel::onEnter();
  // After every menu and layer with a smaller number; the field sees every
  // touch that nothing before it swallowed, and lets it go on.
  eng::Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
  setDelegate(this);
}

void CMTextField::onExit() {
  detachWithIME();
  eng::Director::instance()->getTouchDispatcher()->removeDelegate(this);
  eng::EditableLabel::onExit();
}

void CMTextField::setColor(const eng::Color3B& color) {
  eng::EditableLabel::setColor(color);
  if (m_pCursor) m_pCursor->setColor(color);
}

std::string CMTextField::DisplayText() const {
  return m_bPsw ? std::string(m_strText.size(), '*') : m_strText;
}

float CMTextField::ShowStored() {
  const std::string shown = DisplayText();
  // The renderer reports the extent of what it draws; when the shown text
  // does not change nothing is drawn, and the label's own last extent holds.
  eng::RenderedTextExtent& extent = eng::Director::instance()->renderedTextExtent();
  const bool changed = shown != getDisplayedString();
  eng::EditableLabel::setString(shown);
  return changed ? extent.width : getTextSize().width;
}

void CMTextField::PlaceMultiLine() { setPositionY(static_cast<float>(m_nBeginY) - getContentSize().height); }

void CMTextField::SetCursorX(float x) {
  if (m_pCursor) m_pCursor->setPositionX(x);
}

void CMTextField::SetBeginY(int y) {
  m_nBeginY = y;
  setPositionY(static_cast<float>(y - m_nLineHeight));
}

void CMTextField::setInpuntText(const std::string& text) {
  m_strText = text;
  m_nTextLen = static_cast<int>(m_strText.size());
  if (m_bMutiLine) {
    eng::EditableLabel::setString(m_strText);
    PlaceMultiLine();
    return;
  }
  // Right after the shown text (a boxed label's content width is its box).
  SetCursorX(ShowStored());
}

void CMTextField::openIME() {
  // Set before attaching: keyboard notices read it to tell the fields apart.
  m_bAction = true;
  attachWithIME();
  if (m_bMutiLine || !m_pCursor) return;
  m_pCursor->setVisible(true);
  m_pCursor->stopAllActions();
  m_pCursor->runAction(eng::RepeatForever::create(eng::Blink::create(kBlinkTime, 1)));
}

void CMTextField::closeIME() {
  m_bAction = false;
  detachWithIME();
  if (m_bMutiLine || !m_pCursor) return;
  m_pCursor->setVisible(false);
  m_pCursor->stopAllActions();
}

bool CMTextField::isInTextField(const eng::Touch* touch) const {
  if (!touch) return false;
  if (m_DesignedSize.width != 0) {
    const eng::Vec2 p = convertTouchToNodeSpaceAR(touch);
    const eng::Vec2 anchor = getAnchorPoint();
    const eng::Rect box(-m_DesignedSize.width * anchor.x, -m_DesignedSize.height * anchor.y,
                        m_DesignedSize.width, m_DesignedSize.height);
    return box.containsPoint(p);
  }
  // The designed rect is in the parent's space (the screen's, while the
  // screen stands at (0, 0)), so it follows a screen lifted for the keyboard.
  const eng::Vec2 p = getParent() ? getParent()->convertTouchToNodeSpace(touch) : touch->getLocation();
  return m_DesignedRect.containsPoint(p);
}

bool CMTextField::onTextFieldAttachWithIME(eng::EditableLabel*) {
  if (m_strText.empty() && m_pCursor) m_pCursor->setPosition(kCursorWidth / 2, 0);
  return false;
}

bool CMTextField::onTextFieldDetachWithIME(eng::EditableLabel*) { return false; }

bool CMTextField::onTextFieldInsertText(eng::EditableLabel*, const char* text, int len) {
  if (!text || len <= 0) return true;
  const std::string typed(text, static_cast<size_t>(len));
  if (typed == "\n") {
    closeIME();
    return true;
  }
  if (m_nInputType == INPUT_TYPE_NUMBER &&
      !Services().IsNumber(typed.c_str(), static_cast<int>(typed.size()))) {
    ShowStored();
    return true;
  }
  // An insertion stays only if the whole of it fits; it is never cut.
  if (m_nTextLen < m_nLimitNum && m_strText.size() + typed.size() <= static_cast<size_t>(m_nLimitNum)) {
    m_strText += typed;
    m_nTextLen = static_cast<int>(m_strText.size());
  }
  const float width = ShowStored();
  if (m_bMutiLine) PlaceMultiLine();
  SetCursorX(width);
  return true;
}

bool CMTextField::onTextFieldDeleteBackward(eng::EditableLabel*, const char*, int len) {
  if (m_nTextLen == 0 || m_strText.empty()) return false;
  // One whole character of the stored text: a masked field shows one "*" per
  // byte, so the platform's length would take one byte of it.
  (void)len;
  m_strText.resize(m_strText.size() - eng::lastUtf8CharLength(m_strText));
  m_nTextLen = static_cast<int>(m_strText.size());
  const float width = ShowStored();
  // Only what the field shows: a password field logs its mask.
  eng::LogVerbose("%s", DisplayText().c_str());
  if (m_bMutiLine)
    PlaceMultiLine();
  else
    SetCursorX(m_strText.empty() ? 0 : width);
  return true;
}

bool CMTextField::onTouchBegan(eng::Touch* touch) {
  m_BeginPos = touch->getLocation();
  return true;
}

void CMTextField::onTouchEnded(eng::Touch* touch) {
  const eng::Vec2 end = touch->getLocation();
  const bool tap = std::abs(static_cast<int>(end.x) - static_cast<int>(m_BeginPos.x)) <= kTapSlop &&
                   std::abs(static_cast<int>(end.y) - static_cast<int>(m_BeginPos.y)) <= kTapSlop;
  if (!tap) {
    m_BeginPos = eng::Vec2(-1, -1);
    return;
  }
  if (isInTextField(touch))
    openIME();
  else
    closeIME();
}

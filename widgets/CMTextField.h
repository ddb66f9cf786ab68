#pragma once
// The text input field of every screen: an editable label that keeps the
// typed text itself, holds it to a byte limit, can mask it for passwords,
// shows a blinking cursor after the text and opens or closes the keyboard
// on a tap inside or outside its touch box. It is its own label delegate.
#include <string>

#include "engine/EditableLabel.h"
#include "engine/Geometry.h"
#include "engine/TouchDispatcher.h"

namespace eng {
class Sprite;
}  // namespace eng

enum INPUT_TYPE {
  INPUT_TYPE_TEXT = 0,
  INPUT_TYPE_NUMBER = 1,
};

class CMTextField : public eng::EditableLabel,
                    public eng::EditableLabelDelegate,
                    public eng::TouchDelegate {
 public:
  static constexpr int kTouchPriority = 1;
  static constexpr int kDefaultLimit = 30;
  // A release within this many whole points of the press is a tap.
  static constexpr int kTapSlop = 20;
  static constexpr float kCursorWidth = 4;
  static constexpr int kMaxLineHeight = 30;
  static constexpr float kBlinkTime = 1.25f;

  // Null when the label cannot be initialised.
  static CMTextField* textFieldWithPlaceHolder(const std::string& placeholder,
                                               const std::string& fontName, float fontSize,
                                               eng::Size box);

  CMTextField();
  ~CMTextField() override;

  void onEnter() override;
  void onExit() override;
  // Colours the text and the cursor.
  void setColor(const eng::Color3B& color) override;
  bool init() override { return true; }
  // The typed text, never the mask.
  const std::string& getString() const override { return m_strText; }

  // Replaces the stored text (prefill or clear).
  void setInpuntText(const std::string& text);
  void setLimitNum(int limit) { m_nLimitNum = limit; }
  int getLimitNum() const { return m_nLimitNum; }
  void setIsPsw(bool psw) { m_bPsw = psw; }
  bool getIsPsw() const { return m_bPsw; }
  void SetType(INPUT_TYPE type) { m_nInputType = type; }
  INPUT_TYPE GetType() const { return m_nInputType; }
  void SetMutiLine(bool multi) { m_bMutiLine = multi; }
  bool GetMutiLine() const { return m_bMutiLine; }
  // Multi-line: the top edge stays at y while the text grows downward.
  void SetBeginY(int y);
  void setDesignedSize(eng::Size size) { m_DesignedSize = size; }
  void setDesignedRect(eng::Rect rect) { m_DesignedRect = rect; }
  // True while this field holds the keyboard.
  bool getAction() const { return m_bAction; }

  void openIME();
  void closeIME();
  // The keyboard focus left the field: closed as a tap elsewhere would.
  void leaveFocus() override { closeIME(); }
  bool isInTextField(const eng::Touch* touch) const;

  // EditableLabelDelegate
  bool onTextFieldAttachWithIME(eng::EditableLabel* sender) override;
  bool onTextFieldDetachWithIME(eng::EditableLabel* sender) override;
  bool onTextFieldInsertText(eng::EditableLabel* sender, const char* text, int len) override;
  bool onTextFieldDeleteBackward(eng::EditableLabel* sender, const char* deleted, int len) override;

  // TouchDelegate
  bool onTouchBegan(eng::Touch* touch) override;
  void onTouchEnded(eng::Touch* touch) override;

  eng::Sprite* GetCursor() const { return m_pCursor; }
  int GetLineHeight() const { return m_nLineHeight; }

 private:
  bool InitField(const std::string& placeholder, const std::string& fontName, float fontSize,
                 eng::Size box);
  // The stored text, or its mask.
  std::string DisplayText() const;
  // Shows the stored text (or mask); the width the renderer reported for it.
  float ShowStored();
  // Multi-line: keeps the top edge at begin y.
  void PlaceMultiLine();
  void SetCursorX(float x);

  eng::Vec2 m_BeginPos;
  eng::Sprite* m_pCursor;
  bool m_bPsw;
  int m_nLimitNum;
  bool m_bAction;
  int m_nBeginY;
  int m_nTextLen;
  int m_nLineHeight;
  bool m_bMutiLine;
  INPUT_TYPE m_nInputType;
  eng::Size m_DesignedSize;
  eng::Rect m_DesignedRect;
  std::string m_strText;
};

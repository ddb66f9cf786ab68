#pragma once
// A label that can be the keyboard's client. It shows its input text, or
// the placeholder while the input is empty. The delegate hears of attach,
// detach, insert and delete first; returning true from one of them refuses
// (attach / detach) or handles (insert / delete) it, and the label itself
// then does nothing.
#include <string>
#include <string_view>

#include "engine/Keyboard.h"
#include "engine/Label.h"
#include "engine/Utf8.h"

namespace eng {

class EditableLabel;

class EditableLabelDelegate {
 public:
  virtual ~EditableLabelDelegate() = default;
  // true: refuse to attach.
  virtual bool onTextFieldAttachWithIME(EditableLabel*) { return false; }
  // true: refuse to detach.
  virtual bool onTextFieldDetachWithIME(EditableLabel*) { return false; }
  // true: handled, the label appends nothing. `text` is not null-terminated
  // beyond `len`.
  virtual bool onTextFieldInsertText(EditableLabel*, const char* text, int len) {
    (void)text, (void)len;
    return false;
  }
  // `deleted` points at the last UTF-8 character of the input text, `len`
  // its byte length. true: handled, the label deletes nothing.
  virtual bool onTextFieldDeleteBackward(EditableLabel*, const char* deleted, int len) {
    (void)deleted, (void)len;
    return false;
  }
};

class EditableLabel : public Label, public KeyboardClient {
 public:
  static EditableLabel* create(const std::string& placeholder, const std::string& font,
                               float fontSize);
  static EditableLabel* create(const std::string& placeholder, const std::string& font,
                               float fontSize, Size box, TextAlign align = TextAlign::Left);
  bool initWithPlaceHolder(const std::string& placeholder, const std::string& font,
                           float fontSize, Size box = {}, TextAlign align = TextAlign::Left);
  ~EditableLabel() override;

  // Opens the keyboard for this label (will-show goes out on every attach).
  virtual bool attachWithIME();
  // Closes it; nothing happens when this label is not the attached one.
  virtual bool detachWithIME();
  bool isAttachedWithIME() const;
  // The keyboard focus moved elsewhere: closes the keyboard by default.
  virtual void leaveFocus() { detachWithIME(); }

  void setDelegate(EditableLabelDelegate* delegate) { delegate_ = delegate; }
  EditableLabelDelegate* getDelegate() const { return delegate_; }

  void setPlaceHolder(const std::string& text);
  const std::string& getPlaceHolder() const { return placeholder_; }

  // The input text.
  void setString(const std::string& text) override;
  const std::string& getString() const override { return input_; }
  const std::string& getInputText() const { return input_; }

  // KeyboardClient
  bool canAttachWithIME() override;
  bool canDetachWithIME() override;
  // Text up to a "\n" goes in as one insert; a "\n" is offered to the
  // delegate and, unhandled, detaches the keyboard.
  void insertText(std::string_view text) override;
  void deleteBackward() override;

  void onExit() override;

 private:
  EditableLabelDelegate* delegate_ = nullptr;
  std::string placeholder_;
  std::string input_;
};

}  // namespace eng

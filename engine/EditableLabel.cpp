/*
 * Lets a label act as the text field behind the director's keyboard: the keyboard calls in with
 * typed text and deletions, and the label edits its input and redraws. What is shown follows from
 * two strings, the input and the placeholder that stands in while the input is empty. An edit
 * passes from the keyboard to the delegate, if one is set, and then to setString unless the
 * delegate handled it. Whether the label is attached is not stored here but read from the
 * keyboard's current client.
 */
#include "engine/EditableLabel.h"

#include "engine/Director.h"

namespace eng {

EditableLabel* EditableLabel::create(const std::string& placeholder, const std::string& font,
                                     float fontSize) {
  return create(placeholder, font, fontSize, Size(), TextAlign::Left);
}

EditableLabel* EditableLabel::create(const std::string& placeholder, const std::string& font,
                                     float fontSize, Size box, TextAlign align) {
  auto* label = new EditableLabel();
  // A failed init deletes the label directly, because it has not been handed to autorelease yet.
  if (!label->initWithPlaceHolder(placeholder, font, fontSize, box, align)) {
    delete label;
    return nullptr;
  }
  label->autorelease();
  return label;
}

bool EditableLabel::initWithPlaceHolder(const std::string& placeholder, const std::string& font,
                                        float fontSize, Size box, TextAlign align) {
  placeholder_ = placeholder;
  input_.clear();
  return initWithString(placeholder, font, fontSize, box, align);
}

EditableLabel::~EditableLabel() = default;

bool EditableLabel::attachWithIME() { return Director::instance()->getKeyboard()->attach(this); }

bool EditableLabel::detachWithIME() { return Director::instance()->getKeyboard()->detach(this); }

bool EditableLabel::isAttachedWithIME() const {
  return Director::instance()->getKeyboard()->attachedClient() == this;
}

void EditableLabel::setPlaceHolder(const std::string& text) {
  placeholder_ = text;
  if (input_.empty()) showText(placeholder_);
}

void EditableLabel::setString(const std::string& text) {
  input_ = text;
  showText(input_.empty() ? placeholder_ : input_);
}

bool EditableLabel::canAttachWithIME() {
  return !(delegate_ && delegate_->onTextFieldAttachWithIME(this));
}

bool EditableLabel::canDetachWithIME() {
  return !(delegate_ && delegate_->onTextFieldDetachWithIME(this));
}

void EditableLabel::insertText(std::string_view text) {
  // A delegate callback may drop the last reference to this label while the code below still uses
  // its members, so one is held until return.
  RefPtr<EditableLabel> keep(this);
  const size_t newline = text.find('\n');
  // With no newline, find gives npos and substr takes the whole text. "ab\n" gives the part "ab"
  // and then the Enter step; a lone "\n" gives an empty part and goes straight to Enter.
  const std::string part(text.substr(0, newline));
  if (!part.empty()) {
    const bool handled =
        delegate_ && delegate_->onTextFieldInsertText(this, part.c_str(), static_cast<int>(part.size()));
    if (!handled) setString(input_ + part);
  }
  if (newline == std::string_view::npos) return;
  // Enter / Done: offered to the delegate; unhandled, it closes the keyboard.
  if (delegate_ && delegate_->onTextFieldInsertText(this, "\n", 1)) return;
  detachWithIME();
}

void EditableLabel::deleteBackward() {
  if (input_.empty()) return;
  RefPtr<EditableLabel> keep(this);
  // Counted in bytes, so a multi-byte character goes in one step: for "aé", 3 bytes long, len is 2
  // and 1 byte is kept.
  const size_t len = lastUtf8CharLength(input_);
  const std::string deleted = input_.substr(input_.size() - len);
  if (delegate_ &&
      delegate_->onTextFieldDeleteBackward(this, deleted.c_str(), static_cast<int>(len)))
    return;
  setString(input_.substr(0, input_.size() - len));
}

void EditableLabel::onExit() {
  // A label leaving the screen lets the keyboard go.
  if (isAttachedWithIME()) detachWithIME();
  Label::onExit();
}

}  // namespace eng

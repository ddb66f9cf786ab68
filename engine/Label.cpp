/*
 * Keeps a label's text, font, size and box, and measures again whenever one of them changes. The
 * setters compare with the stored value, store the new one and call render(), which asks the
 * director's text renderer for the size and sets the node's content size. draw() measures nothing:
 * it copies the fields into a LabelDraw for the renderer.
 */
#include "engine/Label.h"

#include "engine/Director.h"
#include "engine/TextRenderer.h"

namespace eng {

Label* Label::create(const std::string& text, const std::string& font, float fontSize) {
  return create(text, font, fontSize, Size(), TextAlign::Left);
}

Label* Label::create(const std::string& text, const std::string& font, float fontSize, Size box,
                     TextAlign align) {
  auto* label = new Label();
  if (!label->initWithString(text, font, fontSize, box, align)) {
    delete label;
    return nullptr;
  }
  label->autorelease();
  return label;
}

bool Label::initWithString(const std::string& text, const std::string& font, float fontSize,
                           Size box, TextAlign align) {
  setAnchorPoint({0.5f, 0.5f});
  // Assigned directly rather than through the setters, so creation measures once instead of once
  // per field.
  text_ = text;
  font_ = font;
  fontSize_ = fontSize;
  box_ = box;
  align_ = align;
  render();
  return true;
}

void Label::setString(const std::string& text) { showText(text); }

void Label::showText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  render();
}

void Label::setFontName(const std::string& font) {
  if (font == font_) return;
  font_ = font;
  render();
}

void Label::setFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  render();
}

void Label::setBoxSize(Size box) {
  if (box == box_) return;
  box_ = box;
  render();
}

// Needs no render(): neither colours nor outline are passed to measure(), so the content size does
// not grow with the outline.
void Label::setStroke(const Color3B& textColor, const Color3B& outlineColor, float width) {
  setColor(textColor);
  stroke_ = true;
  strokeColor_ = outlineColor;
  strokeWidth_ = width;
}

void Label::render() {
  Director* d = Director::instance();
  textSize_ = d->getTextRenderer()->measure({text_, font_, fontSize_, box_});
  // One extent shared through the director, overwritten by each label that renders. With a box of
  // 200 x 0 and text measured at 180 x 48, the extent becomes 180 x 48 and the content size 200 x
  // 48.
  RenderedTextExtent& extent = d->renderedTextExtent();
  extent.height = textSize_.height;
  extent.width = textSize_.width;
  if (hasBox())
    setContentSize({box_.width, box_.height > 0 ? box_.height : textSize_.height});
  else
    setContentSize(textSize_);
}

void Label::draw(Renderer& renderer, const AffineTransform& toWorld) {
  if (text_.empty() || getOpacity() == 0) return;
  LabelDraw draw;
  draw.placement = placement(toWorld);
  draw.text = text_;
  draw.font = font_;
  draw.fontSize = fontSize_;
  draw.box = box_;
  draw.align = align_;
  draw.color = getColor();
  draw.stroke = stroke_;
  draw.strokeColor = strokeColor_;
  draw.strokeWidth = strokeWidth_;
  draw.opacity = getOpacity();
  renderer.drawLabel(draw);
}

}  // namespace eng

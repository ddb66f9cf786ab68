#pragma once
// A text label. Without a box its content size is the measured text; with a
// box (w x h) the text wraps inside it, aligned left or centred, top
// aligned, and the content size is the box. Each render (at creation, and
// whenever the text, font or size changes) asks the director's text renderer
// and writes the rendered-text extent; setting the same text again renders
// nothing.
#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace eng {

class Label : public Node {
 public:
  static Label* create(const std::string& text, const std::string& font, float fontSize);
  static Label* create(const std::string& text, const std::string& font, float fontSize,
                       Size box, TextAlign align = TextAlign::Left);
  bool init() override { return true; }
  bool initWithString(const std::string& text, const std::string& font, float fontSize,
                      Size box = {}, TextAlign align = TextAlign::Left);

  virtual void setString(const std::string& text);
  virtual const std::string& getString() const { return text_; }
  // What the label shows, whatever a subclass reports from getString.
  const std::string& getDisplayedString() const { return text_; }

  void setFontName(const std::string& font);
  const std::string& getFontName() const { return font_; }
  void setFontSize(float size);
  float getFontSize() const { return fontSize_; }
  // (0,0) removes the box.
  void setBoxSize(Size box);
  Size getBoxSize() const { return box_; }
  bool hasBox() const { return box_.width > 0 || box_.height > 0; }
  void setHorizontalAlignment(TextAlign align) { align_ = align; }
  TextAlign getHorizontalAlignment() const { return align_; }
  // Size of the text itself from the last render (not the box).
  Size getTextSize() const { return textSize_; }

  // Outline: the first colour becomes the text colour, the second the outline.
  void setStroke(const Color3B& textColor, const Color3B& outlineColor, float width = 2);
  void disableStroke() { stroke_ = false; }
  bool hasStroke() const { return stroke_; }
  const Color3B& getStrokeColor() const { return strokeColor_; }
  float getStrokeWidth() const { return strokeWidth_; }

  void draw(Renderer& renderer, const AffineTransform& toWorld) override;

 protected:
  // Replaces the shown text and renders it (for subclasses that keep their
  // own text apart from what is shown).
  void showText(const std::string& text);

 private:
  void render();

  std::string text_;
  std::string font_;
  float fontSize_ = 0;
  Size box_;
  TextAlign align_ = TextAlign::Left;
  Size textSize_;
  bool stroke_ = false;
  Color3B strokeColor_ = kBlack;
  float strokeWidth_ = 0;
};

}  // namespace eng

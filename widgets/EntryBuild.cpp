/*
 * Builds and places the pieces of form screens, and slides a layer to make room for the keyboard.
 * The builders return null when the sprite, field or item they need is null, so a caller can test
 * the result once. FormPanel builds on SpriteCentredX, and its strip, boxes and title are children
 * of the panel.
 */
#include "widgets/EntryBuild.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "widgets/CMTextField.h"
#include "widgets/UiBuild.h"

namespace EntryBuild {

CMTextField* FieldAt(eng::Node* parent, float fontSize, eng::Size box, int limit, float x, float y,
                     bool password) {
  CMTextField* field = CMTextField::textFieldWithPlaceHolder("", kFontHelvetica, fontSize, box);
  if (!field) return nullptr;
  field->setAnchorPoint(eng::Vec2(0, 0));
  field->setLimitNum(limit);
  field->setIsPsw(password);
  field->setDesignedSize(box);
  field->setPosition(x, y);
  // Without a parent the field comes back unattached, for the caller to add.
  if (parent) parent->addChild(field);
  return field;
}

eng::Sprite* SpriteCentredX(eng::Node* parent, const char* frame, float y) {
  eng::Sprite* sprite = UiBuild::SpriteAt(parent, frame, 0, y);
  if (!sprite) return nullptr;
  const float w = eng::Director::instance()->getWinSize().width;
  // Uses the drawn width: on a 640 wide screen a 300 wide sprite at scale 2 gets x = 20.
  sprite->setPositionX((w - sprite->getContentSize().width * sprite->getScaleX()) / 2);
  return sprite;
}

eng::Sprite* FormPanel(eng::Node* parent, float y, const char* titleKey, std::initializer_list<float> boxYs) {
  eng::Sprite* panel = SpriteCentredX(parent, "denglu_zhaomi.png", y);
  if (!panel) return nullptr;
  UiBuild::SpriteAt(panel, "denglu_zhaomi_1.png", 30, 500);
  for (float boxY : boxYs) UiBuild::SpriteAt(panel, "denglu_zhaomi_2.png", 150, boxY);
  UiBuild::LabelAt(panel, UiBuild::Text(titleKey), kFontTitle, 44, panel->getPositionX() + 30, 506);
  return panel;
}

eng::MenuItem* ItemAt(eng::MenuItem* item, float x, float y) {
  if (!item) return nullptr;
  item->setAnchorPoint(eng::Vec2(0, 0));
  item->setPosition(x, y);
  return item;
}

eng::MenuItem* ItemCentredX(eng::MenuItem* item, float x, float y) {
  if (!item) return nullptr;
  // Centre anchor, so a press grows the item around its middle.
  item->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  // Raises the centre by half the drawn height: y 100 and height 80 give a centre at 140.
  item->setPosition(x, y + item->getContentSize().height * item->getScaleY() / 2);
  return item;
}

void SlideTo(eng::Node* layer, float y, float duration) {
  if (!layer) return;
  if (eng::Director::instance()->getKeyboard()->keyboardRect().size.height <= 0) y = 0;
  // Two moves running together would both set the layer's position.
  layer->stopActionByTag(kSlideActionTag);
  eng::Action* move = eng::MoveTo::create(duration, eng::Vec2(0, y));
  move->setTag(kSlideActionTag);
  layer->runAction(move);
}

}  // namespace EntryBuild

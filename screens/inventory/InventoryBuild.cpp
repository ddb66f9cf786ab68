/*
 * Makes the widgets that several inventory screens place alike, and holds their way back to the
 * main screen. Each builder sets anchor and position itself. Rules and ListWindow also add what
 * they make to the parent, while Tab and BackButton only return the item, which the caller must
 * put into its menu.
 */
#include "screens/inventory/InventoryBuild.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "screens/game/MainScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "widgets/ListScrollView.h"
#include "widgets/UiBuild.h"

namespace InventoryBuild {

void Rules(eng::Node* parent) {
  for (float y : {863.f, 75.f}) {
    eng::ColorLayer* rule = eng::ColorLayer::create({183, 129, 51, 255}, kListWidth, 2);
    rule->setAnchorPoint(eng::Vec2(0, 0));
    rule->setPosition(0, y);
    parent->addChild(rule);
  }
}

eng::ImageMenuItem* Tab(const char* key, int tag, float x, eng::MenuCallback callback) {
  const SUiText look{kFontTitle, 40, kCaptionYellow};
  eng::ImageMenuItem* item =
      UiBuild::CaptionButton("bei_1.png", "bei_1.png", "bei_2.png", std::move(callback), UiBuild::Text(key), look);
  item->setAnchorPoint(eng::Vec2(0, 0));
  item->setPosition(x, kTabY);
  // A press handler reads the tag back to learn which tab was chosen, so it must be the value the
  // screen stores.
  item->setTag(tag);
  return item;
}

eng::ImageMenuItem* BackButton(eng::MenuCallback callback) {
  const SUiText look{kFontTitle, 42, kCaptionYellow};
  eng::ImageMenuItem* item = UiBuild::CaptionButton("fanhui_s1.png", "fanhui_s3.png", "", std::move(callback),
                                                     UiBuild::Text("btn_back"), look, 3);
  item->setAnchorPoint(eng::Vec2(1, 0));
  // With the anchor at the right edge, the button grows leftwards from x 640 whatever the width of
  // its image.
  item->setPosition(kListWidth, 0);
  return item;
}

void BackToMain(bool key) {
  AppServices& mng = Services();
  // The back key leaves even while a request waits (its loading layer
  // leaves with the screen); only a tutorial veil holds it.
  if (key && mng.m_pHelpFlagLayer.get()) return;
  Screens().Show<MainScene>();
}

ListScrollView* ListWindow(eng::Node* parent, float y, eng::Node* list, ScrollViewDelegate* delegate) {
  ListScrollView* view = ListScrollView::create();
  view->setAnchorPoint(eng::Vec2(0, 0));
  view->setPosition(0, y);
  view->setViewSize(eng::Size(kListWidth, kListWindow));
  view->setContainer(list);
  // The size is copied at this moment. A list filled or refilled later needs another
  // setContentSize from its owner, or the window scrolls by the old height.
  view->setContentSize(list->getContentSize());
  view->setContentOffset(eng::Vec2(0, 0));
  view->setDirection(kScrollViewDirectionVertical);
  view->setTouchEnabled(true);
  view->setDelegate(delegate);
  parent->addChild(view);
  return view;
}

}  // namespace InventoryBuild

/*
 * Shows the level-up notice as a modal layer in two stages. The panel is made in init, while the
 * ribbon, texts, sound, speech and OK button wait until the entrance has finished. The button's
 * handler removes the layer from its parent, and leaving the stage resets the pointers. Callers go
 * through AddToRunningScene, which hands back a notice already on the running scene before it
 * makes another.
 */
#include "screens/game/LevelUPLayer.h"

#include <cstdio>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "model/PlayerInfo.h"
#include "services/AppServices.h"
#include "widgets/HandMenu.h"
#include "widgets/UiBuild.h"

LevelUPLayer* LevelUPLayer::create() { return eng::createAutoreleased<LevelUPLayer>(); }

LevelUPLayer* LevelUPLayer::AddToRunningScene() {
  eng::Scene* running = eng::Director::instance()->getRunningScene();
  if (!running) return nullptr;
  // One notice at a time: a burst of levels shows one panel, and the role
  // panel behind it carries the latest level.
  for (eng::Node* child : running->getChildren())
    if (auto* shown = dynamic_cast<LevelUPLayer*>(child)) return shown;
  LevelUPLayer* layer = create();
  if (layer) running->addChild(layer);
  return layer;
}

void LevelUPLayer::Clear() {
  ClearModal();
  m_pPanel = nullptr;
}

bool LevelUPLayer::init() {
  // The tutorial shows the notice and drives it itself.
  if (!initModal(130, g_PlayerInfo.m_Attr.m_nHelpStep < 1)) return false;
  const eng::Size win = eng::Director::instance()->getWinSize();
  m_pPanel = eng::Sprite::createFromFrameName("gonggao.png");
  const eng::Size panel = m_pPanel->getContentSize();
  m_pPanel->setAnchorPoint(eng::Vec2(0, 0));
  // With the anchor at the lower-left corner, half the leftover space centres the panel: a window
  // 640 wide and a panel 500 wide give x 70.
  m_pPanel->setPosition((win.width - panel.width) / 2, (win.height - panel.height) / 2);
  addChild(m_pPanel);
  return true;
}

void LevelUPLayer::onEntranceFinished() {
  ModalLayer::onEntranceFinished();
  // m_pMenu is set once the content is built, so a second call adds no second ribbon or button and
  // says nothing twice.
  if (!m_pPanel || m_pMenu) return;
  const eng::Size win = eng::Director::instance()->getWinSize();

  eng::Sprite* ribbon = eng::Sprite::createFromFrameName("shengli.png");
  ribbon->setPosition(win.width / 2, 740);
  addChild(ribbon);
  UiBuild::LabelCentredX(this, UiBuild::Text("text_level_up"), kFontTitle, 48, win.width / 2, 680);

  char gains[512];
  // The amounts are fixed text, not read from the model, so a change to the real gains must be
  // repeated here.
  std::snprintf(gains, sizeof gains, "%s: +20\r\n%s: +5\r\n%s: +10\r\n%s: +5\r\n%s: +5\r\n%s: +2",
                UiBuild::Text("attrib_hp"), UiBuild::Text("roleinfo_tl"), UiBuild::Text("attrib_attack"),
                UiBuild::Text("attrib_fanyu"), UiBuild::Text("attrib_hit"), UiBuild::Text("attrib_miss"));
  eng::Label* text = eng::Label::create(gains, kFontHelvetica, 40, eng::Size(468, 400), eng::TextAlign::Left);
  text->setAnchorPoint(eng::Vec2(0, 1));
  text->setPosition(kTextLeft, kTextTop);
  addChild(text);
  AppServices::PlayEffect(AppServices::Effect::LevelUp);
  eng::Services::speech().say(UiBuild::Text("text_level_up"));
  eng::Services::speech().say(gains);

  eng::ImageMenuItem* ok = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                                   eng::bindMenu(this, &LevelUPLayer::onOK),
                                                   UiBuild::Text("btn_ok"), SUiText{kFontTitle, 40});
  ok->setAnchorPoint(eng::Vec2(0.5f, 0));
  ok->setPosition(win.width / 2, m_pPanel->getPositionY() + 100);
  CreateMenu(this)->addChild(ok);
  // Comes after CreateMenu, because m_pMenu is null until then.
  if (Services().m_pHelpFlagLayer) m_pMenu->setVisible(false);
}

void LevelUPLayer::onExit() {
  ModalLayer::onExit();
  Clear();
}

void LevelUPLayer::onOK(eng::Ref*) {
  if (getParent()) removeFromParentAndCleanup(true);
}

/*
 * Builds the screen shown after the player is killed, from the death record in g_PlayerInfo, and
 * speaks the details as it lays them out. init() sets only the background; onEntranceFinished()
 * plays the death sound and adds the rest, once, guarded by m_bBuilt. Its one button hands over to
 * ReviveScene. The entry in the screen registry is given up on exit and again on destruction.
 */
#include "screens/game/DeadScene.h"

#include <cstdio>
#include <string>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Services.h"
#include "model/PlayerInfo.h"
#include "screens/game/ReviveScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "widgets/UiBuild.h"

namespace {

void Say(const std::string& line) { eng::Services::speech().say(line); }

// A caption ending 10 points left of the middle and its value starting 10
// points right of it, on one line; a long text shrinks to stay on screen.
// Said as one line.
void CaptionAndValue(eng::Node* parent, float middle, float y, const std::string& caption, const std::string& value) {
  Say(caption + " " + value);
  // With a middle of 320 the caption ends at 310 and the value starts at 330; each may be 320 - 10
  // - 16 = 294 wide, which keeps 16 points free at both screen edges.
  constexpr float kMargin = 10, kEdge = 16;
  eng::Label* left = UiBuild::LabelAt(parent, caption, kFontHelvetica, 40, middle - kMargin, y);
  // The right-hand anchor makes x the end of the caption, so it grows leftwards from the middle.
  if (left) left->setAnchorPoint(eng::Vec2(1, 0));
  UiBuild::FitWidth(left, middle - kMargin - kEdge);
  UiBuild::FitWidth(UiBuild::LabelAt(parent, value, kFontHelvetica, 40, middle + kMargin, y), middle - kMargin - kEdge);
}

}  // namespace

eng::Scene* DeadScene::scene() { return Screens().CreateScene<DeadScene>(); }

DeadScene::~DeadScene() { Screens().Unregister(this); }

bool DeadScene::init() {
  if (!eng::Layer::init()) return false;
  UiBuild::Background(this, "paihang_di.png");
  return true;
}

void DeadScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  if (m_bBuilt) return;
  m_bBuilt = true;
  AppServices::PlayEffect(AppServices::Effect::Death);
  const float middle = eng::Director::instance()->getWinSize().width / 2;
  SAttackDeadTime& dead = g_PlayerInfo.m_Attr.m_DeadTime;

  eng::Sprite* panel = eng::Sprite::createFromFrameName("die_kuang.png");
  panel->setScale(1.2f);
  panel->setPosition(middle, 780);
  addChild(panel);
  UiBuild::LabelCentredX(this, UiBuild::Text("text_dead"), kFontTitle, 48, middle, 753, {164, 187, 59});
  Say(UiBuild::Text("text_dead"));

  eng::Sprite* frame = eng::Sprite::createFromFrameName("die_xiang.png");
  frame->setAnchorPoint(eng::Vec2(0.5f, 0));
  frame->setPosition(middle, 555);
  addChild(frame);
  char pic[32];
  std::snprintf(pic, sizeof pic, "r_%d.PNG", g_PlayerInfo.m_Attr.m_nPic);
  eng::Sprite* portrait = eng::Sprite::createFromFrameName(pic);
  // Centred on the frame, at twice its size.
  portrait->setAnchorPoint(eng::Vec2(0.5f, 0));
  portrait->setScale(2);
  // Both pictures stand on their bottom edge, so 560 against 555 lifts the portrait 5 points above
  // the frame's foot.
  portrait->setPosition(middle, 560);
  addChild(portrait);

  UiBuild::LabelCentredX(this, UiBuild::Text("text_dead_time"), kFontHelvetica, 40, middle, 450);
  Say(UiBuild::Text("text_dead_time"));
  // The date takes the caption's side and the time the value's.
  CaptionAndValue(this, middle, 380, dead.m_Date.GetStrDate(), dead.m_Date.GetStrTime());
  CaptionAndValue(this, middle, 310, UiBuild::Text("text_dead_type"), UiBuild::Text("text_dead_because"));
  CaptionAndValue(this, middle, 240, UiBuild::Text("text_dead_kill"), dead.m_szName);
  // A type of 0 or less leaves this line out, on screen and in speech.
  if (dead.m_nType > 0) {
    UiBuild::LabelCentredX(this, UiBuild::Text("text_dead_item"), kFontTitle, 32, middle, 180);
    Say(UiBuild::Text("text_dead_item"));
  }

  eng::ImageMenuItem* button =
      UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr, eng::bindMenu(this, &DeadScene::onRevive),
                             UiBuild::Text("btn_no_dead"), SUiText{kFontTitle, 40});
  button->setAnchorPoint(eng::Vec2(0.5f, 0));
  button->setPosition(middle, 50);
  eng::Menu* menu = eng::Menu::create({button});
  menu->setPosition(0, 0);
  addChild(menu);
}

void DeadScene::onExit() {
  eng::Layer::onExit();
  // Leaving the registry here lets scene() make a new screen before this one is destroyed.
  Screens().Unregister(this);
  Clear();
}

void DeadScene::onRevive(eng::Ref*) {
  Screens().Show<ReviveScene>();
}

/*
 * Plays an encounter with an opponent as timed story lines and leads on to the screen that fits
 * its result. The opening comes from SetDesc: either a meeting that leaves the player to attack,
 * or an ambush whose exchange is already settled. An attack is sent by onAttack; its answer
 * arrives as an event and is told by SetAttack on a second layer. Both read the same exchange
 * record and set m_nOutcome, which onBack uses to choose the next screen. The menu stays hidden
 * while a story is told.
 */
#include "screens/game/TouchMonsterScene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/LibMngData.h"
#include "engine/Director.h"
#include "events/Events.h"
#include "model/PlayerInfo.h"
#include "screens/game/DeadScene.h"
#include "screens/game/DropPickupScene.h"
#include "screens/game/MainScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }
SDBCommunityAttr& Attr() { return g_PlayerInfo.m_Attr; }
STouchMonster& Mon() { return g_PlayerInfo.m_TouchMonster; }
// These accessors return the live global records, not copies. The scene writes to them as well:
// the opponent's health is updated after an attack, and the experience is zeroed once told.
STouchAttack& Exchange() { return g_PlayerInfo.m_TouchAttack; }

constexpr eng::Color3B kRed{255, 0, 0};
constexpr float kPanelFont = 32;
constexpr float kStoryFont = 34;
// The centres of the player's side, the captions and the opponent's side.
constexpr float kLeftX = 120, kMiddleX = 292, kRightX = 490;

// Cuts the result to 255 characters; the arguments have to match the format exactly, so a
// std::string must be passed as c_str().
std::string Format(const char* fmt, auto... args) {
  char text[256];
  std::snprintf(text, sizeof text, fmt, args...);
  return text;
}

SStoryPart Key(const char* key) { return {UiBuild::Text(key)}; }
SStoryPart Red(const std::string& text) { return {text, kRed}; }
SStoryPart Name() { return Red(Mon().m_szName); }
// An opponent without a weapon fights with its fists, as the player does.
const char* TheirWeapon() { return Mon().m_szWeapon[0] ? Mon().m_szWeapon : UiBuild::Text("text_no_weapon"); }
SStoryPart Number(int n) { return Red(Format("%d", n)); }

// Players and monsters have separate picture sets: number 3 gives "r_3.PNG" or "m_3.PNG". Zero and
// negative numbers fall back to the common "r_0.PNG" for both.
std::string Picture(bool player, int pic) {
  if (pic <= 0) return "r_0.PNG";
  return Format(player ? "r_%d.PNG" : "m_%d.PNG", pic);
}

// A picture at twice its size, centred in its frame.
void PictureIn(eng::Sprite* frame, const std::string& name) {
  // A missing frame or picture leaves that side without a portrait instead of stopping the build.
  if (!frame) return;
  eng::Sprite* picture = eng::Sprite::createFromFrameName(name);
  if (!picture) return;
  const eng::Size f = frame->getContentSize();
  picture->setScale(2);
  picture->setPosition(f.width / 2, f.height / 2);
  frame->addChild(picture);
}

}  // namespace

eng::Scene* TouchMonsterScene::scene() { return Screens().CreateScene<TouchMonsterScene>(); }

TouchMonsterScene::~TouchMonsterScene() { Screens().Unregister(this); }

// Run by the constructor and again on exit. The origin is set after the story is cleared, so the
// next telling starts from the same place.
void TouchMonsterScene::Clear() {
  m_pDescLayer = nullptr;
  m_pAttackLayer = nullptr;
  m_Story.Clear();
  m_Story.SetOrigin(62, 420, kStoryFont);
  m_pWeaponLabel = nullptr;
  m_pAttackItem = nullptr;
  m_pBackItem = nullptr;
  m_pBackLabel = nullptr;
  m_pMenu = nullptr;
  m_nOutcome = OUTCOME_NONE;
  m_pHPLabel.fill(nullptr);
  m_pHPBar.fill(nullptr);
  m_bBuilt = false;
  m_bAttackTold = false;
}

bool TouchMonsterScene::init() {
  if (!eng::Layer::init()) return false;
  // Subscribed before the screen is built, so an exchange can be announced early; SetAttackInfo
  // checks m_bBuilt for that case. The loading layer hidden here is the one onAttack put up.
  m_Subscriptions.on<events::AttackExchanged>([this] {
    Mng().onHideLoading();
    SetAttackInfo();
  });
  // The server has closed the encounter: the tip's buttons lead to the main
  // screen, where a second attack cannot be tried.
  m_Subscriptions.on<events::AttackRefused>(
      [](const events::AttackRefused& e) {
        // The server has closed the encounter: both buttons lead to the main
        // screen, where a second attack cannot be tried.
        const auto toMain = [] { Screens().Show<MainScene>(); };
        // The text is looked up now and toMain captures nothing, so neither the event nor this
        // scene has to outlive the tip.
        Mng().onShowTipWnd(UiBuild::Text(e.key), TipWnd::TIP_NO_TILI, toMain, toMain);
      });
  UiBuild::Background(this, "paihang_di.png");
  UiBuild::Veil(this, 125);
  setKeypadEnabled(true);
  setTouchPriority(0);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

// The touch is claimed while lines are still being told, and a tap then shows the rest at once in
// onTouchEnded. Otherwise false lets it go by.
bool TouchMonsterScene::onTouchBegan(eng::Touch*) { return m_Story.IsTelling(); }

void TouchMonsterScene::onTouchEnded(eng::Touch*) { m_Story.ShowRest(); }

void TouchMonsterScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  if (m_bBuilt) return;
  const float middle = eng::Director::instance()->getWinSize().width / 2;
  // SetDesc and SetAttack hide the menu; this callback is what brings it back. It is handed over
  // before the first line is added.
  m_Story.SetTimed([this] { onShowMenu(); });

  m_pDescLayer = eng::Layer::create();
  m_pDescLayer->setPosition(0, 0);
  addChild(m_pDescLayer);

  UiBuild::EncounterHeader(this, "text_touch_mon", kRed);

  SetPic();
  SetName();
  SetHP();
  SetWeapon();
  SetLV();

  const SUiText look{kFontTitle, 40, kCaptionYellow};
  m_pAttackItem = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                         eng::bindMenu(this, &TouchMonsterScene::onAttack),
                                         UiBuild::Text("btn_attack"), look);
  m_pAttackItem->setAnchorPoint(eng::Vec2(0.5f, 0));
  m_pAttackItem->setPosition(middle, 132);
  m_pAttackItem->setMainAction(true);
  m_pBackItem = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                       eng::bindMenu(this, &TouchMonsterScene::onBack), UiBuild::Text("btn_back"),
                                       look, 3);
  m_pBackItem->setAnchorPoint(eng::Vec2(0, 0));
  m_pBackItem->setPosition(36, 22);
  // Kept because SetOutcome renames this button when the fight ends in a death or a win.
  m_pBackLabel = UiBuild::CaptionOf(m_pBackItem);
  m_pMenu = eng::Menu::create({m_pAttackItem, m_pBackItem});
  m_pMenu->setPosition(0, 0);
  addChild(m_pMenu);

  // By now the menu, both buttons and the back caption exist; SetDesc uses them without building
  // anything itself.
  m_bBuilt = true;
  SetDesc();
  // An ambush already won: its experience (only an ambush's exchange is
  // this encounter's own at the opening).
  if (Mon().m_nAmbush != 0 && Exchange().m_nExp > 0) SetAddExp(m_pDescLayer);

  m_pAttackLayer = eng::Layer::create();
  m_pAttackLayer->setPosition(0, 0);
  // Hidden until an attack is told; SetAttack then swaps it with the opening's layer.
  m_pAttackLayer->setVisible(false);
  addChild(m_pAttackLayer);
  // Under the tutorial the buttons do not react, and CanGoBack refuses the back key for the same
  // reason.
  if (Mng().IsShowHelp() > 0) m_pMenu->setEnabled(false);
}

void TouchMonsterScene::onExit() {
  eng::Layer::onExit();
  // The exchange handler captures this scene, so the subscriptions end before the pointers it
  // would use are cleared.
  m_Subscriptions.clear();
  Screens().Unregister(this);
  // A tutorial layer goes with the screen it was added to.
  Mng().m_pHelpFlagLayer = nullptr;
  Clear();
}

// The panel: the player on the left, the opponent on the right.

void TouchMonsterScene::SetPic() {
  eng::Sprite* mine = UiBuild::SpriteAt(this, "jscj_kuang.png", 45, 677);
  eng::Sprite* theirs = UiBuild::SpriteAt(this, "jscj_kuang.png", 411, 677);
  PictureIn(mine, Picture(true, Attr().m_nPic));
  PictureIn(theirs, Picture(Mon().m_nPlayer != 0, Mon().m_nPic));
  // The frame tells the kind of opponent: red for another player, yellow for a monster.
  if (theirs) theirs->setColor(Mon().m_nPlayer != 0 ? eng::Color3B{255, 0, 0} : eng::Color3B{255, 255, 0});
}

void TouchMonsterScene::SetName() {
  UiBuild::LabelCentredX(this, Attr().m_szRoleName, kFontHelvetica, kPanelFont, kLeftX, 610);
  UiBuild::LabelCentredX(this, UiBuild::Text("roleinfo_name"), kFontHelvetica, kPanelFont, kMiddleX, 610);
  UiBuild::LabelCentredX(this, Mon().m_szName, kFontHelvetica, kPanelFont, kRightX, 610);
}

void TouchMonsterScene::SetLV() {
  UiBuild::LabelAt(this, Format("Lv\r\n %d", Attr().m_nLV), kFontHelvetica, kPanelFont, 190, 677);
  // Hung by its right edge, so the text ends at 408, just before the opponent's frame at 411,
  // however many digits the level has.
  if (eng::Label* theirs = UiBuild::LabelAt(this, Format("Lv\r\n %d", Mon().m_nLV), kFontHelvetica, kPanelFont, 408, 677))
    theirs->setAnchorPoint(eng::Vec2(1, 0));
}

// Builds both health bars on the first call and updates them afterwards. The stories call it again
// after changing the opponent's health, so it reads both records afresh.
void TouchMonsterScene::SetHP() {
  struct Side {
    int hp, maxHp;
    float barX, labelX;
  };
  const std::array<Side, 2> sides = {{{Attr().m_nHP, Attr().m_AttackInfo.m_nMaxHP, 38, kLeftX},
                                      {Mon().m_nHP, Mon().m_nMaxHP, 404, kRightX}}};
  // Taken once before the loop, which fills m_pHPLabel[0] on its first pass. Asked inside the
  // loop, it would leave the opponent's side without its red backing.
  const bool first = !m_pHPLabel[0];
  if (first) UiBuild::LabelCentredX(this, UiBuild::Text("text_hp"), kFontHelvetica, kPanelFont, kMiddleX, 558);
  for (size_t i = 0; i < sides.size(); ++i) {
    const Side& s = sides[i];
    // The red strip is added before the green bar, so it lies beneath and shows where health is
    // lost.
    if (first) UiBuild::SpriteAt(this, "js_red.png", s.barX, 658);
    UiBuild::ShowBar(m_pHPBar[i], this, "js_lv.png", s.barX, 658, s.hp, s.maxHp);
    const std::string text = Format("%d/%d", s.hp, s.maxHp);
    if (m_pHPLabel[i]) m_pHPLabel[i]->setString(text);
    else m_pHPLabel[i] = UiBuild::LabelCentredX(this, text, kFontHelvetica, kPanelFont, s.labelX, 558);
  }
}

void TouchMonsterScene::SetWeapon() {
  PlayerBagInfo& bag = g_PlayerInfo.m_BagInfo;
  // A negative id means empty hands. An id the library cannot name gives an empty label rather
  // than the text for no weapon.
  const int weapon = bag.GetWeapon();
  const char* name = weapon >= 0 ? Services().LibData().m_ItemDataLib.GetItemName(weapon) : nullptr;
  m_pWeaponLabel = UiBuild::LabelCentredX(this, weapon >= 0 ? (name ? name : "") : UiBuild::Text("text_no_weapon"),
                                          kFontHelvetica, kPanelFont, kLeftX, 504);
  // The number from GetWeaponPrice serves as a colour grade here, not as an amount of gold.
  if (weapon >= 0) Mng().SetTTFColor(m_pWeaponLabel, bag.GetWeaponPrice());
  UiBuild::LabelCentredX(this, UiBuild::Text("text_weapon"), kFontHelvetica, kPanelFont, kMiddleX, 504);
  eng::Label* theirs = UiBuild::LabelCentredX(this, TheirWeapon(), kFontHelvetica, kPanelFont, kRightX, 504);
  Mng().SetTTFColor(theirs, Mon().m_nWeaponColor);
}

// The stories.

void TouchMonsterScene::SetOutcome(int outcome, const char* labelKey) {
  // Outcome and caption change together, so the button says where onBack will lead.
  m_nOutcome = outcome;
  if (m_pBackLabel) m_pBackLabel->setString(UiBuild::Text(labelKey));
}

// Tells the opening in the order things happened. Without an ambush it ends after a few lines and
// leaves both buttons. In an ambush the opponent has struck first, so the attack button goes, and
// m_nDamage is what the player took while m_nBackDamage is what the opponent took in return.
void TouchMonsterScene::SetDesc() {
  m_pMenu->setVisible(false);
  eng::Node* layer = m_pDescLayer;
  const STouchAttack& x = Exchange();
  if (Mon().m_nMove != 0) SetMoveTTF(layer);
  else SetTouchTTF(layer);
  if (Mon().m_nAmbush == 0) {
    SetShowMon(layer);
    SetNoShow(layer);
    SetDO(layer);
    return;
  }
  // Ambushed: the opponent's exchange, from its side.
  m_pAttackItem->setVisible(false);
  SetBeAttack(layer);
  SetAttackWeapon(layer);
  // Damage below 1 is told as a miss, here and for each other blow.
  if (x.m_nDamage < 1) {
    SetNoHit(layer);
  } else {
    SetAttackNub(layer, x.m_nDamage);
    // A dead player cannot strike back, so the story stops here and the counterattack fields are
    // not looked at.
    if (x.m_nDead != 0) {
      SetDead(layer);
      SetOutcome(OUTCOME_DEAD, "btn_no_dead");
      SetHP();
      return;
    }
  }
  if (x.m_nBack != 0) {
    SetAttackBack(layer);
    if (x.m_nBackDamage > 0) {
      // The health is held at zero or above but not reduced by the damage, unlike in SetAttack: -5
      // becomes 0, while 12 stays 12.
      Mon().m_nHP = std::max(Mon().m_nHP, 0);
      SetAttackNub(layer, x.m_nBackDamage);
      if (x.m_nBackDead != 0) {
        SetMonDead(layer);
        SetWin(layer);
        SetOutcome(OUTCOME_WIN, "btn_pick_dead");
        SetHP();
        return;
      }
    } else {
      SetNoHit(layer);
    }
    // Told after a counterattack the opponent survived, whether it hit or missed.
    SetMonRun(layer);
  } else {
    SetNoAttackBack(layer);
  }
  SetHP();
}

// Tells the player's attack and the opponent's answer. The roles of the fields are turned round
// compared with SetDesc: m_nDamage now falls on the opponent and m_nBackDamage on the player.
void TouchMonsterScene::SetAttack() {
  // Set first, so that a second exchange event is ignored by SetAttackInfo.
  m_bAttackTold = true;
  m_pMenu->setVisible(false);
  // Opening lines still waiting must not show now, nor bring the menu back.
  for (eng::Node* line : m_pDescLayer->getChildren()) line->stopAllActions();
  m_pDescLayer->setVisible(false);
  // Starts the telling afresh, so the new lines do not continue below the hidden opening.
  m_Story.Reset();
  m_pAttackLayer->setVisible(true);
  m_pAttackItem->setVisible(false);
  Mng().IsShowHelp();

  eng::Node* layer = m_pAttackLayer;
  const STouchAttack& x = Exchange();
  SetAttackLine(layer);
  SetAttackMon(layer);
  // Worked out in 64 bits, so extreme values cannot overflow. With 30 health, damage 12 leaves 18.
  // Damage 50 gives -20, which becomes 0 if the record says dead and 1 if not, so a living
  // opponent is not shown below one point.
  const int64_t left = static_cast<int64_t>(Mon().m_nHP) - x.m_nDamage;
  Mon().m_nHP = left < 0 ? (x.m_nDead != 0 ? 0 : 1) : static_cast<int>(std::min<int64_t>(left, INT32_MAX));
  SetHP();
  if (x.m_nDamage < 1) {
    SetNoHit(layer);
  } else {
    SetAttackNub(layer, x.m_nDamage);
    // A win ends the story before any counterattack is considered.
    if (x.m_nDead != 0) {
      SetMonDead(layer);
      SetWin(layer);
      SetOutcome(OUTCOME_WIN, "btn_pick_dead");
      return;
    }
  }
  // Three cases follow in order: the opponent did not try to strike back, tried and failed, or
  // succeeded, in which case the blow may still miss.
  if (x.m_nBack == 0) return SetNoAttackBackMon(layer);
  if (x.m_nBackSuc == 0) return SetNoAttackBackMonSuc(layer);
  SetMonAttackBack(layer);
  if (x.m_nBackDamage < 1) return SetNoHit(layer);
  SetAttackNub(layer, x.m_nBackDamage);
  if (x.m_nBackDead != 0) {
    SetDead(layer);
    SetOutcome(OUTCOME_DEAD, "btn_no_dead");
  }
}

void TouchMonsterScene::SetAttackInfo() {
  // Before the screen is built the opening tells the record; an ambush
  // offers no attack; one attack per encounter.
  if (!m_bBuilt || Mon().m_nAmbush != 0 || m_bAttackTold) return;
  // The experience line is added last, after the whole exchange, on the layer that is now visible.
  SetAttack();
  if (Exchange().m_nExp > 0) SetAddExp(m_pAttackLayer);
}

// Joins the parts into one story line without a sound effect; hits and kills call AddLine
// themselves to pass one.
eng::Node* TouchMonsterScene::Line(eng::Node* layer, std::vector<SStoryPart> parts) {
  return m_Story.AddLine(layer, parts);
}

void TouchMonsterScene::SetMoveTTF(eng::Node* layer) {
  Line(layer, {{UiBuild::ArrivalText()}});
}
void TouchMonsterScene::SetTouchTTF(eng::Node* layer) { Line(layer, {Key("attack_search")}); }
void TouchMonsterScene::SetShowMon(eng::Node* layer) { Line(layer, {Key("attack_you_see"), Name()}); }
void TouchMonsterScene::SetNoShow(eng::Node* layer) { Line(layer, {Key("attack_mon")}); }
void TouchMonsterScene::SetDO(eng::Node* layer) { Line(layer, {Key("attack_touch_mon")}); }
void TouchMonsterScene::SetBeAttack(eng::Node* layer) { Line(layer, {Name(), Key("attack_you")}); }
void TouchMonsterScene::SetAttackWeapon(eng::Node* layer) {
  Line(layer, {Name(), Key("btn_use"), Red(TheirWeapon()), Key("attack_you_attack")});
}
void TouchMonsterScene::SetAttackNub(eng::Node* layer, int damage) {
  m_Story.AddLine(layer, {Key("attack_build"), Number(damage), Key("attack_damage")}, AppServices::Effect::Hit);
}
void TouchMonsterScene::SetNoHit(eng::Node* layer) { Line(layer, {Key("attack_no_hit")}); }
void TouchMonsterScene::SetDead(eng::Node* layer) { Line(layer, {Key("attack_you_dead")}); }
// The last part carries the opponent's weapon colour as its quality, beside the red name.
void TouchMonsterScene::SetAttackBack(eng::Node* layer) {
  SStoryPart back = Key("attack_back");
  back.m_nQuality = Mon().m_nWeaponColor;
  Line(layer, {Key("attack_you_can"), Name(), back});
}
void TouchMonsterScene::SetNoAttackBack(eng::Node* layer) { Line(layer, {Key("attack_no_back")}); }
void TouchMonsterScene::SetMonRun(eng::Node* layer) { Line(layer, {Key("attack_mon_run")}); }
void TouchMonsterScene::SetMonDead(eng::Node* layer) {
  m_Story.AddLine(layer, {Name(), Key("attack_dead")}, AppServices::Effect::Kill);
}
void TouchMonsterScene::SetWin(eng::Node* layer) { Line(layer, {Key("attack_mon_dead")}); }
void TouchMonsterScene::SetAttackLine(eng::Node* layer) {
  Line(layer, {Key("attack_you_can"), Name(), Key("attack_mon_attack")});
}
void TouchMonsterScene::SetAttackMon(eng::Node* layer) {
  // The name is read from the panel's label, so the story uses the same words as the panel,
  // including the text for no weapon.
  SStoryPart weapon{m_pWeaponLabel ? m_pWeaponLabel->getString() : std::string()};
  weapon.m_nQuality = g_PlayerInfo.m_BagInfo.GetWeaponPrice();
  Line(layer, {Key("attack_you_use"), weapon, Key("attrib_attack"), Name()});
}
void TouchMonsterScene::SetNoAttackBackMon(eng::Node* layer) { Line(layer, {Name(), Key("attack_mon_no_back")}); }
void TouchMonsterScene::SetNoAttackBackMonSuc(eng::Node* layer) {
  Line(layer, {Name(), Key("attack_back_error")});
}
void TouchMonsterScene::SetMonAttackBack(eng::Node* layer) { Line(layer, {Name(), Key("attack_back_you")}); }
void TouchMonsterScene::SetAddExp(eng::Node* layer) {
  Line(layer, {{Format("%s %d", UiBuild::Text("tip_add_exp"), Exchange().m_nExp), {0, 195, 0}}});
  // Zeroed after the text is made, so the same experience is not told twice from a record that
  // outlives this screen.
  Exchange().m_nExp = 0;
}

// Buttons and keys.

void TouchMonsterScene::onShowMenu() {
  // The story's callback may find the menu already forgotten by Clear.
  if (m_pMenu) m_pMenu->setVisible(true);
}

// True when a press on the back button would work: the story has been told, the tutorial does not
// hold the menu, and nothing modal lies above.
bool TouchMonsterScene::CanGoBack() const {
  return m_bBuilt && m_pMenu && m_pMenu->isVisible() && m_pMenu->isEnabled() && !Mng().IsModalShown();
}

// Sends the request and changes nothing else; the answer comes through the events subscribed in
// init.
void TouchMonsterScene::onAttack(eng::Ref*) {
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_Touch_Attack();
}

// After a death or a win the encounter is over and the matching screen opens. In the remaining
// cases, a survived fight included, the server is told of the cancellation before the main screen
// is shown.
void TouchMonsterScene::onBack(eng::Ref*) {
  switch (m_nOutcome) {
    case OUTCOME_DEAD:
      Screens().Show<DeadScene>();
      break;
    case OUTCOME_WIN:
      Screens().Show<DropPickupScene>();
      break;
    default:
      Services().Socket().Msg_CTOS_Cancel_Attack();
      Screens().Show<MainScene>();
      break;
  }
}

void TouchMonsterScene::keyBackClicked() {
  // The key does what the button does, and only when the button could be pressed.
  if (CanGoBack()) onBack(nullptr);
}

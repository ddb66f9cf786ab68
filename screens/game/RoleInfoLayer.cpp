/*
 * Draws the role's values on a panel and keeps them in step with the global player record. init
 * makes the panel picture; onEntranceFinished adds captions, portrait, values and music switch,
 * then schedules Watch. Watch takes a fresh record from Current each tick and, when it differs
 * from m_Shown, has SetValues rewrite the labels and bars. The music switch stands apart from
 * this: its state comes from the stored settings and changes through onMusic.
 */
#include "screens/game/RoleInfoLayer.h"

#include <cstdio>
#include <string>

#include "data/LibMngData.h"
#include "engine/Director.h"
#include "engine/Services.h"
#include "model/PlayerInfo.h"
#include "services/AppServices.h"
#include "widgets/UiBuild.h"

namespace {

constexpr eng::Color3B kCaptionColor{255, 255, 153};
constexpr float kValueSize = 32;

SDBCommunityAttr& Attr() { return g_PlayerInfo.m_Attr; }

// How a value label hangs on its point.
enum class Place { LowerLeft, CentredX, Centre };

// Makes the label on the first call, afterwards only changes its text.
void ShowValue(eng::Label*& label, eng::Node* parent, const std::string& text, float x, float y, Place place,
               bool stroke = false) {
  // The pointer is taken by reference, so the label made on the first call is kept in the caller's
  // field and found again on the next one.
  if (label) {
    label->setString(text);
  } else {
    label = place == Place::LowerLeft ? UiBuild::LabelAt(parent, text, kFontHelvetica, kValueSize, x, y)
                                      : UiBuild::LabelCentredX(parent, text, kFontHelvetica, kValueSize, x, y);
    if (stroke) label->setStroke(eng::kBlack, eng::kWhite);
  }
  // Done on each call, as a new text can have another height. Raising the centre by half the
  // height keeps the lower edge on y: at y 112 a label 40 high is centred on 132 and still ends at
  // 112.
  if (place == Place::Centre) {
    label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    label->setPosition(x, y + label->getContentSize().height / 2);
  }
}

// The result is cut to 255 characters. The arguments go straight to snprintf, so each must have
// the very type its format names; that is why the callers cast to long for %ld.
std::string Format(const char* fmt, auto... args) {
  char text[256];
  std::snprintf(text, sizeof text, fmt, args...);
  return text;
}

}  // namespace

// Serves as the constructor's initialisation and as the reset on exit. The switch counts as on
// until the stored setting has been read.
void RoleInfoLayer::Clear() {
  m_pBK = nullptr;
  m_pKillLabel = m_pLifeTimeLabel = m_pGoldLabel = m_pNameLabel = m_pLVLabel = nullptr;
  m_pExpLabel = m_pAttackLabel = m_pFanYuLabel = m_pHPLabel = m_pTiLiLabel = nullptr;
  m_pExpBar = m_pHPBar = m_pTiLiBar = nullptr;
  m_pPicItem = m_pMusicItem = nullptr;
  m_pMusicOn = m_pMusicOff = m_pOffMark = nullptr;
  m_pMusicLabel = nullptr;
  m_pMenu = nullptr;
  m_nMusic = 1;
}

bool RoleInfoLayer::init() {
  if (!eng::Layer::init()) return false;
  m_pBK = UiBuild::SpriteAt(this, "zhujiemian.png", 0, kPanelBottom);
  return m_pBK != nullptr;
}

void RoleInfoLayer::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  // The menu doubles as the mark that the panel is built. Without the panel picture there is
  // nothing to hang the labels on.
  if (!m_pBK || m_pMenu) return;
  const float height = m_pBK->getContentSize().height;
  UiBuild::SpriteAt(m_pBK, "zhu_up.png", 0, height);

  eng::Label* name = UiBuild::LabelCentredX(m_pBK, UiBuild::Text("roleinfo_name"), kFontTitle, 32, 222, 210, kCaptionColor);
  // The gold caption starts at the left edge of the centred name caption, whatever its
  // translation's length: a name 80 wide gives 222 - 40 = 182.
  const float nameLeft = 222 - name->getContentSize().width / 2;
  UiBuild::LabelAt(m_pBK, UiBuild::Text("text_gold"), kFontTitle, 32, nameLeft, 160, kCaptionColor);
  UiBuild::LabelCentredX(m_pBK, UiBuild::Text("roleinfo_lv"), kFontTitle, 32, 184, 112, kCaptionColor);
  UiBuild::LabelCentredX(m_pBK, UiBuild::Text("roleinfo_exp"), kFontTitle, 32, 348, 112, kCaptionColor);
  UiBuild::LabelCentredX(m_pBK, UiBuild::Text("roleinfo_attack"), kFontTitle, 32, 62, 64, kCaptionColor);
  UiBuild::LabelCentredX(m_pBK, UiBuild::Text("roleinfo_fanyu"), kFontTitle, 32, 62, 14, kCaptionColor);
  // The caption may be missing; a null pointer must not become a string, so an empty text takes
  // its place.
  const char* hp = Services().GetEquipAttrib(0);
  UiBuild::LabelCentredX(m_pBK, hp ? hp : "", kFontTitle, 32, 286, 64, kCaptionColor);
  UiBuild::LabelCentredX(m_pBK, UiBuild::Text("roleinfo_tl"), kFontTitle, 32, 286, 14, kCaptionColor);

  // The menu's origin lies where the panel would start if it reached the
  // top of the window; the portrait and the switch are placed from there.
  m_pMenu = eng::Menu::create();
  m_pMenu->setPosition(0, eng::Director::instance()->getWinSize().height - height);
  addChild(m_pMenu);

  SetPic();
  SetValues();
  // Must be read before SetMusic, which writes m_nMusic back to the settings; otherwise the 1 from
  // Clear would replace the player's choice.
  m_nMusic = eng::Services::settings().getInt("music", 1);
  SetMusic();
  // Scheduled last, when SetValues has filled m_Shown and the labels exist.
  schedule(&RoleInfoLayer::Watch);
}

// Rewrites the whole set even if a single value changed. m_Shown is taken along with it, or Watch
// would find the same difference again on the next tick.
void RoleInfoLayer::SetValues() {
  SetSkillNub();
  SetLifeTime();
  SetGold();
  SetName();
  SetLV();
  SetExp();
  SetAttack();
  SetFanYu();
  SetHP();
  SetTiLi();
  m_Shown = Current();
}

// Holds each value in the form the panel shows. Time is compared in whole hours, so going from
// 3600 to 7199 seconds redraws nothing and 7200 does. The experience needed for the level is
// included because it is part of the shown text. A value newly added to the panel needs a place
// here, and in the array of twelve, or its label goes stale.
RoleInfoLayer::SShown RoleInfoLayer::Current() {
  const SDBCommunityAttr& a = Attr();
  const SAttackInfo& f = a.m_AttackInfo;
  return SShown{{a.m_nKillNub, a.m_nLifeTime / 3600, a.m_nGold, a.m_nLV, a.m_nExp,
                 static_cast<int64_t>(Services().LibData().m_ExpDataLib.GetExpByLV(a.m_nLV)), f.m_nAttack,
                 f.m_nFanYu, a.m_nHP, f.m_nMaxHP, a.m_nTiLi, a.m_nTiLiMax},
                a.m_szRoleName};
}

// After Clear the menu is null, and so is the panel the labels would be added to; the test keeps a
// late tick from drawing.
void RoleInfoLayer::Watch(float) {
  if (m_pMenu && Current() != m_Shown) SetValues();
}

void RoleInfoLayer::onExit() {
  eng::Layer::onExit();
  Clear();
}

void RoleInfoLayer::SetSkillNub() {
  ShowValue(m_pKillLabel, m_pBK,
            Format("%s %ld %s", UiBuild::Text("text_jisha"), static_cast<long>(Attr().m_nKillNub),
                   UiBuild::Text("text_ren")),
            8, 266, Place::LowerLeft);
}

void RoleInfoLayer::SetLifeTime() {
  ShowValue(m_pLifeTimeLabel, m_pBK,
            Format("%s %ld %s", UiBuild::Text("text_shencun"), static_cast<long>(Attr().m_nLifeTime / 3600),
                   UiBuild::Text("text_xiaoshi")),
            210, 266, Place::LowerLeft);
}

void RoleInfoLayer::SetGold() {
  ShowValue(m_pGoldLabel, m_pBK, Format("%ld", static_cast<long>(Attr().m_nGold)), 465, 160, Place::CentredX);
}

void RoleInfoLayer::SetPic() {
  // Made once and then left alone: Current does not carry the portrait, so a changed m_nPic does
  // not reach a panel already built.
  if (m_pPicItem || !m_pMenu) return;
  UiBuild::SpriteAt(m_pBK, "jscj_kuang.png", 1, 109);
  const std::string frame = Format("r_%d.PNG", Attr().m_nPic);
  m_pPicItem = UiBuild::Button(frame.c_str(), frame.c_str(), nullptr, eng::bindMenu(this, &RoleInfoLayer::onPic));
  m_pPicItem->setScale(2);
  // The content size does not include the scale. For an item hung by its centre, a picture 80 wide
  // is drawn 160 wide around x 86, which leaves its left edge at 6.
  m_pPicItem->setPosition(m_pPicItem->getContentSize().width + 6, 130);
  m_pMenu->addChild(m_pPicItem);
}

// The name is passed as plain text, not as a format, so a percent sign in it is harmless.
void RoleInfoLayer::SetName() { ShowValue(m_pNameLabel, m_pBK, Attr().m_szRoleName, 465, 210, Place::CentredX); }

void RoleInfoLayer::SetLV() { ShowValue(m_pLVLabel, m_pBK, Format("%d", Attr().m_nLV), 258, 112, Place::Centre); }

void RoleInfoLayer::SetExp() {
  const unsigned long levelExp = Services().LibData().m_ExpDataLib.GetExpByLV(Attr().m_nLV);
  // Bar and text share one levelExp, so they agree. The bar is made first and its figures are
  // added to the panel after it; the stroke sets them off.
  UiBuild::ShowBar(m_pExpBar, m_pBK, "st_yellow.png", 394, 115, Attr().m_nExp, static_cast<double>(levelExp));
  ShowValue(m_pExpLabel, m_pBK, Format("%ld/%ld", static_cast<long>(Attr().m_nExp), static_cast<long>(levelExp)),
            516, 112, Place::CentredX, true);
}

void RoleInfoLayer::SetAttack() {
  ShowValue(m_pAttackLabel, m_pBK, Format("%d", Attr().m_AttackInfo.m_nAttack), 182, 64, Place::CentredX);
}

void RoleInfoLayer::SetFanYu() {
  ShowValue(m_pFanYuLabel, m_pBK, Format("%d", Attr().m_AttackInfo.m_nFanYu), 182, 14, Place::CentredX);
}

void RoleInfoLayer::SetHP() {
  const int maxHP = Attr().m_AttackInfo.m_nMaxHP;
  UiBuild::ShowBar(m_pHPBar, m_pBK, "st_lv.png", 338, 67, Attr().m_nHP, maxHP);
  ShowValue(m_pHPLabel, m_pBK, Format("%d/%d", Attr().m_nHP, maxHP), 495, 60, Place::CentredX, true);
}

void RoleInfoLayer::SetTiLi() {
  UiBuild::ShowBar(m_pTiLiBar, m_pBK, "st_lan.png", 338, 18, Attr().m_nTiLi, Attr().m_nTiLiMax);
  ShowValue(m_pTiLiLabel, m_pBK, Format("%d/%d", Attr().m_nTiLi, Attr().m_nTiLiMax), 495, 10, Place::CentredX, true);
}

void RoleInfoLayer::SetMusic() {
  // The switch hangs on the menu, so a call before the entrance or after the exit neither draws
  // nor stores anything.
  if (!m_pMenu) return;
  if (!m_pMusicItem) {
    m_pMusicItem = UiBuild::Button("yinyue_di.png", "yinyue_di.png", nullptr,
                                   eng::bindMenu(this, &RoleInfoLayer::onMusic));
    const eng::Size size = m_pMusicItem->getContentSize();
    m_pMusicOn = eng::Sprite::createFromFrameName("yinyue_ion.png");
    m_pMusicOff = eng::Sprite::createFromFrameName("yinyue_i0ff.png");
    for (eng::Sprite* knob : {m_pMusicOn, m_pMusicOff}) {
      knob->setPosition(size.width / 2, size.height / 2);
      m_pMusicItem->addChild(knob, 1);
    }
    m_pMenu->addChild(m_pMusicItem);
    m_pOffMark = UiBuild::SpriteAt(m_pBK, "zhu_off.png", 474, 276);
    m_pMusicLabel = UiBuild::LabelAt(m_pBK, "", kFontHelvetica, 28, 0, 0);
  }
  // Just 1 counts as on. Another stored value shows as off but is written back and handed to the
  // player unchanged.
  const bool on = m_nMusic == 1;
  m_pMusicItem->setPosition(on ? 466 : 574, 238);
  m_pMusicOn->setVisible(on);
  m_pMusicOff->setVisible(!on);
  m_pOffMark->setVisible(!on);
  m_pMusicLabel->setString(on ? "ON" : "OFF");
  m_pMusicLabel->setPosition(on ? 500 : 490, 273);

  // Reached on the first showing as well as after a press, so entering the screen also applies the
  // stored setting to the music.
  eng::Settings& settings = eng::Services::settings();
  settings.setInt("music", m_nMusic);
  settings.flush();
  Services().SetPlayerMusic(m_nMusic);
}

void RoleInfoLayer::onPic(eng::Ref*) { Services().onShowBuffer(); }

void RoleInfoLayer::onMusic(eng::Ref*) {
  // From 1 the switch goes to 0, from any other value to 1, so an odd stored value is put right by
  // the first press.
  m_nMusic = m_nMusic == 1 ? 0 : 1;
  SetMusic();
}

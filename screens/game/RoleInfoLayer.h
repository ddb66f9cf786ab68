#pragma once
// The role panel at the top of the main screen: portrait (opens the buff
// panel), name, level, experience, hit points, stamina, attack, defence,
// gold, kills, hours survived and the music switch. Each Set... makes its
// label (and bar) on the first call and only updates it afterwards. Every
// frame the panel compares the role's values with those it shows and
// redraws when one changed, whichever answer changed it.
#include <array>
#include <cstdint>
#include <string>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

class RoleInfoLayer : public eng::Layer {
 public:
  static constexpr float kPanelBottom = 644;

  ENG_CREATE_FUNC(RoleInfoLayer)
  RoleInfoLayer() { Clear(); }
  void Clear();

  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  void SetSkillNub();
  void SetLifeTime();
  void SetGold();
  void SetPic();
  void SetName();
  void SetLV();
  void SetExp();
  void SetAttack();
  void SetFanYu();
  void SetHP();
  void SetTiLi();
  // Every value from the model (not the portrait or the music switch).
  void SetValues();
  // Places the switch for the music setting, stores the setting and starts
  // or stops the music.
  void SetMusic();

  void onPic(eng::Ref* sender);
  void onMusic(eng::Ref* sender);

  eng::Sprite* m_pBK;
  eng::Label* m_pKillLabel;
  eng::Label* m_pLifeTimeLabel;
  eng::Label* m_pGoldLabel;
  eng::Label* m_pNameLabel;
  eng::Label* m_pLVLabel;
  eng::Label* m_pExpLabel;
  eng::Label* m_pAttackLabel;
  eng::Label* m_pFanYuLabel;
  eng::Label* m_pHPLabel;
  eng::Label* m_pTiLiLabel;
  eng::Sprite* m_pExpBar;
  eng::Sprite* m_pHPBar;
  eng::Sprite* m_pTiLiBar;
  eng::ImageMenuItem* m_pPicItem;
  eng::ImageMenuItem* m_pMusicItem;
  eng::Sprite* m_pMusicOn;
  eng::Sprite* m_pMusicOff;
  eng::Sprite* m_pOffMark;
  eng::Label* m_pMusicLabel;
  eng::Menu* m_pMenu;
  int m_nMusic;

 private:
  // The values the panel shows, in one comparable record.
  struct SShown {
    std::array<int64_t, 12> m_Numbers{};
    std::string m_Name;
    bool operator==(const SShown&) const = default;
  };
  static SShown Current();
  void Watch(float);

  SShown m_Shown;
};

#pragma once
// The one place through which the game reaches what is on screen: every
// screen while it shows, the shared overlays (tip window, toast,
// loading layer, buff layer, tutorial arrows, server announcements), the text
// table, the one-second game tick and a few shared lookups.
//
// The screen members read the screen registry (services/ScreenRegistry.h),
// where each screen registers itself: null while that screen does not show.
// The overlay pointers are weak (OverlayPtr): they read null once their
// layer is gone.
#include <sys/time.h>

#include <functional>

#include "app/OverlayPtr.h"
#include "data/ReadXml.h"
#include "engine/Ref.h"
#include "services/ScreenRegistry.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

class LandingScene;
class AcountScene;
class RegAcountScene;
class GetPassScene;
class EnterGameScene;
class RegRoleScene;
class StoryScene;
class MainScene;
class MapScene;
class BagScene;
class EquipScene;
class TouchItemScene;
class TouchMonsterScene;
class DropPickupScene;
class ReviveScene;
class TouchTrapScene;
class EquipSynScene;
class ChatScene;
class RankingListScene;
class ShopScene;
class BufferLayer;
class DeadScene;
class AnimScene;
class MoveScene;
class BagList;
class LiBaoScene;
class ServerGGLayer;
class TipWnd;
class LoadingLayer;
class HelpFlagLayer;

class SceneMng : public eng::Ref {
 public:
  // Tag and z-order of the tip window in its scene.
  static constexpr int kTipWndTag = 10001;
  static constexpr int kTipWndZOrder = 12;

  SceneMng();
  ~SceneMng() override;

  void Clear();
  // Sprite sheets, text table, the one-second tick. Runs once per Release.
  void Build();
  void Release();
  // Entering the world: the map sheets, and the tick (again).
  void onEnterGame();

  // Modal tip window; a shown one is replaced without running its actions.
  // `type` (TipWnd::TIP_*) picks the buttons, `onOk` and `onCancel` are what
  // they do (empty: close only). `scene` null: the running scene.
  void onShowTipWnd(const char* text, int type, std::function<void()> onOk = {},
                    std::function<void()> onCancel = {}, eng::Node* scene = nullptr);
  // The quit question: OK ends the program.
  void onShowQuitTip(eng::Node* scene = nullptr);
  void onHideTipWnd();
  // Touch-blocking layer while a request is pending; at most one.
  void onShowLoading();
  void onHideLoading();
  // Buff panel and server announcement panel.
  void onShowBuffer();
  void onHideBuffer();
  void onShowServerGG();
  // Toast: slides in at the right edge, removes itself 1.6 s later.
  void onShowTipLayer(const char* text);

  // Tutorial. IsShowHelp: -1 while no tour runs (m_nHelpStep <= 0); else
  // shows the hint of the current step and answers 1. A screen asks once
  // per entrance.
  void CreateHelpFlagLayer();
  int IsShowHelp();
  void SetShowHelp();
  // A request pending (loading layer) or a tutorial veil up: a screen's
  // back key does nothing then.
  bool IsModalShown() const;

  // The back key on the intro and the landing screen: ends the program at
  // once, or, when the host asks first (a desktop, where Escape is pressed
  // by mistake), shows the quit question, and closes it again when it is
  // already showing.
  void onQuitKey();
  bool m_bAskBeforeQuit = false;

  // 1: "main.mp3" looping unless music plays; else stop it.
  void SetPlayerMusic(int on);
  // Short sounds over the music; silent when the music is switched off.
  enum class Effect { Click, Hit, Kill, Death, LevelUp, Pickup };
  static void PlayEffect(Effect effect);
  void SetPassTime();
  // Label colour by item quality.
  void SetTTFColor(eng::Node* label, int quality);
  // Texts by index; null outside the table.
  const char* GetEquipAttrib(int index);
  const char* GetEquipType(int index);
  const char* GetEquipPos(int index);
  // No check is made: every input passes.
  bool IsEmail(const char* text, int len);
  bool IsNumber(const char* text, int len);

  // The one-second game tick: doctor wait and buff time.
  void Tick(float dt);

  // The text of a key in the text table; "" when absent.
  const char* GetText(const char* key) const;

  ScreenRef<LandingScene> m_pLandingScene;
  ScreenRef<AcountScene> m_pAccountScene;
  ScreenRef<RegAcountScene> m_pRegAccountScene;
  ScreenRef<GetPassScene> m_pGetPassScene;
  ScreenRef<EnterGameScene> m_pEnterGameScene;
  ScreenRef<RegRoleScene> m_pRegRoleScene;
  ScreenRef<StoryScene> m_pStoryScene;
  ScreenRef<MainScene> m_pMainScene;
  ScreenRef<MapScene> m_pMapScene;
  ScreenRef<BagScene> m_pBagScene;
  ScreenRef<EquipScene> m_pEquipScene;
  ScreenRef<TouchItemScene> m_pTouchItemScene;
  ScreenRef<TouchMonsterScene> m_pTouchMonsterScene;
  ScreenRef<DropPickupScene> m_pDropPickupScene;
  ScreenRef<ReviveScene> m_pReviveScene;
  ScreenRef<TouchTrapScene> m_pTouchTrapScene;
  ScreenRef<EquipSynScene> m_pEquipSynScene;
  ScreenRef<ChatScene> m_pChatScene;
  ScreenRef<RankingListScene> m_pRankingListScene;
  ScreenRef<ShopScene> m_pShopScene;
  OverlayPtr<BufferLayer> m_pBufferLayer;
  ScreenRef<DeadScene> m_pDeadScene;
  ScreenRef<AnimScene> m_pAnimScene;
  ScreenRef<MoveScene> m_pMoveScene;
  ScreenRef<BagList> m_pBagList;
  ScreenRef<LiBaoScene> m_pLiBaoScene;
  OverlayPtr<ServerGGLayer> m_pServerGGLayer;
  OverlayPtr<TipWnd> m_pTipWnd;
  OverlayPtr<LoadingLayer> m_pLoadingLayer;
  ReadXml m_ReadXml;
  int m_nSelServer;
  OverlayPtr<HelpFlagLayer> m_pHelpFlagLayer;
  struct timeval m_PassTime;
  bool m_bBackLanding;
  int m_nLinkState;
};

#pragma once
// Every screen while it shows, and the shared overlays. The screen members
// read the screen registry (ScreenRegistry.h), where each screen registers
// itself: null while that screen does not show; a handler that finds one
// null skips its update. The overlay pointers are weak (OverlayPtr): they
// read null once their layer is gone.
// The scene manager holds them through AppServices, so that code below the
// application reads them as Services().m_pXxx.
#include "services/OverlayPtr.h"
#include "services/ScreenRegistry.h"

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

struct ScreenSlots {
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
  OverlayPtr<HelpFlagLayer> m_pHelpFlagLayer;
};

#pragma once
// A pointer to every screen while it shows, and the shared overlays. Screen
// pointers are set by each screen's scene() factory and cleared by its exit
// handler; a handler that finds one null skips its update. The overlay
// pointers are weak (OverlayPtr): they read null once their layer is gone.
// The scene manager holds them through AppServices, so that code below the
// application reads them as Services().m_pXxx.
#include "services/OverlayPtr.h"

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
  LandingScene* m_pLandingScene = nullptr;
  AcountScene* m_pAccountScene = nullptr;
  RegAcountScene* m_pRegAccountScene = nullptr;
  GetPassScene* m_pGetPassScene = nullptr;
  EnterGameScene* m_pEnterGameScene = nullptr;
  RegRoleScene* m_pRegRoleScene = nullptr;
  StoryScene* m_pStoryScene = nullptr;
  MainScene* m_pMainScene = nullptr;
  MapScene* m_pMapScene = nullptr;
  BagScene* m_pBagScene = nullptr;
  EquipScene* m_pEquipScene = nullptr;
  TouchItemScene* m_pTouchItemScene = nullptr;
  TouchMonsterScene* m_pTouchMonsterScene = nullptr;
  DropPickupScene* m_pDropPickupScene = nullptr;
  ReviveScene* m_pReviveScene = nullptr;
  TouchTrapScene* m_pTouchTrapScene = nullptr;
  EquipSynScene* m_pEquipSynScene = nullptr;
  ChatScene* m_pChatScene = nullptr;
  RankingListScene* m_pRankingListScene = nullptr;
  ShopScene* m_pShopScene = nullptr;
  OverlayPtr<BufferLayer> m_pBufferLayer;
  DeadScene* m_pDeadScene = nullptr;
  AnimScene* m_pAnimScene = nullptr;
  MoveScene* m_pMoveScene = nullptr;
  BagList* m_pBagList = nullptr;
  LiBaoScene* m_pLiBaoScene = nullptr;
  OverlayPtr<ServerGGLayer> m_pServerGGLayer;
  OverlayPtr<TipWnd> m_pTipWnd;
  OverlayPtr<LoadingLayer> m_pLoadingLayer;
  OverlayPtr<HelpFlagLayer> m_pHelpFlagLayer;
};

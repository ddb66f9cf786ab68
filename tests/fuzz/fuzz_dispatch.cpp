// Arbitrary bodies under every server-to-client message ID, through the
// session's dispatch exactly as the pump hands them on (ID read, then the
// payload) on a headless director, and straight to the model's parsers. The
// first input byte picks the catalogue entry; 0xFF sends a raw ID instead.
// The input's length picks a screen to have registered while the handlers run
// (none, or one of the inventory, world, combat and social screens, some in
// one of a few states), on the packaged tables and sheets.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "app/CMainApp.h"
#include "model/PlayerInfo.h"
#include "net/CBombMessage.h"
#include "net/MsgCatalogue.h"
#include "screens/game/DeadScene.h"
#include "screens/game/DropPickupScene.h"
#include "screens/game/MainScene.h"
#include "screens/game/MapScene.h"
#include "screens/game/MoveScene.h"
#include "screens/game/ReviveScene.h"
#include "screens/game/TouchItemScene.h"
#include "screens/game/TouchMonsterScene.h"
#include "screens/game/TouchTrapScene.h"
#include "screens/inventory/BagScene.h"
#include "screens/inventory/EquipScene.h"
#include "screens/inventory/EquipSynScene.h"
#include "screens/social/ChatScene.h"
#include "screens/social/LiBaoScene.h"
#include "screens/social/RankingListScene.h"
#include "screens/social/ShopScene.h"
#include "tests/support/engine/HeadlessFixture.h"
#include "tests/support/net/MsgSamples.h"

namespace {

// Checks the invariants a parser must keep whatever the bytes.
void CheckTerminated(const char* text, size_t size) {
  if (memchr(text, '\0', size) == nullptr) std::abort();
}

void CheckModel(const PlayerInfo& p) {
  CheckTerminated(p.m_Attr.m_szRoleName, sizeof p.m_Attr.m_szRoleName);
  CheckTerminated(p.m_Attr.m_szLastWords, sizeof p.m_Attr.m_szLastWords);
  CheckTerminated(p.m_Attr.m_DeadTime.m_szName, sizeof p.m_Attr.m_DeadTime.m_szName);
  CheckTerminated(p.m_TouchMonster.m_szName, sizeof p.m_TouchMonster.m_szName);
  CheckTerminated(p.m_TouchMonster.m_szWeapon, sizeof p.m_TouchMonster.m_szWeapon);
  CheckTerminated(p.m_TouchTrap.m_szName, sizeof p.m_TouchTrap.m_szName);
  for (const auto& page : p.m_ServerGG)
    for (const auto& line : page) CheckTerminated(line.m_szText, sizeof line.m_szText);
  const PlayerRank& r = p.m_Rank;
  if (r.m_nKillCount < 0 || r.m_nKillCount > MAX_RANK_LIST || r.m_nLifeCount < 0 || r.m_nLifeCount > MAX_RANK_LIST)
    std::abort();
  for (const auto& e : r.m_KillList) CheckTerminated(e.m_szName, sizeof e.m_szName);
  for (const auto& e : r.m_LifeList) CheckTerminated(e.m_szName, sizeof e.m_szName);
  for (const auto& e : r.m_DeadList) CheckTerminated(e.m_szText, sizeof e.m_szText);
}

void Parse(PlayerInfo& p, uint32_t id, CBombMessage& msg) {
  switch (id) {
    case MSG_STOC_Player_List: p.onRecPlayerList(msg); break;
    case MSG_STOC_Player_Info: p.onRecPlayerInfo(msg); break;
    case MSG_STOC_Player_AttackInfo: p.onRecPlayerAttackInfo(msg); break;
    case MSG_STOC_Weapon_LV: p.onRecWeaponLV(msg); break;
    case MSG_STOC_Scene_Player_Nub: p.onRecScenePlayerNub(msg); break;
    case MSG_STOC_Player_Dead_Time: p.onRecDeadTime(msg); break;
    case MSG_STOC_Server_GG: p.onRecServerGG(msg); break;
    case MSG_STOC_Touch_Item: p.onRecTouchItem(msg); break;
    case MSG_STOC_Touch_Monster: p.onRecTouchMonster(msg); break;
    case MSG_STOC_Touch_Attack: p.onRecTouchAttack(msg); break;
    case MSG_STOC_Touch_Trap: p.onRecTouchTrap(msg); break;
    case MSG_STOC_Drop_Item: p.onRecDropItem(msg); break;
    case MSG_STOC_Player_Bag: p.m_BagInfo.onRecBagInfo(msg); break;
    case MSG_STOC_Player_BagEquip: p.m_BagInfo.onRecBagEquipInfo(msg); break;
    case MSG_STOC_Player_Equip: p.m_BagInfo.onRecPlayerEquip(msg); break;
    case MSG_STOC_Item_Set: p.m_BagInfo.onRecItemSet(msg); break;
    case MSG_STOC_Item_Del: p.m_BagInfo.DelItem(msg.m_ByteData.GetInt()); break;
    case MSG_STOC_Rank: p.m_Rank.onRecRank(msg); break;
    case MSG_STOC_Attack_List: p.m_Rank.onRecAttackList(msg); break;
    case MSG_STOC_Attack_List_End: p.m_Rank.onRecAttackListEnd(msg); break;
    case MSG_STOC_Equip_Set: {
      const int pos = msg.m_ByteData.GetInt();
      p.m_BagInfo.EquipSet(pos, msg.m_ByteData.GetInt());
      break;
    }
    case MSG_STOC_Equip_Durability: {
      const int index = msg.m_ByteData.GetInt();
      p.m_BagInfo.SetEquipDurability(index, msg.m_ByteData.GetInt());
      break;
    }
    default: break;  // handled by the session itself
  }
}

CBombMessage MakeMessage(const uint8_t* data, size_t size) {
  CBombMessage msg;
  if (data[0] == 0xFF) {
    msg.m_ByteData.Add(data + 1, static_cast<int>(size - 1 < 968 ? size - 1 : 968));
  } else {
    msg.m_ByteData.Add(static_cast<unsigned long>(g_MsgCatalogue[data[0] % kMsgCountSTOC].m_nID));
    msg.m_ByteData.Add(data + 1, static_cast<int>(size - 1 < 964 ? size - 1 : 964));
  }
  msg.m_ByteData.SetPos(0);
  return msg;
}

// A screen the handlers may find registered: its slot in the scene manager,
// its factory, and what is done on it once it has built (`state` picks one
// of a few states).
struct SFuzzScreen {
  bool (*shown)();
  eng::Scene* (*scene)();
  void (*prepare)(int state);
};

template <class T, ScreenRef<T> ScreenSlots::*Slot>
T* Registered() {
  return g_MainApp.m_SceneMng.*Slot;
}

template <class T, ScreenRef<T> ScreenSlots::*Slot>
constexpr SFuzzScreen Screen(void (*prepare)(int) = [](int) {}) {
  return {[] { return Registered<T, Slot>() != nullptr; }, &T::scene, prepare};
}

const SFuzzScreen kScreens[] = {
    {nullptr, nullptr, nullptr},  // none
    Screen<BagScene, &SceneMng::m_pBagScene>(),
    Screen<EquipScene, &SceneMng::m_pEquipScene>([](int) {
      Registered<EquipScene, &SceneMng::m_pEquipScene>()->onEquip(nullptr);  // no slot pressed: nothing opens
    }),
    Screen<EquipSynScene, &SceneMng::m_pEquipSynScene>(),
    Screen<MainScene, &SceneMng::m_pMainScene>(),
    Screen<MapScene, &SceneMng::m_pMapScene>(),
    Screen<MoveScene, &SceneMng::m_pMoveScene>([](int state) {
      // Travelling, or the countdown over: one confirmation opens the arrival.
      if (state == 0) return;
      MoveScene* move = Registered<MoveScene, &SceneMng::m_pMoveScene>();
      for (int s = 0; s <= MoveScene::kTravelSeconds + 1; ++s) move->UpdataTime(1);
    }),
    Screen<TouchItemScene, &SceneMng::m_pTouchItemScene>(),
    Screen<TouchTrapScene, &SceneMng::m_pTouchTrapScene>(),
    Screen<TouchMonsterScene, &SceneMng::m_pTouchMonsterScene>(),
    Screen<DropPickupScene, &SceneMng::m_pDropPickupScene>([](int state) {
      // One of the spoils picked, its answer still to come.
      DropPickupScene* pickup = Registered<DropPickupScene, &SceneMng::m_pDropPickupScene>();
      if (eng::ImageMenuItem* item = pickup->m_pItem[static_cast<size_t>(state) % MAX_DROP_ITEM]) pickup->onPick(item);
    }),
    Screen<DeadScene, &SceneMng::m_pDeadScene>(),
    Screen<ReviveScene, &SceneMng::m_pReviveScene>(),
    Screen<ChatScene, &SceneMng::m_pChatScene>(),
    Screen<RankingListScene, &SceneMng::m_pRankingListScene>([](int state) {
      RankingListScene* rank = Registered<RankingListScene, &SceneMng::m_pRankingListScene>();
      if (state == 1) rank->onLifeList(nullptr);
      else if (state == 2) rank->onAttackList(nullptr);
    }),
    Screen<ShopScene, &SceneMng::m_pShopScene>(
        [](int state) { Registered<ShopScene, &SceneMng::m_pShopScene>()->SetBoxEnbale(state); }),
    Screen<LiBaoScene, &SceneMng::m_pLiBaoScene>(),
};
constexpr size_t kScreenCount = std::size(kScreens);
constexpr int kScreenStates = 3;

// Shows the screen `which` picks unless it already shows; none: a blank scene
// in place of any of them.
void ShowFuzzScreen(eng::test::HeadlessEngine& engine, size_t which) {
  const SFuzzScreen& pick = kScreens[which % kScreenCount];
  eng::Scene* scene = nullptr;
  if (pick.scene) {
    if (!pick.shown()) scene = pick.scene();
  } else if (std::any_of(std::begin(kScreens) + 1, std::end(kScreens), [](const SFuzzScreen& s) { return s.shown(); })) {
    scene = eng::Scene::create();
  }
  if (!scene) return;
  engine.director()->replaceScene(scene);
  engine.step();
  if (pick.scene && pick.shown()) pick.prepare(static_cast<int>(which / kScreenCount % kScreenStates));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* engine = [] {
    auto* e = new eng::test::HeadlessEngine();  // lives for the whole run
    e->useAssetFolders({LW_TEST_ASSET_DIR});
    g_MainApp.Build();
    e->runScene();
    return e;
  }();
  static auto player = std::make_unique<PlayerInfo>();
  if (size == 0) return 0;

  ShowFuzzScreen(*engine, size);
  CBombMessage msg = MakeMessage(data, size);
  uint32_t id = msg.m_ByteData.GetDWORD();
  g_MainApp.m_SocketMng.OnReceiveMessage(msg, id);
  if (msg.m_ByteData.GetPos() > msg.m_ByteData.GetSize()) std::abort();
  CheckModel(g_PlayerInfo);
  engine->step();  // scene changes and overlays take effect
  if (!engine->runningScene()) engine->runScene();

  CBombMessage again = MakeMessage(data, size);
  id = again.m_ByteData.GetDWORD();
  Parse(*player, id, again);
  if (again.m_ByteData.GetPos() > again.m_ByteData.GetSize()) std::abort();
  CheckModel(*player);
  // The record helpers must stay inside their tables.
  player->m_BagInfo.GetItemNub();
  player->m_BagInfo.GetWeapon();
  player->m_BagInfo.GetWeaponPrice();
  return 0;
}

// A sample body of every server-to-client message, under its catalogue entry.
std::vector<std::vector<uint8_t>> FuzzBuiltInSeeds() {
  std::vector<std::vector<uint8_t>> seeds;
  for (const body::SampleFrame& f : body::SampleFrames()) {
    for (size_t k = 0; k < static_cast<size_t>(kMsgCountSTOC); ++k) {
      if (g_MsgCatalogue[k].m_nID != f.id) continue;
      std::vector<uint8_t> seed{static_cast<uint8_t>(k)};
      seed.insert(seed.end(), f.body.begin() + 4, f.body.end());
      seeds.push_back(std::move(seed));
    }
  }
  return seeds;
}

// The world, encounter, item, shop and social senders and handlers of
// SocketMng.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "data/LibMngData.h"
#include "events/EventHub.h"
#include "events/Events.h"
#include "model/PlayerInfo.h"
#include "model/ServerText.h"
#include "net/ChatRefusal.h"
#include "net/MsgCatalogue.h"
#include "net/MsgRead.h"
#include "session/SessionUi.h"
#include "session/SocketMng.h"
#include "services/TipType.h"

// World, encounter and combat.

int SocketMng::Msg_CTOS_Move(int mapID) { return SendRequest<MSG_CTOS_Move>({mapID}); }
// Like the other senders, this passes SendRequest's int straight back to its caller; what the
// server decides arrives separately, in the Msg_STOC_ handlers further down.
int SocketMng::Msg_CTOS_Map_Search() { return SendRequest<MSG_CTOS_Map_Search>(); }
int SocketMng::Msg_CTOS_Touch_Item_Pick() { return SendRequest<MSG_CTOS_Touch_Item_Pick>(); }
int SocketMng::Msg_CTOS_Touch_Attack() { return SendRequest<MSG_CTOS_Touch_Attack>(); }
int SocketMng::Msg_CTOS_Cancel_Attack() { return SendRequest<MSG_CTOS_Cancel_Attack>(); }
int SocketMng::Msg_CTOS_Drop_Item_Pick(int index) {
  return SendRequest<MSG_CTOS_Drop_Item_Pick>({index});
}
int SocketMng::Msg_CTOS_Doctor() { return SendRequest<MSG_CTOS_Doctor>(); }
int SocketMng::Msg_CTOS_State(int state) { return SendRequest<MSG_CTOS_State>({state}); }
int SocketMng::Msg_CTOS_Revive() { return SendRequest<MSG_CTOS_Revive>(); }
int SocketMng::Msg_CTOS_Player_Dead_Forever() {
  return SendRequest<MSG_CTOS_Player_Dead_Forever>();
}
int SocketMng::Msg_CTOS_Attack_List(int state) {
  return SendRequest<MSG_CTOS_Attack_List>({state});
}
int SocketMng::Msg_CTOS_Scene_Player_Nub() { return SendRequest<MSG_CTOS_Scene_Player_Nub>(); }

// Items, shop and social.

int SocketMng::Msg_CTOS_Item_Del(int bagIndex, int itemID, int count) {
  // The braces fill the message body by position. All three values are plain ints, so a swapped
  // pair would still compile and name the wrong slot or item.
  return SendRequest<MSG_CTOS_Item_Del>({bagIndex, itemID, count});
}
int SocketMng::Msg_CTOS_Item_User(int bagIndex) {
  return SendRequest<MSG_CTOS_Item_User>({bagIndex});
}
int SocketMng::Msg_CTOS_Equip_Culture(int bagIndex) {
  return SendRequest<MSG_CTOS_Equip_Culture>({bagIndex});
}
int SocketMng::Msg_CTOS_Equip_Syn(int itemID, int tier) {
  return SendRequest<MSG_CTOS_Equip_Syn>({itemID, tier});
}

int SocketMng::Msg_CTOS_Chat(int len, const char* text) {
  return SendRequest<MSG_CTOS_Chat>({TextArg(text, len)});
}

int SocketMng::Msg_CTOS_Rank(int list, int held) {
  return SendRequest<MSG_CTOS_Rank>({list, held});
}
int SocketMng::Msg_CTOS_Buy_Shop(int shopID) { return SendRequest<MSG_CTOS_Buy_Shop>({shopID}); }

int SocketMng::Msg_CTOS_Buy_Gold(int len, const char* key) {
  return SendRequest<MSG_CTOS_Buy_Gold>({TextArg(key, len)});
}

int SocketMng::Msg_CTOS_Get_Gold_OneDay() { return SendRequest<MSG_CTOS_Get_Gold_OneDay>(); }
int SocketMng::Msg_CTOS_Bag_AddNub() { return SendRequest<MSG_CTOS_Bag_AddNub>(); }

int SocketMng::Msg_CTOS_Libao(int len, const char* code) {
  return SendRequest<MSG_CTOS_Libao>({TextArg(code, len)});
}

int SocketMng::Msg_CTOS_Promote_Bind(int len, const char* code) {
  return SendRequest<MSG_CTOS_Promote_Bind>({TextArg(code, len)});
}

int SocketMng::Msg_CTOS_WX_Send(int kind) { return SendRequest<MSG_CTOS_WX_Send>({kind}); }
int SocketMng::Msg_CTOS_Help_Item_Use() { return SendRequest<MSG_CTOS_Help_Item_Use>(); }
int SocketMng::Msg_CTOS_Help_Equip_Use() { return SendRequest<MSG_CTOS_Help_Equip_Use>(); }
int SocketMng::Msg_CTOS_Player_Bag() { return SendRequest<MSG_CTOS_Player_Bag>(); }

int SocketMng::Msg_CTOS_IAP_GoldID(const char* text) {
  // The caller gives no length here, unlike the other text senders, so the frame's body limit is
  // passed as the bound.
  return SendRequest<MSG_CTOS_IAP_GoldID>({TextArg(text, kFrameMaxBody)});
}

int SocketMng::Msg_CTOS_IAP(int len, const char* text, int extra) {
  return SendRequest<MSG_CTOS_IAP>({TextArg(text, len), extra});
}

// World, encounter and combat answers.

namespace {

using namespace session_ui;
using events::Publish;

// A reference into the global player model, not a copy: what a handler assigns through it is what
// the screens read afterwards.
SDBCommunityAttr& Attr() { return g_PlayerInfo.m_Attr; }

// "%s %d %s" of two texts around a number, as an event line of the log.
void AddEventLine(const char* before, int value, const char* after, int kind) {
  char line[128];
  // `before` and `after` are keys of the text table, looked up here; callers pass keys, not
  // finished text.
  FormatLine(line, "%s %d %s", Text(before), value, Text(after));
  g_PlayerInfo.AddChat(2, kind, line);
}

}  // namespace

void SocketMng::Msg_STOC_Map_Search_Error(CBombMessage& msg) {
  const int code = ReadBody<MSG_STOC_Map_Search_Error>(msg).value;
  HideLoading();
  // Only -1 has a notice of its own; after any other code the player just gets the screen back.
  if (code == -1) Tip("tip_tili_no");
}

void SocketMng::Msg_STOC_Touch_Type(CBombMessage& msg) {
  const auto touch = ReadBody<MSG_STOC_Touch_Type>(msg);
  const int kind = touch.first;
  const int arrival = touch.second;
  // The travel opens the encounter when it ends.
  if (arrival == 1 && Publish(events::EncounterOnArrival{kind}) > 0) return;
  // Reached when nobody took the arrival event, or when this was no arrival at all. The return
  // above leaves the loading layer alone, so a travel that takes over the encounter has to deal
  // with it.
  HideLoading();
  // Kind 3 means nothing was found, but only with arrival 0. Kind 3 with arrival 1 that no
  // listener took goes out as EncounterMet{3} instead.
  if (kind == 3 && arrival == 0) {
    Tip("tip_touch_nothing");
  } else {
    Publish(events::EncounterMet{kind});
  }
}

void SocketMng::Msg_STOC_Touch_Item(CBombMessage& msg) { g_PlayerInfo.onRecTouchItem(msg); }
void SocketMng::Msg_STOC_Touch_Monster(CBombMessage& msg) { g_PlayerInfo.onRecTouchMonster(msg); }
void SocketMng::Msg_STOC_Touch_Trap(CBombMessage& msg) { g_PlayerInfo.onRecTouchTrap(msg); }
void SocketMng::Msg_STOC_Drop_Item(CBombMessage& msg) { g_PlayerInfo.onRecDropItem(msg); }

void SocketMng::Msg_STOC_Touch_Attack(CBombMessage& msg) {
  g_PlayerInfo.onRecTouchAttack(msg);
  // Sent after the model has taken in the message, so a listener that reads the model sees this
  // exchange and not the one before.
  Publish(events::AttackExchanged{});
}

void SocketMng::Msg_STOC_Touch_Item_Pick_Result(CBombMessage& msg) {
  const int result = ReadBody<MSG_STOC_Touch_Item_Pick_Result>(msg).value;
  HideLoading();
  // While the tutorial runs, its next hint replaces the normal reaction: no sound, no ItemPicked
  // and no failure notice, whatever the result.
  if (Attr().m_nHelpStep > 0) {
    Mng().IsShowHelp();
    return;
  }
  // Above 0 the item was picked up, -1 is a full bag and 0 a failed pick. Codes below -1 show
  // nothing.
  if (result > 0) {
    AppServices::PlayEffect(AppServices::Effect::Pickup);
    Publish(events::ItemPicked{});
  } else if (result == -1) {
    Tip("tip_bag_full");
  } else if (result == 0) {
    Tip("tip_pick_error");
  }
}

void SocketMng::Msg_STOC_Player_Move(CBombMessage& msg) {
  const auto move = ReadBody<MSG_STOC_Player_Move>(msg);
  const int result = move.first;
  const int mapID = move.second;
  HideLoading();
  // Published before the result is judged, so a refused move is announced too. A count above 0
  // means a travel screen was listening, which decides below how a refusal is shown.
  const bool travelling = Publish(events::MoveAnswered{}) > 0;
  // An area the map does not have is a refusal too: it would index the
  // area tables of every screen.
  if (result == -1 || mapID < 0 || mapID >= MAX_SCENE_NUB) {
    // On the travel screen (which has no way back) the tip's buttons lead
    // to the main screen.
    if (travelling) {
      // The same action serves OK and Cancel, because TIP_NO_TILI is a two-button type and a
      // button without an action would only close the tip.
      const auto toMain = [] { Publish(events::MainNeeded{}); };
      Tip("tip_move_error", ETipType::TIP_NO_TILI, toMain, toMain);
    } else {
      Tip("tip_move_error");
    }
    return;
  }
  // Only a number from 0 to MAX_SCENE_NUB - 1 gets this far. It is stored before MapChanged goes
  // out, so listeners already find the new area.
  Attr().m_nMapID = mapID;
  Publish(events::MapChanged{});
}

void SocketMng::Msg_STOC_Player_TiLi(CBombMessage& msg) {
  const auto stamina = ReadBody<MSG_STOC_Player_TiLi>(msg);
  const int tili = stamina.first;
  const int tiliMax = stamina.second;
  // Wide arithmetic: the server's numbers may be anything.
  const int64_t rise = static_cast<int64_t>(tili) - Attr().m_nTiLi;
  // Held 40 and new 55 give a gain of 15; held 55 and new 40 give a rise of -15, which counts as
  // 0. The upper cut keeps the conversion back to int in range.
  const int gain = rise > 0 ? static_cast<int>(std::min<int64_t>(rise, INT32_MAX)) : 0;
  // Must stay below the computation of `rise`, which needs the old value; stored earlier, the gain
  // would come out as 0 every time.
  Attr().m_nTiLi = tili;
  Attr().m_nTiLiMax = tiliMax;
  Publish(events::StaminaChanged{});
  if (gain >= 1) AddEventLine("text_sleep_tl_add", gain, "text_sleep_tl_add_nub", 0);
}

void SocketMng::Msg_STOC_Player_Gold(CBombMessage& msg) {
  Attr().m_nGold = ReadBody<MSG_STOC_Player_Gold>(msg).gold;
  Publish(events::GoldChanged{});
}

void SocketMng::Msg_STOC_Player_LevelUP(CBombMessage& msg) {
  Attr().m_nLV = ReadBody<MSG_STOC_Player_LevelUP>(msg).value;
  // The message carries only the level, so the experience restarts at 0 here until
  // Msg_STOC_Player_Exp brings a new figure.
  Attr().m_nExp = 0;
  // The level is stored in any case, but the event is held back unless the tutorial step is
  // exactly 0.
  if (Attr().m_nHelpStep == 0) Publish(events::LevelUp{});
}

void SocketMng::Msg_STOC_Player_Exp(CBombMessage& msg) {
  // The experience arrives in a body whose field is called `gold`; it has nothing to do with
  // m_nGold. No event follows, so a screen sees the value when it next reads the model.
  Attr().m_nExp = ReadBody<MSG_STOC_Player_Exp>(msg).gold;
}

void SocketMng::Msg_STOC_Drop_Item_Pick_Result(CBombMessage& msg) {
  const int result = ReadBody<MSG_STOC_Drop_Item_Pick_Result>(msg).value;
  HideLoading();
  // The result goes to the listener unjudged, failures included. With no listener nobody could
  // show it, and the assertion box appears instead.
  if (Publish(events::DropItemPicked{result}) > 0) return;
  AssertBox("Msg_STOC_Drop_Item_Pick_Result", 211);
}

void SocketMng::Msg_STOC_Player_HP(CBombMessage& msg) {
  Attr().m_nHP = ReadBody<MSG_STOC_Player_HP>(msg).value;
  Publish(events::HpChanged{});
}

void SocketMng::Msg_STOC_State(CBombMessage& msg) {
  const int state = ReadBody<MSG_STOC_State>(msg).value;
  // Tests the state held until now, so it has to run before the assignment below. A listener of
  // SleepEnded still reads 2 in m_nState.
  if (Attr().m_nState == 2) Publish(events::SleepEnded{});
  Attr().m_nState = state;
}

void SocketMng::Msg_STOC_Buffer(CBombMessage& msg) {
  const auto buffer = ReadBody<MSG_STOC_Buffer>(msg);
  const int id = buffer.first;
  const int seconds = buffer.second;
  g_PlayerInfo.SetBuffer(id, seconds);
}

void SocketMng::Msg_STOC_Revive_Result(CBombMessage& msg) {
  const int result = ReadBody<MSG_STOC_Revive_Result>(msg).value;
  HideLoading();
  // No return here: -1 also falls under the check below, which leaves the role dead.
  if (result == -1) Tip("tip_revive_gold_no");
  // Only a result of 1 or more is a revival; the server still holds the
  // role dead after any other code.
  if (result < 1) return;
  // The model is revived first, so that a screen reacting to Revived does not find a dead role.
  g_PlayerInfo.SetRevive();
  Publish(events::Revived{});
}

void SocketMng::Msg_STOC_Player_Dead_Forever(CBombMessage& msg) {
  const int result = ReadBody<MSG_STOC_Player_Dead_Forever>(msg).value;
  HideLoading();
  if (result > 0) {
    g_PlayerInfo.SetDeadForever();
    Publish(events::RoleNeeded{});
  } else {
    Tip("tip_server_error");
  }
}

void SocketMng::Msg_STOC_Doctor_HP(CBombMessage& msg) {
  const auto doctor = ReadBody<MSG_STOC_Doctor_HP>(msg);
  const int gain = doctor.first;
  // This is the new total, not an amount to add: a gain of 20 with a second value of 80 stores 80,
  // whatever was held. The gain serves only the log line.
  Attr().m_nHP = doctor.second;
  Publish(events::HpChanged{});
  AddEventLine("text_doctor_begin", gain, "text_doctor_hp_add", 0);
}

void SocketMng::Msg_STOC_Attack_By_Player(CBombMessage& msg) {
  const auto hit = ReadBody<MSG_STOC_Attack_By_Player>(msg);
  const int damage = hit.damage;
  const int hp = hit.hp;
  // Up to 32 bytes of the name, with room for the terminator.
  char name[33] = {};
  CopyServerText(name, hit.attacker);
  char line[64];
  // A hit below 1 gets the no-damage wording without a number; it is still logged, and the HP
  // below is still taken over.
  if (damage < 1) {
    FormatLine(line, "%s%s%s", name, Text("attack_you_attack"), Text("attack_by_player_no_damage"));
  } else {
    FormatLine(line, "%s%s%s%d%s", name, Text("attack_you_attack"), Text("attack_build"), damage,
               Text("attack_damage"));
  }
  g_PlayerInfo.AddChat(2, 1, line);
  // The server's figure is stored as it comes; nothing is subtracted here, so a missed hit message
  // cannot make the client drift.
  Attr().m_nHP = hp;
  Publish(events::HpChanged{});
}

void SocketMng::Msg_STOC_Attack_Player_Error(CBombMessage& msg) {
  const int code = ReadBody<MSG_STOC_Attack_Player_Error>(msg).value;
  HideLoading();
  // Code -3, for example, picks "tip_attack_player_scene". An unlisted code leaves the key null,
  // and then neither the event nor a tip follows.
  const char* key = code == -2   ? "tip_attack_player_no"
                    : code == -3 ? "tip_attack_player_scene"
                    : code == -4 ? "tip_attack_player_dead"
                                 : nullptr;
  // The combat screen shows it its own way; elsewhere a plain notice.
  if (key && Publish(events::AttackRefused{key}) == 0) Tip(key, ETipType::TIP_NOTICE);
}

void SocketMng::Msg_STOC_Attack_List(CBombMessage& msg) { g_PlayerInfo.m_Rank.onRecAttackList(msg); }
void SocketMng::Msg_STOC_Attack_List_End(CBombMessage& msg) {
  g_PlayerInfo.m_Rank.onRecAttackListEnd(msg);
  // Listeners are told once, at the end of the list; the entry messages before it only fill the
  // model, without an event.
  Publish(events::AttackListEnded{});
}

void SocketMng::Msg_STOC_Kill_Nub(CBombMessage& msg) {
  Attr().m_nKillNub = static_cast<uint32_t>(ReadBody<MSG_STOC_Kill_Nub>(msg).value);
  Publish(events::KillsChanged{});
}

// Item, shop and social answers.

void SocketMng::Msg_STOC_Player_Bag(CBombMessage& msg) { g_PlayerInfo.m_BagInfo.onRecBagInfo(msg); }
// As with its neighbours, the bag model reads the message itself, and no event is published from
// here.
void SocketMng::Msg_STOC_Player_BagEquip(CBombMessage& msg) { g_PlayerInfo.m_BagInfo.onRecBagEquipInfo(msg); }
void SocketMng::Msg_STOC_Player_Equip(CBombMessage& msg) { g_PlayerInfo.m_BagInfo.onRecPlayerEquip(msg); }
void SocketMng::Msg_STOC_Item_Set(CBombMessage& msg) { g_PlayerInfo.m_BagInfo.onRecItemSet(msg); }

// The bag changed under the screens: their rows would name moved slots.
static void RedrawBag() {
  Publish(events::BagChanged{});
  Publish(events::EquipChanged{});
}

void SocketMng::Msg_STOC_Item_Del(CBombMessage& msg) {
  const int index = ReadBody<MSG_STOC_Item_Del>(msg).value;
  HideLoading();
  // The slot has to be gone from the model before RedrawBag, since the screens build their rows
  // from what the bag holds at that moment.
  g_PlayerInfo.m_BagInfo.DelItem(index);
  RedrawBag();
}

void SocketMng::Msg_STOC_Item_Del_Error(CBombMessage& msg) {
  const int result = ReadBody<MSG_STOC_Item_Del_Error>(msg).value;
  HideLoading();
  // Despite the message's name, a result above 0 is no failure. Nothing is removed here; the
  // screens only redraw the bag as it stands.
  if (result <= 0) Tip("tip_item_del_error");
  else RedrawBag();
}

void SocketMng::Msg_STOC_Item_User(CBombMessage& msg) {
  const auto use = ReadBody<MSG_STOC_Item_User>(msg);
  const int result = use.result;
  HideLoading();
  const int item = use.item;
  const int remaining = use.remaining;
  const int equip = use.equip;
  // Has to come before the general test below, which would catch -2 as well and show the vaguer
  // notice.
  if (result == -2) {
    Tip("tip_bag_full_item_user");
    return;
  }
  if (result <= 0) {
    Tip("tip_item_use_error");
    return;
  }
  // Result 1, item 7, remaining 2 and equip 0 publish ItemUsed{7, 2, false} and then
  // EquipChanged{true, 7, false}. The bag model itself is not touched here.
  Publish(events::ItemUsed{item, remaining, equip >= 1});
  Publish(events::EquipChanged{true, item, equip >= 1});
}

void SocketMng::Msg_STOC_Equip_Culture(CBombMessage& msg) {
  const int result = ReadBody<MSG_STOC_Equip_Culture>(msg).value;
  HideLoading();
  // -1 is a lack of gold and 0 a server failure; a code below -1 only takes the loading layer
  // away.
  if (result == -1) {
    Tip("tip_equip_culture_no_gold");
  } else if (result == 0) {
    Tip("tip_server_error");
  } else if (result >= 1) {
    Publish(events::EquipCultured{});
  }
}

void SocketMng::Msg_STOC_Equip_Set(CBombMessage& msg) {
  const auto set = ReadBody<MSG_STOC_Equip_Set>(msg);
  const int position = set.first;
  const int index = set.second;
  g_PlayerInfo.m_BagInfo.EquipSet(position, index);
}

void SocketMng::Msg_STOC_Equip_Syn_Result(CBombMessage& msg) {
  const int result = ReadBody<MSG_STOC_Equip_Syn_Result>(msg).value;
  HideLoading();
  if (result <= 0) {
    Tip("tip_syn_error");
    return;
  }
  // The toast appears only if a screen took the event. It goes by itself, so unlike a tip it needs
  // no button press.
  if (Publish(events::EquipSynDone{}) > 0) {
    Mng().onShowTipLayer(Text("tip_syn_suc"));
    return;
  }
  AssertBox("Msg_STOC_Equip_Syn_Result", 243);
}

namespace {

struct SChatRefusalText {
  int32_t code;
  const char* key;
};

// What the player is told for each refusal; a code missing here gets the last.
constexpr std::array<SChatRefusalText, 3> kChatRefusalTexts = {{
    {kChatNoGold, "tip_chat_error"},
    {kChatTooFast, "tip_chat_fast"},
    {kChatBadText, "tip_chat_refused"},
}};

const char* ChatRefusalKey(int32_t code) {
  for (const SChatRefusalText& t : kChatRefusalTexts)
    if (t.code == code) return t.key;
  // The last row doubles as the fallback: an unknown code yields "tip_chat_refused". A row
  // appended after it would silently change that answer.
  return kChatRefusalTexts.back().key;
}

}  // namespace

void SocketMng::Msg_STOC_Chat_Error(CBombMessage& msg) {
  // The code is optional in the body; when it is absent the refusal counts as kChatNoGold and
  // shows "tip_chat_error".
  const int32_t code = ReadBody<MSG_STOC_Chat_Error>(msg).code.value_or(kChatNoGold);
  // Runs for every refusal, whatever the code, since none of them lets the player's line stand.
  g_PlayerInfo.TakeBackOwnChat();
  Tip(ChatRefusalKey(code));
}
void SocketMng::Msg_STOC_Chat(CBombMessage& msg) { g_PlayerInfo.onRecChat(msg); }
void SocketMng::Msg_STOC_Rank(CBombMessage& msg) {
  g_PlayerInfo.m_Rank.onRecRank(msg);
  Publish(events::RanksChanged{});
}

void SocketMng::Msg_STOC_Buy_Shop_Result(CBombMessage& msg) {
  const int result = ReadBody<MSG_STOC_Buy_Shop_Result>(msg).value;
  HideLoading();
  if (result >= 1) {
    Tip("tip_buy_shop_suc");
    // This answer carries no amount, so listeners redraw from m_nGold as held; the balance itself
    // is set by Msg_STOC_Player_Gold.
    Publish(events::GoldChanged{});
  } else if (result == -1) {
    Tip("tip_shop_buy_gold_no");
  } else if (result == -2) {
    Tip("tip_bag_full_buy_shop");
  }
}

void SocketMng::Msg_STOC_Buy_Gold_Result(CBombMessage& msg) {
  const auto bought = ReadBody<MSG_STOC_Buy_Gold_Result>(msg);
  const int result = bought.result;
  const uint32_t gold = bought.gold;
  HideLoading();
  if (result <= 0) {
    // The money was taken at the host: a refused credit must not pass silently.
    TipWithCode("tip_iap_error", result);
    return;
  }
  // A new balance, not an increase: with 100 held and 600 in the message, 600 remains. A refused
  // purchase has returned above and leaves the old figure.
  Attr().m_nGold = gold;
  Tip("tip_buy_gold_suc");
  Publish(events::GoldChanged{});
}

void SocketMng::Msg_STOC_Get_Gold_OneDay(CBombMessage& msg) {
  const auto daily = ReadBody<MSG_STOC_Get_Gold_OneDay>(msg);
  const int result = daily.result;
  const uint32_t gold = daily.gold;
  HideLoading();
  // The model judges the result and the gold; if it answers false, neither event goes out and no
  // screen marks the daily gold as taken.
  if (!g_PlayerInfo.onRecGetGoldOneDay(result, gold)) return;
  Publish(events::GoldChanged{});
  Publish(events::DailyGoldTaken{});
}

// The tour's answers move it on only while it runs: a stray one would put a
// tutorial veil over a screen whose tour is over, with no way out.
void SocketMng::Msg_STOC_Help_Item_Use(CBombMessage&) {
  if (Attr().m_nHelpStep <= 0) return;
  // A fixed step rather than an increment, so a repeated answer sets 5 again instead of skipping
  // ahead.
  Attr().m_nHelpStep = 5;
  Mng().SetShowHelp();
}

void SocketMng::Msg_STOC_Help_Equip_Use(CBombMessage&) {
  if (Attr().m_nHelpStep <= 0) return;
  // Set before SetShowHelp, which gets no step as an argument.
  Attr().m_nHelpStep = 10;
  Mng().SetShowHelp();
}

void SocketMng::Msg_STOC_Equip_Durability(CBombMessage& msg) {
  const auto worn = ReadBody<MSG_STOC_Equip_Durability>(msg);
  const int index = worn.first;
  const int durability = worn.second;
  g_PlayerInfo.m_BagInfo.SetEquipDurability(index, durability);
}

void SocketMng::Msg_STOC_WX_Add_Gold(CBombMessage& msg) {
  const auto shared = ReadBody<MSG_STOC_WX_Add_Gold>(msg);
  const int result = shared.first;
  const int kind = shared.second;
  // Only a successful share of kind 2 sets the mark; any other kind or a result of 0 or less
  // changes nothing.
  if (result > 0 && kind == 2) Attr().m_nWXGold = 1;
}

void SocketMng::Msg_STOC_IAP_Error(CBombMessage& msg) {
  const int code = ReadBody<MSG_STOC_IAP_Error>(msg).value;
  HideLoading();
  // The code goes into the notice, under the same key that a refused gold purchase uses.
  TipWithCode("tip_iap_error", code);
}

void SocketMng::Msg_STOC_Libao_Error(CBombMessage& msg) {
  const int code = ReadBody<MSG_STOC_Libao_Error>(msg).value;
  HideLoading();
  // -1 is a full bag; every other code is reported as a wrong gift code.
  Tip(code == -1 ? "tip_libao_bag_full" : "tip_libao_id_error");
}

void SocketMng::Msg_STOC_Libao_Suc(CBombMessage& msg) {
  HideLoading();
  // The body is left unread here: the event hands on the message itself, and whoever takes it
  // reads the gift from it.
  Publish(events::GiftOpened{msg});
}

// The result is ignored; the answer only ends the wait.
void SocketMng::Msg_STOC_Promote_Bind_Result(CBombMessage&) { HideLoading(); }

void SocketMng::Msg_STOC_Bag_AddNub(CBombMessage& msg) {
  const int result = ReadBody<MSG_STOC_Bag_AddNub>(msg).value;
  HideLoading();
  if (result == 1) {
    Tip("tip_addBagnub_suc");
    // The answer holds no new size, so the client counts along by itself. At kMaxBagAddNub the
    // counter stays put, though the notice and the event still go out.
    if (Attr().m_nBagAddNub < kMaxBagAddNub) ++Attr().m_nBagAddNub;
    Publish(events::BagSizeChanged{});
  } else if (result == -1) {
    // OK leads to the gold page; no action is given for Cancel, which therefore only closes the
    // tip.
    Tip("tip_addbagnub_nogold", ETipType::TIP_BAGNUB_NOGOLD, [] { Publish(events::GoldPageNeeded{}); });
  }
}

void SocketMng::Msg_STOC_Msg_Info(CBombMessage& msg) {
  const auto info = ReadBody<MSG_STOC_Msg_Info>(msg);
  const int type = info.first;
  const int mapID = info.second;
  char line[128];
  const char* area = Services().LibData().m_MapDataLib.GetMapNameByID(mapID);
  // The lookup can yield null for an area number it does not know, and null must not reach "%s";
  // the line then shows empty brackets, "<>".
  FormatLine(line, "[%s]:<%s>%s", Text("chat_xitong"), area ? area : "", Text("text_mag_info"));
  // The type comes from the server and is passed on as it is, where the log lines made above pass
  // a fixed 2.
  g_PlayerInfo.AddChat(type, 10, line);
}

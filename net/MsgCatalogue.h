/*
 * Turns two macro lists into an enum of message IDs and a constexpr lookup table, then checks both
 * lists while compiling. Enum and table expand the same lists, so an ID or name edited in a list
 * changes in both together. Neither uses the body column, which is why this header needs no
 * include for the body types. FindMsgInfo searches the table at run time or compile time, while
 * CountMsg and MsgIDsUnique feed the assertions at the end. Nothing here is mutable, so there is
 * no setup or call order to keep.
 */
#pragma once
// Every message ID of the protocol, written once. Each list entry is
// X(id, name, body): server-to-client messages are handled by Msg_STOC_<name>,
// client-to-server ones are sent by Msg_CTOS_<name>; `body` is the shape of
// the message's body in net/MsgBodies.h. The enum, the table below, the
// dispatch switch, the body codec and the tests are all generated from the lists.
#include <array>
#include <cstdint>
#include <string_view>

// Each row but the last needs its trailing backslash, and a // comment inside the list would
// swallow the rows after it, because lines are joined before comments are removed. A name may also
// stand in the other list with another body: Item_Del is a Value here and an ItemDel among the
// client's messages.
#define LW_STOC_MESSAGES(X)                \
  X(910003, AddGameConnect_Result, Value)  \
  X(910008, UserRegister_Result, Value)    \
  X(910010, UserLogOn_Result, Value)       \
  X(920102, Player_Create, Empty)          \
  X(920104, Player_Create_Result, Value)   \
  X(920105, Player_List, Empty)            \
  X(920107, Player_Info, PlayerInfo)       \
  X(920108, Player_AttackInfo, AttackInfo) \
  X(920109, Player_EnterGame, Empty)       \
  X(920112, Player_Bag, Bag)               \
  X(920113, Player_BagEquip, BagEquip)     \
  X(920114, Player_Equip, Worn)            \
  X(920115, Item_Set, ItemSet)             \
  X(920117, Item_Del, Value)               \
  X(920118, Item_Del_Error, Value)         \
  X(920120, Item_User, ItemUse)            \
  X(920122, Equip_Culture, Value)          \
  X(920123, Equip_Set, Pair)               \
  X(920125, Map_Search_Error, Value)       \
  X(920126, Touch_Type, Pair)              \
  X(920127, Touch_Item, TouchItem)         \
  X(920129, Touch_Item_Pick_Result, Value) \
  X(920130, Touch_Monster, TouchMonster)   \
  X(920131, Touch_Attack, TouchAttack)     \
  X(920134, Player_Move, Pair)             \
  X(920135, Player_TiLi, Pair)             \
  X(920136, Player_Gold, ResultGold)       \
  X(920137, Player_LevelUP, Value)         \
  X(920138, Player_Exp, ResultGold)        \
  X(920139, Drop_Item, DropItems)          \
  X(920141, Drop_Item_Pick_Result, Value)  \
  X(920142, Player_HP, Value)              \
  X(920143, Touch_Trap, TouchTrap)         \
  X(920145, Equip_Syn_Result, Value)       \
  X(920147, Chat_Error, ChatError)         \
  X(920148, Chat, Chat)                    \
  X(920150, Rank, Rank)                    \
  X(920153, State, Value)                  \
  X(920154, Buffer, Pair)                  \
  X(920156, Scene_Player_Nub, AreaCounts)  \
  X(920158, Revive_Result, Value)          \
  X(920159, Player_Dead_Time, DeadTime)    \
  X(920161, Player_Dead_Forever, Value)    \
  X(920163, Buy_Shop_Result, Value)        \
  X(920166, Buy_Gold_Result, ResultGold)   \
  X(920167, Weapon_LV, WeaponLv)           \
  X(920168, Doctor_HP, Pair)               \
  X(920169, Attack_By_Player, AttackedBy)  \
  X(920170, Attack_Player_Error, Value)    \
  X(920172, Get_Gold_OneDay, ResultGold)   \
  X(920174, Attack_List, AttackLine)       \
  X(920175, Attack_List_End, Value)        \
  X(920177, Help_Item_Use, Empty)          \
  X(920179, Help_Equip_Use, Empty)         \
  X(920180, Get_Pass_Result, Value)        \
  X(920181, Kill_Nub, Value)               \
  X(920182, Equip_Durability, Pair)        \
  X(920184, WX_Add_Gold, Pair)             \
  X(920186, Server_GG, ServerGG)           \
  X(920189, IAP_Error, Value)              \
  X(920191, Login_JY_Error, Value)         \
  X(920193, Libao_Error, Value)            \
  X(920194, Libao_Suc, Gift)               \
  X(920197, Promote_Bind_Result, Value)    \
  X(920200, Bag_AddNub, Value)             \
  X(920201, Msg_Info, Pair)

// An ID must differ from those in the list above too, since both lists end up in one table that is
// searched by ID alone.
#define LW_CTOS_MESSAGES(X)                 \
  X(910002, ADDGameConnect, Empty)          \
  X(910006, Leave, Empty)                   \
  X(910007, User_Register, Account)         \
  X(910009, UserLogOn, Account)             \
  X(910011, Quit, Empty)                    \
  X(920101, GetPlayerList, Empty)           \
  X(920103, Player_Create_Info, CreateRole) \
  X(920106, Player_Info, Empty)             \
  X(920111, Player_Bag, Empty)              \
  X(920116, Item_Del, ItemDel)              \
  X(920119, Item_User, Value)               \
  X(920121, Equip_Culture, Value)           \
  X(920124, Map_Search, Empty)              \
  X(920128, Touch_Item_Pick, Empty)         \
  X(920132, Touch_Attack, Empty)            \
  X(920133, Move, Value)                    \
  X(920140, Drop_Item_Pick, Value)          \
  X(920144, Equip_Syn, Pair)                \
  X(920146, Chat, OneText)                  \
  X(920149, Rank, Pair)                     \
  X(920151, Doctor, Empty)                  \
  X(920152, State, Value)                   \
  X(920155, Scene_Player_Nub, Empty)        \
  X(920157, Revive, Empty)                  \
  X(920160, Player_Dead_Forever, Empty)     \
  X(920162, Buy_Shop, Value)                \
  X(920164, Get_Pass, OneText)              \
  X(920165, Buy_Gold, OneText)              \
  X(920171, Get_Gold_OneDay, Empty)         \
  X(920173, Attack_List, Value)             \
  X(920176, Help_Item_Use, Empty)           \
  X(920178, Help_Equip_Use, Empty)          \
  X(920183, WX_Send, Value)                 \
  X(920185, MacAddr_UserLogOn, OneText)     \
  X(920187, IAP_GoldID, OneText)            \
  X(920188, IAP, Iap)                       \
  X(920190, Login_JY, Account)              \
  X(920192, Libao, OneText)                 \
  X(920195, Login_FB, OneText)              \
  X(920196, Promote_Bind, OneText)          \
  X(920198, Cancel_Attack, Empty)           \
  X(920199, Bag_AddNub, Empty)

// MSG_STOC_Player_Info, MSG_CTOS_Move, ...
enum EMsgID : uint32_t {
// The direction prefix keeps shared names apart: Player_Info gives MSG_STOC_Player_Info = 920107
// here and MSG_CTOS_Player_Info = 920106 below. A name repeated within one list does not compile.
#define LW_MSG_ENUM_STOC(id, name, body) MSG_STOC_##name = id,
#define LW_MSG_ENUM_CTOS(id, name, body) MSG_CTOS_##name = id,
  // Every expanded row ends in its own comma, so the two lists can stand side by side without a
  // separator.
  LW_STOC_MESSAGES(LW_MSG_ENUM_STOC) LW_CTOS_MESSAGES(LW_MSG_ENUM_CTOS)
#undef LW_MSG_ENUM_STOC
#undef LW_MSG_ENUM_CTOS
};

// Tells apart entries with the same name, such as the two called Rank (920150 and 920149).
enum class EMsgDir { STOC, CTOS };

// Rows fill this aggregate by position, so the field order must match the SMsgInfo{...}
// initialisers below.
struct SMsgInfo {
  uint32_t m_nID;
  // Views a string literal made by #name, so it stays valid for the whole run. It carries no
  // direction prefix and is not unique by itself.
  std::string_view m_strName;  // the message name: "Player_Info"
  EMsgDir m_Dir;
};

// The array length is deduced from the rows, 66 + 42 = 108, with all server-to-client entries
// first.
inline constexpr std::array g_MsgCatalogue = {
#define LW_MSG_ROW_STOC(id, name, body) SMsgInfo{id, #name, EMsgDir::STOC},
#define LW_MSG_ROW_CTOS(id, name, body) SMsgInfo{id, #name, EMsgDir::CTOS},
    LW_STOC_MESSAGES(LW_MSG_ROW_STOC) LW_CTOS_MESSAGES(LW_MSG_ROW_CTOS)
#undef LW_MSG_ROW_STOC
#undef LW_MSG_ROW_CTOS
};

// Written by hand on purpose of comparison with the lists: adding or removing a row stops the
// build until the matching count is changed too.
inline constexpr int kMsgCountSTOC = 66;
inline constexpr int kMsgCountCTOS = 42;

// The catalogue entry of an ID, or null for an ID outside the catalogue.
constexpr const SMsgInfo* FindMsgInfo(uint32_t id) {
  // A linear scan, as the IDs have gaps (910003 is followed by 910006 at the nearest) and the
  // table is not sorted by ID. For 920106 it passes all the server-to-client rows before it
  // reaches the client's Player_Info.
  for (const auto& m : g_MsgCatalogue)
    if (m.m_nID == id) return &m;
  // Callers must test for null before using the result. A non-null result points into the static
  // table and is never freed.
  return nullptr;
}

constexpr int CountMsg(EMsgDir dir) {
  int n = 0;
  for (const auto& m : g_MsgCatalogue) n += m.m_Dir == dir ? 1 : 0;
  return n;
}

// Needed because an enum accepts two enumerators with equal values, and FindMsgInfo would then
// return only the first of the two entries.
constexpr bool MsgIDsUnique() {
  // Each entry is compared only with those after it, so every pair is checked once: 108 * 107 / 2
  // = 5778 comparisons, all done by the compiler for the assertion below.
  for (size_t i = 0; i < g_MsgCatalogue.size(); ++i)
    for (size_t j = i + 1; j < g_MsgCatalogue.size(); ++j)
      if (g_MsgCatalogue[i].m_nID == g_MsgCatalogue[j].m_nID) return false;
  return true;
}

// Moving a row from one list to the other trips both count assertions; swapping one row for
// another in the same list trips neither.
static_assert(CountMsg(EMsgDir::STOC) == kMsgCountSTOC);
static_assert(CountMsg(EMsgDir::CTOS) == kMsgCountCTOS);
static_assert(MsgIDsUnique(), "a message ID is listed twice");

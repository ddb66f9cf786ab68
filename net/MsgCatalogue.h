/*
 * Expands two lists at compile time into the EMsgID constants and the g_MsgCatalogue table, where
 * the server's rows come before the client's. FindMsgInfo leads from a number to its row, and the
 * assertions at the end check the table through CountMsg and MsgIDsUnique. Adding a message takes
 * one entry in the list of its direction and a higher count for that direction; a forgotten count
 * or a reused ID stops the build.
 */
#pragma once
// Every message ID of the protocol, written once. Each list entry is
// X(id, name): server-to-client messages are handled by Msg_STOC_<name>,
// client-to-server ones are sent by Msg_CTOS_<name>. The enum, the table
// below, the dispatch switch and the tests are all generated from the lists.
#include <array>
#include <cstdint>
#include <string_view>

// Both directions share one range of numbers, so a gap here may be taken in the other list: 920106
// is the client's Player_Info and 920107 the server's. A name may occur once in each list because
// the enum prefix keeps the constants apart, but twice in one list would define the same constant
// twice. Each line except the last needs its backslash.
#define LW_STOC_MESSAGES(X)               \
  X(910003, AddGameConnect_Result)        \
  X(910008, UserRegister_Result)          \
  X(910010, UserLogOn_Result)             \
  X(920102, Player_Create)                \
  X(920104, Player_Create_Result)         \
  X(920105, Player_List)                  \
  X(920107, Player_Info)                  \
  X(920108, Player_AttackInfo)            \
  X(920109, Player_EnterGame)             \
  X(920112, Player_Bag)                   \
  X(920113, Player_BagEquip)              \
  X(920114, Player_Equip)                 \
  X(920115, Item_Set)                     \
  X(920117, Item_Del)                     \
  X(920118, Item_Del_Error)               \
  X(920120, Item_User)                    \
  X(920122, Equip_Culture)                \
  X(920123, Equip_Set)                    \
  X(920125, Map_Search_Error)             \
  X(920126, Touch_Type)                   \
  X(920127, Touch_Item)                   \
  X(920129, Touch_Item_Pick_Result)       \
  X(920130, Touch_Monster)                \
  X(920131, Touch_Attack)                 \
  X(920134, Player_Move)                  \
  X(920135, Player_TiLi)                  \
  X(920136, Player_Gold)                  \
  X(920137, Player_LevelUP)               \
  X(920138, Player_Exp)                   \
  X(920139, Drop_Item)                    \
  X(920141, Drop_Item_Pick_Result)        \
  X(920142, Player_HP)                    \
  X(920143, Touch_Trap)                   \
  X(920145, Equip_Syn_Result)             \
  X(920147, Chat_Error)                   \
  X(920148, Chat)                         \
  X(920150, Rank)                         \
  X(920153, State)                        \
  X(920154, Buffer)                       \
  X(920156, Scene_Player_Nub)             \
  X(920158, Revive_Result)                \
  X(920159, Player_Dead_Time)             \
  X(920161, Player_Dead_Forever)          \
  X(920163, Buy_Shop_Result)              \
  X(920166, Buy_Gold_Result)              \
  X(920167, Weapon_LV)                    \
  X(920168, Doctor_HP)                    \
  X(920169, Attack_By_Player)             \
  X(920170, Attack_Player_Error)          \
  X(920172, Get_Gold_OneDay)              \
  X(920174, Attack_List)                  \
  X(920175, Attack_List_End)              \
  X(920177, Help_Item_Use)                \
  X(920179, Help_Equip_Use)               \
  X(920180, Get_Pass_Result)              \
  X(920181, Kill_Nub)                     \
  X(920182, Equip_Durability)             \
  X(920184, WX_Add_Gold)                  \
  X(920186, Server_GG)                    \
  X(920189, IAP_Error)                    \
  X(920191, Login_JY_Error)               \
  X(920193, Libao_Error)                  \
  X(920194, Libao_Suc)                    \
  X(920197, Promote_Bind_Result)          \
  X(920200, Bag_AddNub)                   \
  X(920201, Msg_Info)

// Renaming an entry changes its constant and its table name together. X(920133, Move) gives
// MSG_CTOS_Move and the string "Move", so code that uses the constant has to follow.
#define LW_CTOS_MESSAGES(X)               \
  X(910002, ADDGameConnect)               \
  X(910006, Leave)                        \
  X(910007, User_Register)                \
  X(910009, UserLogOn)                    \
  X(910011, Quit)                         \
  X(920101, GetPlayerList)                \
  X(920103, Player_Create_Info)           \
  X(920106, Player_Info)                  \
  X(920111, Player_Bag)                   \
  X(920116, Item_Del)                     \
  X(920119, Item_User)                    \
  X(920121, Equip_Culture)                \
  X(920124, Map_Search)                   \
  X(920128, Touch_Item_Pick)              \
  X(920132, Touch_Attack)                 \
  X(920133, Move)                         \
  X(920140, Drop_Item_Pick)               \
  X(920144, Equip_Syn)                    \
  X(920146, Chat)                         \
  X(920149, Rank)                         \
  X(920151, Doctor)                       \
  X(920152, State)                        \
  X(920155, Scene_Player_Nub)             \
  X(920157, Revive)                       \
  X(920160, Player_Dead_Forever)          \
  X(920162, Buy_Shop)                     \
  X(920164, Get_Pass)                     \
  X(920165, Buy_Gold)                     \
  X(920171, Get_Gold_OneDay)              \
  X(920173, Attack_List)                  \
  X(920176, Help_Item_Use)                \
  X(920178, Help_Equip_Use)               \
  X(920183, WX_Send)                      \
  X(920185, MacAddr_UserLogOn)            \
  X(920187, IAP_GoldID)                   \
  X(920188, IAP)                          \
  X(920190, Login_JY)                     \
  X(920192, Libao)                        \
  X(920195, Login_FB)                     \
  X(920196, Promote_Bind)                 \
  X(920198, Cancel_Attack)                \
  X(920199, Bag_AddNub)

// MSG_STOC_Player_Info, MSG_CTOS_Move, ...
enum EMsgID : uint32_t {
// The ## joins prefix and name, so X(920148, Chat) becomes MSG_STOC_Chat = 920148. The comma
// belongs to the macro, which is why list entries have none.
#define LW_MSG_ENUM_STOC(id, name) MSG_STOC_##name = id,
#define LW_MSG_ENUM_CTOS(id, name) MSG_CTOS_##name = id,
  LW_STOC_MESSAGES(LW_MSG_ENUM_STOC) LW_CTOS_MESSAGES(LW_MSG_ENUM_CTOS)
#undef LW_MSG_ENUM_STOC
#undef LW_MSG_ENUM_CTOS
};

// Stored with each row because the name does not settle the direction: Chat is 920146 from the
// client and 920148 from the server.
enum class EMsgDir { STOC, CTOS };

// The name is a view of a string literal, so it stays valid for the whole run and nothing has to
// be freed.
struct SMsgInfo {
  uint32_t m_nID;
  std::string_view m_strName;  // the message name: "Player_Info"
  EMsgDir m_Dir;
};

// Element type and length are deduced from the rows, 66 + 42 = 108 of them, so there is no size to
// maintain here.
inline constexpr std::array g_MsgCatalogue = {
#define LW_MSG_ROW_STOC(id, name) SMsgInfo{id, #name, EMsgDir::STOC},
#define LW_MSG_ROW_CTOS(id, name) SMsgInfo{id, #name, EMsgDir::CTOS},
    LW_STOC_MESSAGES(LW_MSG_ROW_STOC) LW_CTOS_MESSAGES(LW_MSG_ROW_CTOS)
#undef LW_MSG_ROW_STOC
#undef LW_MSG_ROW_CTOS
};

// Written by hand on purpose of comparison: a count derived from the lists would agree with them
// even after an entry was lost by accident.
inline constexpr int kMsgCountSTOC = 66;
inline constexpr int kMsgCountCTOS = 42;

// The catalogue entry of an ID, or null for an ID outside the catalogue.
constexpr const SMsgInfo* FindMsgInfo(uint32_t id) {
  // A plain scan in table order; the first match is the only one, because the IDs are checked to
  // be unique.
  for (const auto& m : g_MsgCatalogue)
    if (m.m_nID == id) return &m;
  // Callers must test for null before using the row, as a number from outside need not be in the
  // lists.
  return nullptr;
}

constexpr int CountMsg(EMsgDir dir) {
  int n = 0;
  for (const auto& m : g_MsgCatalogue) n += m.m_Dir == dir ? 1 : 0;
  return n;
}

constexpr bool MsgIDsUnique() {
  // The inner loop starts after i, so each pair is compared once and no row with itself: 108 * 107
  // / 2 = 5778 comparisons, done by the compiler for the assertion below.
  for (size_t i = 0; i < g_MsgCatalogue.size(); ++i)
    for (size_t j = i + 1; j < g_MsgCatalogue.size(); ++j)
      if (g_MsgCatalogue[i].m_nID == g_MsgCatalogue[j].m_nID) return false;
  return true;
}

// Adding a server message without raising kMsgCountSTOC makes this 67 against 66 and the build
// fails.
static_assert(CountMsg(EMsgDir::STOC) == kMsgCountSTOC);
static_assert(CountMsg(EMsgDir::CTOS) == kMsgCountCTOS);
// The enum would not catch this by itself, since C++ lets two enumerators have the same value.
static_assert(MsgIDsUnique(), "a message ID is listed twice");

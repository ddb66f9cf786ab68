// The message catalogue against the protocol's own tables, every (ID, name)
// pair written out as literals: a swap of two IDs in the list, which the
// generated code and the server would follow alike, fails here.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "net/MsgCatalogue.h"

namespace {

using Pair = std::pair<uint32_t, std::string_view>;

// Compares one direction of the catalogue with a literal table, both ways round. The count catches
// entries that the table lacks, and the loop looks up each row by ID and checks name and
// direction. Together they mean that adding, removing or renaming a message needs the same change
// in the table below.
void ExpectCatalogue(EMsgDir dir, const std::vector<Pair>& table) {
  int listed = 0;
  // Counts the catalogue entries of this direction. The loop further down starts from the table,
  // so by itself it would never notice a surplus entry in the catalogue.
  for (const SMsgInfo& m : g_MsgCatalogue) listed += m.m_Dir == dir ? 1 : 0;
  // A mismatch here does not stop the helper: the loop still runs and names the ID that is
  // missing.
  EXPECT_EQ(listed, static_cast<int>(table.size()));
  for (const auto& [id, name] : table) {
    const SMsgInfo* info = FindMsgInfo(id);
    // Has to be fatal, because the next lines dereference the pointer. It returns from this helper
    // only, so later rows of the table are then not checked.
    ASSERT_NE(info, nullptr) << id;
    EXPECT_EQ(info->m_strName, name) << id;
    // The name alone does not settle the direction, since several names occur in both: Chat is
    // 920146 from the client and 920148 from the server.
    EXPECT_EQ(info->m_Dir, dir) << id;
  }
}

// IDs rise through the table and both directions share one number range, so a gap here is often a
// client message: 920103 and 920106 are in the other table.
TEST(MsgCatalogue, ServerToClientIdsAndNames) {
  ExpectCatalogue(EMsgDir::STOC, {
      {910003, "AddGameConnect_Result"},
      {910008, "UserRegister_Result"},
      {910010, "UserLogOn_Result"},
      {920102, "Player_Create"},
      {920104, "Player_Create_Result"},
      {920105, "Player_List"},
      {920107, "Player_Info"},
      {920108, "Player_AttackInfo"},
      {920109, "Player_EnterGame"},
      {920112, "Player_Bag"},
      {920113, "Player_BagEquip"},
      {920114, "Player_Equip"},
      {920115, "Item_Set"},
      {920117, "Item_Del"},
      {920118, "Item_Del_Error"},
      {920120, "Item_User"},
      {920122, "Equip_Culture"},
      {920123, "Equip_Set"},
      {920125, "Map_Search_Error"},
      {920126, "Touch_Type"},
      {920127, "Touch_Item"},
      {920129, "Touch_Item_Pick_Result"},
      {920130, "Touch_Monster"},
      {920131, "Touch_Attack"},
      {920134, "Player_Move"},
      {920135, "Player_TiLi"},
      {920136, "Player_Gold"},
      {920137, "Player_LevelUP"},
      {920138, "Player_Exp"},
      {920139, "Drop_Item"},
      {920141, "Drop_Item_Pick_Result"},
      {920142, "Player_HP"},
      {920143, "Touch_Trap"},
      {920145, "Equip_Syn_Result"},
      {920147, "Chat_Error"},
      {920148, "Chat"},
      {920150, "Rank"},
      {920153, "State"},
      {920154, "Buffer"},
      {920156, "Scene_Player_Nub"},
      {920158, "Revive_Result"},
      {920159, "Player_Dead_Time"},
      {920161, "Player_Dead_Forever"},
      {920163, "Buy_Shop_Result"},
      {920166, "Buy_Gold_Result"},
      {920167, "Weapon_LV"},
      {920168, "Doctor_HP"},
      {920169, "Attack_By_Player"},
      {920170, "Attack_Player_Error"},
      {920172, "Get_Gold_OneDay"},
      {920174, "Attack_List"},
      {920175, "Attack_List_End"},
      {920177, "Help_Item_Use"},
      {920179, "Help_Equip_Use"},
      {920180, "Get_Pass_Result"},
      {920181, "Kill_Nub"},
      {920182, "Equip_Durability"},
      {920184, "WX_Add_Gold"},
      {920186, "Server_GG"},
      {920189, "IAP_Error"},
      {920191, "Login_JY_Error"},
      {920193, "Libao_Error"},
      {920194, "Libao_Suc"},
      {920197, "Promote_Bind_Result"},
      {920200, "Bag_AddNub"},
      {920201, "Msg_Info"},
  });
}

// A request and its answer may carry the same name under neighbouring IDs, as Equip_Culture does
// with 920121 here and 920122 from the server. Copying a row between the tables therefore needs a
// new ID as well.
TEST(MsgCatalogue, ClientToServerIdsAndNames) {
  ExpectCatalogue(EMsgDir::CTOS, {
      {910002, "ADDGameConnect"},
      {910006, "Leave"},
      {910007, "User_Register"},
      {910009, "UserLogOn"},
      {910011, "Quit"},
      {920101, "GetPlayerList"},
      {920103, "Player_Create_Info"},
      {920106, "Player_Info"},
      {920111, "Player_Bag"},
      {920116, "Item_Del"},
      {920119, "Item_User"},
      {920121, "Equip_Culture"},
      {920124, "Map_Search"},
      {920128, "Touch_Item_Pick"},
      {920132, "Touch_Attack"},
      {920133, "Move"},
      {920140, "Drop_Item_Pick"},
      {920144, "Equip_Syn"},
      {920146, "Chat"},
      {920149, "Rank"},
      {920151, "Doctor"},
      {920152, "State"},
      {920155, "Scene_Player_Nub"},
      {920157, "Revive"},
      {920160, "Player_Dead_Forever"},
      {920162, "Buy_Shop"},
      {920164, "Get_Pass"},
      {920165, "Buy_Gold"},
      {920171, "Get_Gold_OneDay"},
      {920173, "Attack_List"},
      {920176, "Help_Item_Use"},
      {920178, "Help_Equip_Use"},
      {920183, "WX_Send"},
      {920185, "MacAddr_UserLogOn"},
      {920187, "IAP_GoldID"},
      {920188, "IAP"},
      {920190, "Login_JY"},
      {920192, "Libao"},
      {920195, "Login_FB"},
      {920196, "Promote_Bind"},
      {920198, "Cancel_Attack"},
      {920199, "Bag_AddNub"},
  });
}

// Samples three constants from each direction. The direction is part of the constant's name, which
// keeps names used both ways apart.
TEST(MsgCatalogue, GeneratedConstantsFollowTheIds) {
  EXPECT_EQ(MSG_STOC_UserLogOn_Result, 910010u);
  EXPECT_EQ(MSG_STOC_Touch_Type, 920126u);
  EXPECT_EQ(MSG_STOC_Msg_Info, 920201u);
  EXPECT_EQ(MSG_CTOS_UserLogOn, 910009u);
  EXPECT_EQ(MSG_CTOS_Map_Search, 920124u);
  EXPECT_EQ(MSG_CTOS_Bag_AddNub, 920199u);
}

}  // namespace

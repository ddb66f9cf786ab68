/*
 * Names the numbers that tell one protocol message from another; there is no logic here. The first
 * list holds what the client sends and the second what the server sends, each in ascending order,
 * and no number occurs in both, so an id alone tells the direction. Client and server must agree
 * on every value, so changing one breaks the exchange with a client that has the old number. The
 * second list does not cover all the server sends: the level notice 920137 and the experience
 * notice 920138 have no name here.
 */
#pragma once
// Message IDs of the game protocol, both directions.
#include <cstdint>

namespace srv::msg {

// Client to server.
inline constexpr uint32_t kAddGameConnect = 910002;
inline constexpr uint32_t kLeave = 910006;
inline constexpr uint32_t kUserRegister = 910007;
inline constexpr uint32_t kUserLogOn = 910009;
inline constexpr uint32_t kQuit = 910011;
// The ids above lie in the 910000 range; from here to the end of this list they lie in the 920000
// range.
inline constexpr uint32_t kGetPlayerList = 920101;
inline constexpr uint32_t kPlayerCreateInfo = 920103;
inline constexpr uint32_t kPlayerInfo = 920106;
inline constexpr uint32_t kPlayerBag = 920111;
// A result is not always one above its request: this is 920116 and kItemDelError is 920118, while
// kGetPass is 920164 and kGetPassResult 920180. Use the named constant instead of adding 1.
inline constexpr uint32_t kItemDel = 920116;
inline constexpr uint32_t kItemUser = 920119;
inline constexpr uint32_t kEquipCulture = 920121;
inline constexpr uint32_t kMapSearch = 920124;
inline constexpr uint32_t kTouchItemPick = 920128;
inline constexpr uint32_t kTouchAttack = 920132;
inline constexpr uint32_t kMove = 920133;
inline constexpr uint32_t kDropItemPick = 920140;
inline constexpr uint32_t kEquipSyn = 920144;
inline constexpr uint32_t kChat = 920146;
inline constexpr uint32_t kRank = 920149;
inline constexpr uint32_t kDoctor = 920151;
inline constexpr uint32_t kState = 920152;
inline constexpr uint32_t kScenePlayerNub = 920155;
inline constexpr uint32_t kRevive = 920157;
inline constexpr uint32_t kPlayerDeadForever = 920160;
inline constexpr uint32_t kBuyShop = 920162;
inline constexpr uint32_t kGetPass = 920164;
inline constexpr uint32_t kBuyGold = 920165;
inline constexpr uint32_t kGetGoldOneDay = 920171;
inline constexpr uint32_t kAttackList = 920173;
inline constexpr uint32_t kHelpItemUse = 920176;
inline constexpr uint32_t kHelpEquipUse = 920178;
inline constexpr uint32_t kWXSend = 920183;
inline constexpr uint32_t kMacAddrUserLogOn = 920185;
inline constexpr uint32_t kIAPGoldID = 920187;
inline constexpr uint32_t kIAP = 920188;
inline constexpr uint32_t kLoginJY = 920190;
inline constexpr uint32_t kLibao = 920192;
inline constexpr uint32_t kLoginFB = 920195;
inline constexpr uint32_t kPromoteBind = 920196;
inline constexpr uint32_t kCancelAttack = 920198;
// Requests and results share one run of numbers, here 920199 and 920200, so a new id must be
// checked against both lists.
inline constexpr uint32_t kBagAddNub = 920199;

// Server to client.
inline constexpr uint32_t kAddGameConnectResult = 910003;
inline constexpr uint32_t kUserRegisterResult = 910008;
inline constexpr uint32_t kUserLogOnResult = 910010;
inline constexpr uint32_t kPlayerCreate = 920102;
inline constexpr uint32_t kPlayerCreateResult = 920104;
inline constexpr uint32_t kPlayerInfoResult = 920107;
// A level-up sends this id too, followed by 920135 and 920142 (LevelUpBodies), so these three do
// not come only as answers to a request for them.
inline constexpr uint32_t kPlayerAttackInfo = 920108;
inline constexpr uint32_t kPlayerEnterGame = 920109;
inline constexpr uint32_t kPlayerBagResult = 920112;
inline constexpr uint32_t kPlayerBagEquip = 920113;
inline constexpr uint32_t kPlayerEquip = 920114;
inline constexpr uint32_t kItemDelError = 920118;
inline constexpr uint32_t kItemUserResult = 920120;
inline constexpr uint32_t kEquipCultureResult = 920122;
inline constexpr uint32_t kMapSearchError = 920125;
inline constexpr uint32_t kTouchItemPickResult = 920129;
inline constexpr uint32_t kPlayerMove = 920134;
inline constexpr uint32_t kPlayerTiLi = 920135;
inline constexpr uint32_t kPlayerGold = 920136;
inline constexpr uint32_t kPlayerHP = 920142;
inline constexpr uint32_t kEquipSynResult = 920145;
inline constexpr uint32_t kChatError = 920147;
inline constexpr uint32_t kChatLine = 920148;
inline constexpr uint32_t kRankResult = 920150;
inline constexpr uint32_t kStateResult = 920153;
inline constexpr uint32_t kScenePlayerNubResult = 920156;
inline constexpr uint32_t kPlayerDeadForeverResult = 920161;
inline constexpr uint32_t kBuyShopResult = 920163;
inline constexpr uint32_t kWeaponLV = 920167;
inline constexpr uint32_t kDoctorHP = 920168;
inline constexpr uint32_t kGetGoldOneDayResult = 920172;
inline constexpr uint32_t kAttackListEnd = 920175;
inline constexpr uint32_t kGetPassResult = 920180;
inline constexpr uint32_t kWXAddGold = 920184;
inline constexpr uint32_t kServerGG = 920186;
inline constexpr uint32_t kIAPError = 920189;
inline constexpr uint32_t kLoginJYError = 920191;
inline constexpr uint32_t kLibaoError = 920193;
inline constexpr uint32_t kPromoteBindResult = 920197;
inline constexpr uint32_t kBagAddNubResult = 920200;

}  // namespace srv::msg

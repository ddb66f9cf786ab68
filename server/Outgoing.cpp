/*
 * Builds the message bodies the server sends. Most functions copy values from the role or the
 * arguments into a plain body struct and encode it under its message ID. They keep no state and do
 * not change the role, so each body is a snapshot: a caller that changes the role must do so
 * before building the body that reports it.
 */
#include "server/Outgoing.h"

#include "net/MsgCodec.h"
#include "server/Bag.h"
#include "server/Config.h"

namespace srv::out {

// The copy loops below take their length from the body's array and index the role's array with it.
// A size changed on one side alone therefore has to stop the build here.
static_assert(kWeaponKinds == body::kWeaponKinds && kEquipPositions == body::kWornPositions);
static_assert(kMapAreas == body::kMapAreas && GiftCode::kMaxItems == body::kGiftItems);
static_assert(kBagSlots == body::kBagSlots);

namespace {

// The values are matched by position, so their order must follow the fields of body::AttackInfo; a
// swap of two numbers of the same type would still compile.
body::AttackInfo Attack(const srv::AttackInfo& a) {
  return {a.maxHp, a.attack, a.defence, a.hit, a.miss, a.attackBack, a.attackAdd, a.attackDel};
}

// Leaves out the slot's own number: Bag() implies it by position, and ItemSet() sends it beside
// this.
body::BagSlot Slot(const BagSlot& s) { return {s.itemId, s.count, s.equipIndex}; }

}  // namespace

BodyWriter Result(uint32_t id, int32_t value) { return body::Encode(id, body::Value{value}); }

BodyWriter PlayerInfo(const Role& r, uint32_t lifeTime, int killPlace, int lifePlace) {
  body::PlayerInfo b;
  b.roleId = static_cast<uint32_t>(r.id);
  b.name = r.name;
  b.accountId = static_cast<int32_t>(r.accountId);
  b.gold = r.gold;
  b.kills = r.kills;
  b.lifeTime = lifeTime;
  b.lv = r.lv;
  b.pic = r.pic;
  b.sex = r.sex;
  b.lastWords = r.lastWords;
  b.mapId = r.mapId;
  b.tili = r.tili;
  b.tiliMax = r.tiliMax;
  b.exp = r.exp;
  b.hp = r.hp;
  // Uses the same effective values as AttackInfoBody(), so the full message and the later update
  // agree on what worn pieces add.
  b.attack = Attack(EffectiveAttack(r));
  for (size_t k = 0; k < b.weapons.size(); ++k) b.weapons[k] = {r.weapons[k].lv, r.weapons[k].exp};
  b.killPlace = killPlace;
  b.lifePlace = lifePlace;
  b.state = r.state;
  b.bufferTime = r.bufferTime;
  b.bufferId = r.bufferId;
  b.reviveCount = r.reviveCount;
  b.goldOneDay = r.goldOneDay;
  b.helpStep = r.helpStep;
  b.deadType = r.deadType;
  b.deadDate = r.deadDate;
  b.deadTime = r.deadTime;
  b.deadBy = r.deadBy;
  b.bagAddNub = r.bagAddNub;
  return body::Encode<MSG_STOC_Player_Info>(b);
}

BodyWriter AttackInfoBody(const Role& r) {
  return body::Encode<MSG_STOC_Player_AttackInfo>(Attack(EffectiveAttack(r)));
}

// The message carries only the first slot number, so each slot must go out in order, with none
// skipped. For a bag of 70 slots, first 60 and count 60 send slots 60 to 69 and then 50 empty
// ones. The count is not checked here; callers keep it within kBagSlotsPerMessage.
BodyWriter Bag(const Role& r, size_t first, size_t count) {
  body::Bag b;
  b.first = static_cast<int32_t>(first);
  for (size_t i = first; i < first + count; ++i)
    b.slots.push_back(i < r.bag.size() ? Slot(r.bag[i]) : body::BagSlot{});
  return body::Encode<MSG_STOC_Player_Bag>(b);
}

BodyWriter ItemSet(const BagSlot& s) { return body::Encode<MSG_STOC_Item_Set>({s.slot, Slot(s)}); }

BodyWriter EquipSet(int pos, int index) { return body::Encode<MSG_STOC_Equip_Set>({pos, index}); }

BodyWriter BagEquip(const EquipRecord& e) {
  body::BagEquip b;
  b.index = e.index;
  b.equipId = e.index;
  b.grade = e.grade;
  b.durability = e.durability;
  b.attribType = e.attribType;
  b.attribValue = e.attribValue;
  for (size_t k = 0; k < b.add.size(); ++k) b.add[k] = {e.add[k].type, e.add[k].value};
  return body::Encode<MSG_STOC_Player_BagEquip>(b);
}

BodyWriter Equip(const Role& r) {
  body::Worn b;
  for (size_t k = 0; k < b.index.size(); ++k) b.index[k] = r.worn[k];
  return body::Encode<MSG_STOC_Player_Equip>(b);
}

BodyWriter WeaponLevel(int kind, const srv::WeaponLevel& wl) {
  return body::Encode<MSG_STOC_Weapon_LV>({kind, {wl.lv, wl.exp}});
}

// Taking the array by reference makes the compiler refuse one of another length, so the loop
// covers exactly kMapAreas areas.
BodyWriter ScenePlayerNub(const int (&counts)[kMapAreas]) {
  body::AreaCounts b;
  for (int c : counts) b.areas.push_back({c});
  return body::Encode<MSG_STOC_Scene_Player_Nub>(b);
}

BodyWriter ServerGG(int page, int line, std::string_view text) {
  return body::Encode<MSG_STOC_Server_GG>({page, line, std::string(text)});
}

BodyWriter TiLi(const Role& r) { return body::Encode<MSG_STOC_Player_TiLi>({r.tili, r.tiliMax}); }

// The first field is always sent as 0; the role's gold is in the second.
BodyWriter Gold(const Role& r) { return body::Encode<MSG_STOC_Player_Gold>({0, r.gold}); }

BodyWriter DoctorHp(int gained, int hp) { return body::Encode<MSG_STOC_Doctor_HP>({gained, hp}); }

BodyWriter ChatLine(std::string_view name, std::string_view text) {
  body::Chat b;
  b.type = 1;
  b.kind = 1;
  b.name = std::string(name);
  b.text = std::string(text);
  return body::Encode<MSG_STOC_Chat>(b);
}

// The enum's number itself goes to the client, so renumbering ChatRefusal changes the protocol.
BodyWriter ChatError(ChatRefusal why) {
  return body::Encode<MSG_STOC_Chat_Error>({static_cast<int32_t>(why)});
}

}  // namespace srv::out

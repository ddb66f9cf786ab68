#include "server/Outgoing.h"

#include "net/MsgCatalogue.h"
#include "server/Bag.h"

namespace srv::out {

BodyWriter Result(uint32_t id, int32_t value) {
  BodyWriter w(id);
  w.i32(value);
  return w;
}

BodyWriter PlayerInfo(const Role& r, uint32_t lifeTime, int killPlace, int lifePlace) {
  BodyWriter w(MSG_STOC_Player_Info);
  w.u32(static_cast<uint32_t>(r.id)).fixedText(r.name, 32).i32(static_cast<int32_t>(r.accountId));
  w.u32(r.gold).u32(r.kills).u32(lifeTime).i32(r.lv);
  for (int i = 0; i < 5; ++i) w.i32(0);  // fields the client does not read
  w.i32(r.pic).i32(r.sex).fixedText(r.lastWords, 64);
  w.i32(r.mapId).i32(r.tili).i32(r.tiliMax).u32(r.exp).i32(r.hp);
  const AttackInfo a = EffectiveAttack(r);
  w.i32(a.maxHp).i32(a.attack).i32(a.defence).i32(a.hit).i32(a.miss).i32(a.attackBack).i32(a.attackAdd).i32(a.attackDel);
  for (const auto& wl : r.weapons) w.i32(wl.lv).u32(wl.exp);
  w.i32(killPlace).i32(lifePlace);
  w.i32(r.state).i32(r.bufferTime).i32(r.bufferId).i32(r.reviveCount).i32(0);
  w.i32(r.goldOneDay).i32(r.helpStep).i32(0).i32(0).i32(0);
  w.i32(r.deadType).u32(r.deadDate).u32(r.deadTime).fixedText(r.deadBy, 32);
  w.i32(r.bagAddNub);
  return w;
}

BodyWriter AttackInfoBody(const Role& r) {
  BodyWriter w(MSG_STOC_Player_AttackInfo);
  const AttackInfo a = EffectiveAttack(r);
  w.i32(a.maxHp).i32(a.attack).i32(a.defence).i32(a.hit).i32(a.miss).i32(a.attackBack).i32(a.attackAdd).i32(a.attackDel);
  return w;
}

BodyWriter Bag(const Role& r, size_t first, size_t count) {
  BodyWriter w(MSG_STOC_Player_Bag);
  w.i32(static_cast<int32_t>(first)).i32(static_cast<int32_t>(count));
  for (size_t i = first; i < first + count; ++i) {
    if (i < r.bag.size()) w.i32(r.bag[i].itemId).i32(r.bag[i].count).i32(r.bag[i].equipIndex);
    else w.i32(-1).i32(0).i32(-1);
  }
  return w;
}

BodyWriter ItemSet(const BagSlot& s) {
  BodyWriter w(MSG_STOC_Item_Set);
  w.i32(s.slot).i32(s.itemId).i32(s.count).i32(s.equipIndex);
  return w;
}

BodyWriter EquipSet(int pos, int index) {
  BodyWriter w(MSG_STOC_Equip_Set);
  w.i32(pos).i32(index);
  return w;
}

BodyWriter BagEquip(const EquipRecord& e) {
  BodyWriter w(MSG_STOC_Player_BagEquip);
  w.i32(e.index).i32(e.index).i32(0).i32(0).i32(e.grade).i32(e.durability).i32(e.attribType).i32(e.attribValue);
  for (const auto& a : e.add) w.i32(a.type).i32(a.value);
  return w;
}

BodyWriter Equip(const Role& r) {
  BodyWriter w(MSG_STOC_Player_Equip);
  for (int idx : r.worn) w.i32(idx);
  return w;
}

BodyWriter WeaponLevel(int kind, const srv::WeaponLevel& wl) {
  BodyWriter w(MSG_STOC_Weapon_LV);
  w.i32(kind).i32(wl.lv).u32(wl.exp);
  return w;
}

BodyWriter ScenePlayerNub(const int (&counts)[kMapAreas]) {
  BodyWriter w(MSG_STOC_Scene_Player_Nub);
  w.i32(kMapAreas);
  for (int c : counts) w.i32(c);
  return w;
}

BodyWriter ServerGG(int page, int line, std::string_view text) {
  BodyWriter w(MSG_STOC_Server_GG);
  w.i32(page).i32(line).i32(static_cast<int32_t>(text.size())).bytes(text);
  return w;
}

BodyWriter TiLi(const Role& r) {
  BodyWriter w(MSG_STOC_Player_TiLi);
  w.i32(r.tili).i32(r.tiliMax);
  return w;
}

BodyWriter Gold(const Role& r) {
  BodyWriter w(MSG_STOC_Player_Gold);
  w.i32(0).u32(r.gold);
  return w;
}

BodyWriter DoctorHp(int gained, int hp) {
  BodyWriter w(MSG_STOC_Doctor_HP);
  w.i32(gained).i32(hp);
  return w;
}

BodyWriter ChatLine(std::string_view name, std::string_view text) {
  BodyWriter w(MSG_STOC_Chat);
  w.i32(1).i32(1).i32(0).i32(0).fixedText(name, 32).fixedText(text, 64);
  return w;
}

BodyWriter ChatError(ChatRefusal why) {
  BodyWriter w(MSG_STOC_Chat_Error);
  w.i32(static_cast<int32_t>(why));
  return w;
}

}  // namespace srv::out

// The item rules: drop, use, culture, synthesis and bag extensions. Each
// answer sends what changes the client's model first and the result last.
#include <cstdlib>
#include <ctime>

#include "data/ItemDataLib.h"
#include "net/MsgCodec.h"
#include "server/Bag.h"
#include "server/GameServer.h"
#include "server/Gold.h"
#include "server/Outgoing.h"

namespace srv {

namespace {

constexpr int kRoleDead = 1;
constexpr int kMaxTier = 4;
// Equipment a box without a fixed item gives: this far around the box's level.
constexpr int kBoxLevelBand = 5;

BodyWriter ItemUseResult(int result, int itemId, int remaining, int equip) {
  return body::Encode<MSG_STOC_Item_User>({result, itemId, remaining, equip});
}

// Pieces of grade tier - 1 that go into one piece of grade tier. Tier 1 takes 2 and the others 3,
// so a grade 4 piece built up from grade 0 uses 2 * 3 * 3 * 3 = 54.
int SynthNeed(int tier) { return tier == 1 ? 2 : 3; }

}  // namespace

// The request must name the item the slot holds, so one sent for an older state of the bag cannot
// drop a different item lying there now.
void GameServer::onItemDel(Connection& c, int slot, int itemId) {
  Role& r = *c.role;
  Bag bag(r, data_);
  const BagSlot* s = bag.Slot(slot);
  if (r.state == kRoleDead || !s || s->itemId != itemId) {
    send(c, out::Result(MSG_STOC_Item_Del_Error, 0));
    return;
  }
  bag.Remove(slot);  // the whole slot: the client always sends its count
  commitBag(c, bag.change());
  send(c, out::Result(MSG_STOC_Item_Del_Error, 1));
}

void GameServer::onItemUse(Connection& c, int slot) {
  Role& r = *c.role;
  Bag bag(r, data_);
  const BagSlot* s = bag.Slot(slot);
  const SItemData* d = s ? data_.item(s->itemId) : nullptr;
  if (r.state == kRoleDead || !d) {
    send(c, ItemUseResult(0, s ? s->itemId : -1, s ? s->count : 0, 0));
    return;
  }
  const int itemId = s->itemId;
  const int count = s->count;
  if (item::IsEquipment(*d)) {
    const int on = bag.Wear(slot);
    if (on < 0) return send(c, ItemUseResult(0, itemId, count, 0));
    commitBag(c, bag.change());
    send(c, ItemUseResult(1, itemId, 1, on));
    return;
  }
  const int value = item::UseValue(*d);
  switch (item::Use(*d)) {
    case 0:
      r.hp = std::min(EffectiveAttack(r).maxHp, r.hp + std::max(0, value));
      bag.change().messages.push_back(out::Result(MSG_STOC_Player_HP, r.hp));
      break;
    case 1:
      r.tili = std::min(r.tiliMax, r.tili + std::max(0, value));
      bag.change().messages.push_back(out::TiLi(r));
      break;
    case 2: {
      r.bufferId = itemId;
      r.bufferTime = item::BuffTime(*d);
      bag.change().messages.push_back(body::Encode<MSG_STOC_Buffer>({r.bufferId, r.bufferTime}));
      break;
    }
    case 3: {
      const int opened = openBox(c, slot, *d);
      send(c, ItemUseResult(opened, itemId, opened == 1 ? count - 1 : count, 0));
      return;
    }
    case 5:
      // The one experience curve (Levels.cpp): each level is told before
      // the slot and the result (level, experience, attributes).
      for (BodyWriter& w : grantExp(r, static_cast<uint32_t>(std::max(0, value))))
        bag.change().messages.push_back(std::move(w));
      break;
    case 4:
      // A trap is set where the role stands; the next other role to walk
      // into it there takes the damage (WorldRules.cpp).
      if (r.mapId < 0 || r.mapId >= kMapAreas) return send(c, ItemUseResult(0, itemId, count, 0));
      store_.addTrap(TrapRow{-1, r.mapId, itemId, std::max(0, value), r.id, r.name},
                     static_cast<int64_t>(std::time(nullptr)));
      break;
    default:
      send(c, ItemUseResult(0, itemId, count, 0));
      return;
  }
  bag.SetCount(slot, count - 1);
  bag.change().roleChanged = true;
  commitBag(c, bag.change());
  send(c, ItemUseResult(1, itemId, count - 1, 0));
}

int GameServer::boxEquipment(const SItemData& box, Rng& rng) {
  std::vector<int> band;
  const int level = item::Level(box);
  for (int i = 0; i < data_.itemCount(); ++i) {
    const SItemData* d = data_.itemByIndex(i);
    if (d && item::IsEquipment(*d) && std::abs(item::Level(*d) - level) <= kBoxLevelBand) band.push_back(d->m_nID);
  }
  if (band.empty()) return -1;
  return band[static_cast<size_t>(Draw(rng, static_cast<int>(band.size())))];
}

int GameServer::openBox(Connection& c, int slot, const SItemData& box) {
  // Gold that cannot be credited whole keeps the box shut.
  const int gold = std::max(0, item::UseValue(box));
  if (!GoldFits(*c.role, static_cast<uint32_t>(gold))) return 0;
  // Worked on copies: a bag without room keeps the box and changes nothing,
  // not even the role's generator.
  Role r = *c.role;
  Rng rng = rngOf(r);
  Bag bag(r, data_);
  const BagSlot& s = *bag.Slot(slot);
  bag.SetCount(slot, s.count - 1);  // first, so the box's own slot can take the gift
  ItemGrant gift;
  gift.itemId = item::Link(box) >= 0 ? item::Link(box) : boxEquipment(box, rng);
  if (item::Link(box) < 0) gift.grade = item::Quality(box);
  if (gift.itemId >= 0 && !bag.Add(gift, rng)) return -2;
  static_cast<void>(CreditGold(r, static_cast<uint32_t>(gold)));  // fits: checked first
  if (gold > 0) bag.change().messages.push_back(out::Gold(r));
  bag.change().roleChanged = true;
  rngOf(r) = rng;
  *c.role = std::move(r);
  commitBag(c, bag.change());
  return 1;
}

void GameServer::onCulture(Connection& c, int slot) {
  Role& r = *c.role;
  Bag bag(r, data_);
  const BagSlot* s = bag.Slot(slot);
  const EquipRecord* e = s ? bag.Record(s->equipIndex) : nullptr;
  if (r.state == kRoleDead || !e || e->grade < 2) {
    send(c, out::Result(MSG_STOC_Equip_Culture, 0));
    return;
  }
  // The client shows this same figure in its toast.
  const uint32_t cost = 10u * static_cast<uint32_t>(e->grade + 1);
  if (r.gold < cost) {
    send(c, out::Result(MSG_STOC_Equip_Culture, -1));
    return;
  }
  r.gold -= cost;
  bag.change().messages.push_back(out::Gold(r));
  bag.Reroll(slot, rngOf(r));
  bag.change().roleChanged = true;
  commitBag(c, bag.change());
  send(c, out::Result(MSG_STOC_Equip_Culture, 1));
}

void GameServer::onSynth(Connection& c, int itemId, int tier) {
  Role& r = *c.role;
  const SItemData* d = data_.item(itemId);
  auto refuse = [&] { send(c, out::Result(MSG_STOC_Equip_Syn_Result, 0)); };
  if (r.state == kRoleDead || !d || !item::IsEquipment(*d) || tier < 1 || tier > kMaxTier) return refuse();
  Bag bag(r, data_);
  std::vector<int> material;
  for (const BagSlot& s : r.bag) {
    const EquipRecord* e = s.itemId == itemId ? bag.Record(s.equipIndex) : nullptr;
    if (e && e->grade == tier - 1 && bag.WornAt(e->index) < 0) material.push_back(s.slot);
    if (static_cast<int>(material.size()) == SynthNeed(tier)) break;
  }
  if (static_cast<int>(material.size()) < SynthNeed(tier)) return refuse();
  bag.Remove(material);
  // The removals freed at least one slot: the new piece always fits.
  bag.Add(ItemGrant{itemId, 1, tier}, rngOf(r));
  commitBag(c, bag.change());
  send(c, out::Result(MSG_STOC_Equip_Syn_Result, 1));
  connLog(c, "server: role %lld made item %d at grade %d", static_cast<long long>(r.id), itemId, tier);
  if (!cfg_.synBroadcast) return;
  const BodyWriter w =
      body::Encode<MSG_STOC_Chat>({2, 3, itemId, 0, r.name, {}});  // "[name] made [item]!"
  SFrame line;
  if (!BuildFrame(w.body(), true, line)) return;
  broadcast(line, nullptr);
}

void GameServer::onBagAddNub(Connection& c) {
  Role& r = *c.role;
  auto answer = [&](int32_t v) { send(c, out::Result(MSG_STOC_Bag_AddNub, v)); };
  if (r.state == kRoleDead || r.bagAddNub >= cfg_.bagAddMax) return answer(0);
  const uint32_t cost = static_cast<uint32_t>(cfg_.bagAddCost);
  if (r.gold < cost) return answer(-1);
  r.gold -= cost;
  ++r.bagAddNub;
  store_.saveRole(r);
  send(c, out::Gold(r));
  answer(1);
}

}  // namespace srv

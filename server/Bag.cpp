/*
 * Changes a role's bag, equipment records and worn positions together, so that the three keep
 * agreeing. A bag slot's number is its position in role.bag and shifts when an earlier slot goes,
 * while an equipment record keeps its index; slots and worn positions refer to records by that
 * index. Each change edits the role in place, emits the messages for it and notes the touched
 * slots and records in change_. The caller collects these with take(), and BagChange::Persist then
 * writes the role's state as it is at that moment.
 */
#include "server/Bag.h"

#include <algorithm>

#include "data/ItemDataLib.h"
#include "net/MsgCatalogue.h"
#include "server/Outgoing.h"
#include "server/StaticData.h"
#include "server/Storage.h"

namespace srv {

namespace item {
int Level(const SItemData& d) { return d.m_nValue0; }
int Use(const SItemData& d) { return d.m_nValue1[0]; }
int UseValue(const SItemData& d) { return d.m_nValue1[1]; }
int Value(const SItemData& d) { return d.m_nValue1[2]; }
int Link(const SItemData& d) { return d.m_nValue1[3]; }
int Durability(const SItemData& d) { return d.m_nValue2[0]; }
int Quality(const SItemData& d) { return d.m_nValue2[1]; }
int Attrib(const SItemData& d) { return d.m_nValue2[2]; }
int Weight(const SItemData& d) { return d.m_nValue2[3]; }
// At least 1 even when the table says 0, because the loops in Fits and Add would never use up
// their count with a stack of 0.
int Stack(const SItemData& d) { return IsEquipment(d) ? 1 : std::max(1, d.m_nValue3[0]); }
int BuffTime(const SItemData& d) { return d.m_nValue3[1]; }
bool IsEquipment(const SItemData& d) {
  // The range check matters to Wear, which uses m_nEquipPos as an index into worn.
  return d.m_nType == 1 && d.m_nEquipPos >= 0 && d.m_nEquipPos < kEquipPositions;
}
}  // namespace item

namespace {

void AddKind(AttackInfo& a, int kind, int value) {
  // The order is the numbering of attribute kinds, 0 for maxHp to 7 for attackDel, shared by a
  // record's own attribute and its added ones. Other kinds are ignored.
  int* fields[] = {&a.maxHp, &a.attack, &a.defence, &a.hit, &a.miss, &a.attackBack, &a.attackAdd, &a.attackDel};
  if (kind >= 0 && kind < 8) *fields[kind] += value;
}

}  // namespace

const EquipRecord* FindRecord(const Role& r, int index) {
  for (const auto& e : r.equips)
    if (e.index == index) return &e;
  return nullptr;
}

// Works on a copy, so the base values in the role stay untouched. Base attack 50 with a worn
// record of kind 1, value 20, and one added property of kind 1, value 6, gives 76.
AttackInfo EffectiveAttack(const Role& role) {
  AttackInfo a = role.attack;
  for (int idx : role.worn) {
    const EquipRecord* e = idx >= 0 ? FindRecord(role, idx) : nullptr;
    if (!e) continue;
    AddKind(a, e->attribType, e->attribValue);
    for (const auto& p : e->add) AddKind(a, p.type, p.value);
  }
  return a;
}

AddProperty DrawAddProperty(int grade, std::mt19937_64& rng) {
  AddProperty p;
  p.type = static_cast<int>(rng() % 8);
  // Kinds 0 to 2 scale with the grade, the rest grow by one per grade. At grade 3 that is 6, 9, 12
  // or 15 against 4, 5 or 6.
  p.value = p.type <= 2 ? grade * (2 + static_cast<int>(rng() % 4)) : 1 + grade + static_cast<int>(rng() % 3);
  return p;
}

void BagChange::Persist(Storage& store, const Role& role) const {
  for (int s : slots) {
    if (s >= 0 && static_cast<size_t>(s) < role.bag.size()) store.saveBagSlot(role.id, role.bag[static_cast<size_t>(s)]);
    else store.saveBagSlot(role.id, BagSlot{s, -1, 0, -1});
  }
  for (int idx : records) {
    const EquipRecord* e = FindRecord(role, idx);
    EquipRecord gone;
    gone.index = idx;
    store.saveEquip(role.id, e ? *e : gone);
  }
  if (roleChanged) store.saveRole(role);
}

Bag::Bag(Role& role, const StaticData& data) : role_(role), data_(data) {}

int Bag::Capacity(const Role& role) {
  // A negative extension count is taken as 0, and the sum is capped at kBagSlots.
  const long n = kBaseCapacity + static_cast<long>(kSlotsPerExtension) * std::max(0, role.bagAddNub);
  return static_cast<int>(std::min<long>(kBagSlots, n));
}

BagChange Bag::take() {
  BagChange out = std::move(change_);
  // Reset explicitly, since moving from change_ would leave roleChanged as it was.
  change_ = BagChange{};
  return out;
}

EquipRecord* Bag::Record(int index) {
  for (auto& e : role_.equips)
    if (e.index == index) return &e;
  return nullptr;
}

const BagSlot* Bag::Slot(int slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= role_.bag.size()) return nullptr;
  return &role_.bag[static_cast<size_t>(slot)];
}

int Bag::WornAt(int index) const {
  // Empty positions hold -1, and so do slots of ordinary items; without this test such an item
  // would count as worn.
  if (index < 0) return -1;
  for (int p = 0; p < kEquipPositions; ++p)
    if (role_.worn[static_cast<size_t>(p)] == index) return p;
  return -1;
}

// Gives the lowest unused index, so those of deleted records come back into use. Add cannot get -1
// here, because Fits has already checked the number of records.
int Bag::FreeRecordIndex() const {
  std::array<bool, kEquipRecords> used{};
  for (const auto& e : role_.equips)
    if (e.index >= 0 && e.index < kEquipRecords) used[static_cast<size_t>(e.index)] = true;
  for (int i = 0; i < kEquipRecords; ++i)
    if (!used[static_cast<size_t>(i)]) return i;
  return -1;
}

EquipRecord Bag::MakeRecord(int index, const SItemData& d, int grade, std::mt19937_64& rng) const {
  EquipRecord e;
  e.index = index;
  e.itemId = d.m_nID;
  e.grade = grade;
  e.durability = item::Durability(d);
  e.attribType = item::Attrib(d);
  e.attribValue = d.m_nAttribValue;
  // Grade 1 gets no added property, grade 2 one, grade 3 two, and grade 4 or higher three.
  for (int k = 0; k + 1 < grade && k < 3; ++k) e.add[static_cast<size_t>(k)] = DrawAddProperty(grade, rng);
  return e;
}

bool Bag::Fits(std::span<const ItemGrant> items) const {
  // The same walk as Add, on counts only.
  std::vector<BagSlot> bag = role_.bag;
  int records = static_cast<int>(role_.equips.size());
  const int capacity = Capacity(role_);
  for (const ItemGrant& g : items) {
    const SItemData* d = data_.item(g.itemId);
    if (!d || g.count < 0) return false;
    int left = g.count;
    if (item::IsEquipment(*d)) {
      records += left;
      if (records > kEquipRecords) return false;
      for (; left > 0; --left) bag.push_back(BagSlot{static_cast<int>(bag.size()), g.itemId, 1, 0});
    } else {
      const int stack = item::Stack(*d);
      // Tops up existing stacks before opening new slots. With a stack of 10 and a slot holding 7,
      // a grant of 15 puts 3 there and opens two slots, of 10 and 2.
      for (auto& s : bag) {
        if (left == 0) break;
        if (s.itemId != g.itemId || s.count >= stack) continue;
        const int put = std::min(left, stack - s.count);
        s.count += put;
        left -= put;
      }
      for (; left > 0; left -= std::min(left, stack))
        bag.push_back(BagSlot{static_cast<int>(bag.size()), g.itemId, std::min(left, stack), -1});
    }
    if (static_cast<int>(bag.size()) > capacity) return false;
  }
  return true;
}

bool Bag::Add(std::span<const ItemGrant> items, std::mt19937_64& rng) {
  // Checking the whole list first makes the call all or nothing, and also proves that each item
  // exists for the dereference below.
  if (!Fits(items)) return false;
  for (const ItemGrant& g : items) {
    const SItemData& d = *data_.item(g.itemId);
    int left = g.count;
    if (item::IsEquipment(d)) {
      // A negative grade in the grant means the quality from the item table.
      const int grade = g.grade >= 0 ? g.grade : item::Quality(d);
      for (; left > 0; --left) {
        const int idx = FreeRecordIndex();
        role_.equips.push_back(MakeRecord(idx, d, grade, rng));
        const int slot = static_cast<int>(role_.bag.size());
        role_.bag.push_back(BagSlot{slot, g.itemId, 1, idx});
        // The record goes out before the slot that refers to it, so the slot's message never names
        // a record not yet sent.
        Emit(out::BagEquip(role_.equips.back()));
        Emit(out::ItemSet(role_.bag.back()));
        change_.records.insert(idx);
        change_.slots.insert(slot);
      }
      continue;
    }
    const int stack = item::Stack(d);
    for (auto& s : role_.bag) {
      if (left == 0) break;
      if (s.itemId != g.itemId || s.count >= stack) continue;
      const int put = std::min(left, stack - s.count);
      s.count += put;
      left -= put;
      Emit(out::ItemSet(s));
      change_.slots.insert(s.slot);
    }
    for (; left > 0;) {
      const int put = std::min(left, stack);
      const int slot = static_cast<int>(role_.bag.size());
      role_.bag.push_back(BagSlot{slot, g.itemId, put, -1});
      Emit(out::ItemSet(role_.bag.back()));
      change_.slots.insert(slot);
      left -= put;
    }
  }
  return true;
}

bool Bag::Remove(int slot) {
  if (!Slot(slot)) return false;
  const int idx = role_.bag[static_cast<size_t>(slot)].equipIndex;
  // Taken off first: a position still holding this index would later wear whatever new item is
  // given the same index.
  if (const int pos = WornAt(idx); pos >= 0) TakeOff(pos);
  if (idx >= 0) {
    std::erase_if(role_.equips, [idx](const EquipRecord& e) { return e.index == idx; });
    change_.records.insert(idx);
  }
  const size_t oldSize = role_.bag.size();
  role_.bag.erase(role_.bag.begin() + slot);
  for (size_t i = static_cast<size_t>(slot); i < role_.bag.size(); ++i) role_.bag[i].slot = static_cast<int>(i);
  // Runs to the old size, so the vacated last slot is written too. Removing slot 1 of 5 marks 1 to
  // 4, and 4 is stored as empty. The moved slots get no message of their own, so the receiver of
  // the deletion has to close the gap itself.
  for (size_t i = static_cast<size_t>(slot); i < oldSize; ++i) change_.slots.insert(static_cast<int>(i));
  Emit(out::Result(MSG_STOC_Item_Del, slot));
  return true;
}

void Bag::Remove(std::vector<int> slots) {
  // Highest first, because a removal shifts the slots behind it: taking 1 before 3 would delete
  // the old slot 4. Duplicates are dropped for the same reason, as a second 2 would hit its
  // successor.
  std::sort(slots.begin(), slots.end(), std::greater<>());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  for (int s : slots) Remove(s);
}

bool Bag::SetCount(int slot, int n) {
  if (!Slot(slot)) return false;
  if (n <= 0) return Remove(slot);
  BagSlot& s = role_.bag[static_cast<size_t>(slot)];
  // Stored as given, so the caller keeps n within the item's stack.
  s.count = n;
  Emit(out::ItemSet(s));
  change_.slots.insert(slot);
  return true;
}

int Bag::Wear(int slot) {
  const BagSlot* s = Slot(slot);
  const SItemData* d = s ? data_.item(s->itemId) : nullptr;
  if (!d || !item::IsEquipment(*d) || !Record(s->equipIndex)) return -1;
  // Wearing an item already worn takes it off, with 0 as the result; 1 means put on and -1 that
  // the slot cannot be worn.
  if (const int pos = WornAt(s->equipIndex); pos >= 0) {
    TakeOff(pos);
    return 0;
  }
  const int pos = d->m_nEquipPos;
  // Replaces any item worn there. That one needs no move, since worn equipment keeps its bag slot
  // throughout.
  role_.worn[static_cast<size_t>(pos)] = s->equipIndex;
  change_.roleChanged = true;
  Emit(out::EquipSet(pos, s->equipIndex));
  SendAttack();
  return 1;
}

bool Bag::TakeOff(int pos) {
  if (pos < 0 || pos >= kEquipPositions || role_.worn[static_cast<size_t>(pos)] < 0) return false;
  role_.worn[static_cast<size_t>(pos)] = -1;
  change_.roleChanged = true;
  Emit(out::EquipSet(pos, -1));
  SendAttack();
  return true;
}

// Redraws the added properties by the same grade rule as MakeRecord and resets the entries beyond
// it. The grade, durability and main attribute stay.
bool Bag::Reroll(int slot, std::mt19937_64& rng) {
  const BagSlot* s = Slot(slot);
  EquipRecord* e = s ? Record(s->equipIndex) : nullptr;
  if (!e) return false;
  for (int k = 0; k < 3; ++k)
    e->add[static_cast<size_t>(k)] = k + 1 < e->grade ? DrawAddProperty(e->grade, rng) : AddProperty{};
  change_.records.insert(e->index);
  Emit(out::BagEquip(*e));
  if (WornAt(e->index) >= 0) SendAttack();
  return true;
}

void Bag::SendAttack() {
  const AttackInfo a = EffectiveAttack(role_);
  Emit(out::AttackInfoBody(role_));
  // Losing equipment can lower the maximum below the current health: with 500 health and a new
  // maximum of 450, health becomes 450. It is never raised here.
  if (role_.hp > a.maxHp) {
    role_.hp = std::max(0, a.maxHp);
    change_.roleChanged = true;
    Emit(out::Result(MSG_STOC_Player_HP, role_.hp));
  }
}

}  // namespace srv

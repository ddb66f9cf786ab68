#pragma once
// The bag engine: every change to a role's bag, equipment records and worn
// set goes through here. The operations change the role in memory and collect
// the messages that tell the client, in the order its model must apply them
// (a record before the slot that points at it, several removals from the
// highest slot down), plus the rows to write. They touch neither sockets nor
// the store: GameServer::commitBag writes the rows, then sends.
#include <cstdint>
#include <random>
#include <set>
#include <span>
#include <vector>

#include "server/RoleRecord.h"
#include "server/Outgoing.h"

struct SItemData;

namespace srv {

class StaticData;
class Storage;

// One grant: `count` pieces of `itemId`; equipment is made at `grade`, or at
// the table's quality when grade is negative.
struct ItemGrant {
  int itemId = -1;
  int count = 1;
  int grade = -1;
};

// What a bag operation did, for the store and for the client.
struct BagChange {
  std::vector<BodyWriter> messages;  // to send, in this order
  std::set<int> slots;               // slot rows to write (a slot past the bag's end: delete it)
  std::set<int> records;             // record rows to write (a record no longer held: delete it)
  bool roleChanged = false;          // worn set or hp changed: the role's row too

  // Writes every touched row of `role`.
  void Persist(Storage& store, const Role& role) const;
};

// The server-only columns of an item row.
namespace item {
int Level(const SItemData& d);
int Use(const SItemData& d);  // -1 none, 0 heal, 1 stamina, 2 buff, 3 open, 4 trap, 5 experience
int UseValue(const SItemData& d);
int Value(const SItemData& d);
int Link(const SItemData& d);
int Durability(const SItemData& d);
int Quality(const SItemData& d);
int Attrib(const SItemData& d);
int Weight(const SItemData& d);
int Stack(const SItemData& d);  // at least 1
int BuffTime(const SItemData& d);
bool IsEquipment(const SItemData& d);  // type 1 with a slot 0..4
}  // namespace item

// Base attributes plus the main and added attributes of every worn piece.
// Attribute kind k is field k of 920108 (hp, attack, defence, hit, dodge,
// counter, damage bonus %, damage reduction %).
AttackInfo EffectiveAttack(const Role& role);

// The role's equipment record `index`, or null.
const EquipRecord* FindRecord(const Role& role, int index);

class Bag {
 public:
  static constexpr int kBaseCapacity = 50;
  static constexpr int kSlotsPerExtension = 10;

  Bag(Role& role, const StaticData& data);

  // min(150, 50 + 10 x extensions).
  static int Capacity(const Role& role);

  // All or nothing: stacks of the same item are topped up first, then new
  // slots appended; equipment gets one record per piece. False (and nothing
  // changed) when an item is unknown or the bag has no room.
  bool Add(std::span<const ItemGrant> items, std::mt19937_64& rng);
  bool Add(const ItemGrant& item, std::mt19937_64& rng) { return Add(std::span(&item, 1), rng); }
  // Whether Add would succeed, changing nothing.
  bool Fits(std::span<const ItemGrant> items) const;

  // Removes a slot (taking a worn piece off first) and closes the gap as the
  // client does. False for a slot outside the bag.
  bool Remove(int slot);
  // Several slots, from the highest down, so each index is right when sent.
  void Remove(std::vector<int> slots);
  // n > 0 sets the count; n <= 0 removes the slot.
  bool SetCount(int slot, int n);

  // Puts the slot's piece on at its position (replacing what is there) or,
  // when it is worn, takes it off. 1 put on, 0 taken off, -1 not equipment.
  int Wear(int slot);
  // Takes off what is worn at `pos`; false when nothing is.
  bool TakeOff(int pos);
  // Draws the grade - 1 added attributes of a slot's piece again. False when
  // the slot holds no equipment record.
  bool Reroll(int slot, std::mt19937_64& rng);

  // Sends the effective attributes (920108), capping hp (920142) when the
  // maximum fell below it.
  void SendAttack();

  // The piece's record, or null.
  EquipRecord* Record(int index);
  // The slot, or null.
  const BagSlot* Slot(int slot) const;
  // The position a record is worn at, or -1.
  int WornAt(int index) const;

  BagChange& change() { return change_; }
  BagChange take();

 private:
  int FreeRecordIndex() const;
  EquipRecord MakeRecord(int index, const SItemData& d, int grade, std::mt19937_64& rng) const;
  void Emit(BodyWriter w) { change_.messages.push_back(std::move(w)); }

  Role& role_;
  const StaticData& data_;
  BagChange change_;
};

// The added attribute of a piece of `grade`: kind rng % 8, value
// grade x (2 + rng % 4) for kinds 0..2, 1 + grade + rng % 3 (percent) above.
AddProperty DrawAddProperty(int grade, std::mt19937_64& rng);

}  // namespace srv

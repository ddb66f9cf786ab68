// The client's bag model: removal with compaction, and the queries the
// screens ask, on small tables of bags.
#include <gtest/gtest.h>

#include <vector>

#include "model/PlayerBagInfo.h"

namespace {

// The last number is the index of the item's record in m_EquipData, or -1 for an item that has
// none.
struct SlotSpec {
  int item;
  int count;
  int equip;
};

// Fills the slots from 0 without gaps, and for each valid record number sets up a record whose ID
// equals its index, with grade 1. The list must not be longer than MAX_BAG_ITEM.
PlayerBagInfo MakeBag(const std::vector<SlotSpec>& slots) {
  PlayerBagInfo bag;
  for (size_t i = 0; i < slots.size(); ++i) {
    bag.m_BagItem[i].m_nItemID = slots[i].item;
    bag.m_BagItem[i].m_nCount = slots[i].count;
    bag.m_BagItem[i].m_nEquipID = slots[i].equip;
    const int e = slots[i].equip;
    if (e >= 0 && e < MAX_BAG_ITEM) {
      bag.m_EquipData[static_cast<size_t>(e)].m_nEquipID = e;
      bag.m_EquipData[static_cast<size_t>(e)].m_nPrice = 1;
      bag.m_EquipData[static_cast<size_t>(e)].m_nDurability = 50;
    }
  }
  return bag;
}

std::vector<int> Items(const PlayerBagInfo& bag) {
  std::vector<int> out;
  for (const auto& s : bag.m_BagItem) {
    // Stops at the first empty slot, so a gap left by a removal hides the items behind it and the
    // comparison fails.
    if (s.m_nItemID < 0) break;
    out.push_back(s.m_nItemID);
  }
  return out;
}

TEST(BagModel, DelItemCompactsAndFreesTheRecord) {
  struct Case {
    const char* name;
    std::vector<SlotSpec> bag;
    int slot;
    std::vector<int> after;
  };
  const std::vector<Case> cases = {
      {"first of four", {{1, 1, -1}, {2, 1, -1}, {3, 1, -1}, {4, 1, -1}}, 0, {2, 3, 4}},
      {"middle", {{1, 1, -1}, {2, 1, 5}, {3, 1, -1}}, 1, {1, 3}},
      {"last filled", {{1, 1, -1}, {2, 1, -1}}, 1, {1}},
      {"empty slot", {{1, 1, -1}}, 4, {1}},
      {"outside", {{1, 1, -1}}, 150, {1}},
      {"negative", {{1, 1, -1}}, -1, {1}},
      {"record 149", {{7, 1, 149}, {8, 1, -1}}, 0, {8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerBagInfo bag = MakeBag(c.bag);
    // Read before the removal, because afterwards the next item has moved into this slot. A slot
    // outside the bag has no record to check and gives -1.
    const int equip = c.slot >= 0 && c.slot < MAX_BAG_ITEM ? bag.m_BagItem[static_cast<size_t>(c.slot)].m_nEquipID : -1;
    bag.DelItem(c.slot);
    EXPECT_EQ(Items(bag), c.after);
    if (equip >= 0) {
      EXPECT_EQ(bag.m_EquipData[static_cast<size_t>(equip)].m_nEquipID, -1);
    }
    EXPECT_EQ(bag.GetItemNub(), static_cast<int>(c.after.size()));
  }
}

// The IDs run from 100 to 249, so slot 148 holds 248. Slot 149 has no successor to move down,
// which makes it the edge case of the compaction.
TEST(BagModel, DeletingSlot149OfAFullBagEmptiesOnlyIt) {
  std::vector<SlotSpec> full;
  for (int i = 0; i < MAX_BAG_ITEM; ++i) full.push_back({100 + i, 1, -1});
  PlayerBagInfo bag = MakeBag(full);
  EXPECT_EQ(bag.GetItemNub(), 150);
  bag.DelItem(149);
  EXPECT_EQ(bag.GetItemNub(), 149);
  EXPECT_EQ(bag.m_BagItem[148].m_nItemID, 248);
}

TEST(BagModel, MinusOneFindsNothing) {
  // Slot 0 is not equipment (record -1), record 3 is free (id -1).
  PlayerBagInfo bag = MakeBag({{1, 1, -1}, {2, 1, 0}});
  // A plain search for -1 would match slot 0, whose record number is -1, and return an item that
  // is not equipment.
  EXPECT_EQ(bag.GetBagItemByEquipID(-1), nullptr);
  EXPECT_EQ(bag.GetBagEquip(-1), nullptr);
  EXPECT_EQ(bag.GetEquipPrice(-1), -1);
  EXPECT_EQ(bag.EquipIsUse(-1), -1);
  // Record 0 is a real record, so only negative numbers may mean "none".
  ASSERT_NE(bag.GetBagItemByEquipID(0), nullptr);
  EXPECT_EQ(bag.GetBagItemByEquipID(0)->m_nItemID, 2);
  ASSERT_NE(bag.GetBagEquip(0), nullptr);
}

TEST(BagModel, EquipNubCountsUnwornPiecesOfTheGrade) {
  PlayerBagInfo bag = MakeBag({{10, 1, 0}, {10, 1, 1}, {10, 1, 2}, {11, 1, 3}, {10, 5, -1}});
  // The grade is kept in m_nPrice. Item 10 now has records 0 and 1 at grade 1 and record 2 at
  // grade 2; its stack of five has no record and is not counted.
  bag.m_EquipData[2].m_nPrice = 2;
  EXPECT_EQ(bag.GetEquipNub(10, 1), 2);
  EXPECT_EQ(bag.GetEquipNub(10, 2), 1);
  EXPECT_EQ(bag.GetEquipNub(11, 1), 1);
  // Wearing record 1 leaves only record 0 as a free piece of item 10 at grade 1, so the count
  // falls from 2 to 1.
  bag.EquipSet(0, 1);
  EXPECT_EQ(bag.GetEquipNub(10, 1), 1) << "a worn piece is no material";
  EXPECT_EQ(bag.EquipIsUse(1), 1);
  bag.EquipSet(5, 2);
  EXPECT_EQ(bag.EquipIsUse(2), -1) << "position 5 does not exist";
}

TEST(BagModel, WeaponQueries) {
  PlayerBagInfo bag = MakeBag({{10, 1, 4}});
  // Position 0 is the weapon. GetWeapon answers with the item ID of the slot that holds the worn
  // record, GetWeaponPrice with that record's grade, and both give -1 while nothing is worn.
  EXPECT_EQ(bag.GetWeapon(), -1);
  EXPECT_EQ(bag.GetWeaponPrice(), -1);
  bag.EquipSet(0, 4);
  EXPECT_EQ(bag.GetWeapon(), 10);
  EXPECT_EQ(bag.GetWeaponPrice(), 1);
  // 200 lies past the last record, 149, so both queries must reject it before using it as an
  // index.
  bag.EquipSet(0, 200);
  EXPECT_EQ(bag.GetWeaponPrice(), -1);
  EXPECT_EQ(bag.GetWeapon(), -1);
  bag.EquipSet(0, 4);
  // Position 0 was set to record 4 again just before; removing the item must also end its use as a
  // weapon.
  bag.DelItem(0);
  EXPECT_EQ(bag.GetWeapon(), -1) << "its slot is gone";
}

}  // namespace

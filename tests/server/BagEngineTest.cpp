// The server's bag engine against the client's own bag model: every change's
// messages are fed to a PlayerBagInfo, which must then hold exactly the
// server's bag, records and worn set.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <string>
#include <vector>

#include "model/PlayerBagInfo.h"
#include "net/CBombMessage.h"
#include "net/MsgCatalogue.h"
#include "server/Bag.h"
#include "server/StaticData.h"
#include "server/Storage.h"

namespace {

using srv::Bag;
using srv::ItemGrant;

// The cases count on these rows of the item table. TableItemsAreWhatTheCasesAssume checks the
// stack sizes and kinds, so a changed table shows up there first.
constexpr int kStick = 10001;    // weapon, grade 0, attack 8
constexpr int kHelmet = 10101;   // a head piece, grade 0
constexpr int kBandage = 10302;  // medicine, stacks to 99
constexpr int kSnare = 10371;    // trap, stacks to 20
constexpr int kPack = 10260;     // box, stacks to 1

// Holds one bag twice: role_ is the server's side, changed in place by Bag, and client_ is built
// purely from the messages. Run applies an operation and passes its messages to Feed, and
// ExpectClientMatches compares the two sides. A case that edits the bag in role_ by hand bypasses
// the messages, so the client will not know of that edit.
class BagEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(data_.load(LW_TEST_ASSET_DIR, error)) << error;
    role_.id = 1;
    role_.hp = 100;
    // The first value is the base maximum hp and the second the base attack; later cases expect
    // 100 and 10 when nothing is worn.
    role_.attack = srv::AttackInfo{100, 10, 5, 3, 2, 0, 0, 0};
  }

  // Feeds the messages to the client model, checking that a slot never
  // points at a record the client does not hold yet.
  void Feed(const srv::BagChange& change) {
    for (const auto& body : change.messages) {
      const auto bytes = body.body();
      uint32_t id = 0;
      // A body starts with a 4-byte message id. The client handlers expect the payload alone, so
      // the id is cut off before the rest is copied into msg.
      std::memcpy(&id, bytes.data(), 4);
      CBombMessage msg;
      msg.m_ByteData.AddData(bytes.data() + 4, static_cast<int>(bytes.size() - 4));
      ids_.push_back(id);
      switch (id) {
        case MSG_STOC_Player_Bag: client_.onRecBagInfo(msg); break;
        case MSG_STOC_Player_BagEquip: client_.onRecBagEquipInfo(msg); break;
        case MSG_STOC_Player_Equip: client_.onRecPlayerEquip(msg); break;
        case MSG_STOC_Item_Set: {
          client_.onRecItemSet(msg);
          // onRecItemSet has already read the payload, so the position goes back to the start,
          // where the slot number is the first integer.
          msg.m_ByteData.SetPos(0);
          const int slot = msg.m_ByteData.GetInt();
          const int equip = client_.m_BagItem[static_cast<size_t>(slot)].m_nEquipID;
          // A negative value means the slot has no equipment record, as with stackable items.
          // Otherwise the record must carry its own index, which shows that its message came
          // before this one.
          if (equip >= 0) {
            EXPECT_EQ(client_.m_EquipData[static_cast<size_t>(equip)].m_nEquipID, equip) << "slot " << slot;
          }
          break;
        }
        case MSG_STOC_Item_Del: client_.DelItem(msg.m_ByteData.GetInt()); break;
        case MSG_STOC_Equip_Set: {
          // The position is read in a statement of its own because C++ does not fix the order in
          // which arguments are evaluated; two GetInt calls in one argument list could swap the
          // values.
          const int pos = msg.m_ByteData.GetInt();
          client_.EquipSet(pos, msg.m_ByteData.GetInt());
          break;
        }
        // The first integer is read just to step past it; the attack is the second one and
        // overwrites it.
        case MSG_STOC_Player_AttackInfo: attackSent_ = msg.m_ByteData.GetInt(), attackSent_ = msg.m_ByteData.GetInt(); break;
        case MSG_STOC_Player_HP: hpSent_ = msg.m_ByteData.GetInt(); break;
        // A message type without a case here fails the test instead of being dropped, so a new
        // kind of bag message needs its own case.
        default: ADD_FAILURE() << "unexpected message " << id;
      }
    }
  }

  // Walks the client's whole slot array, not just the server's length, so a slot the client failed
  // to clear after a removal is found too. Server slots must be dense: the entry at index i has
  // slot i.
  void ExpectClientMatches(const std::string& step) {
    SCOPED_TRACE(step);
    for (int i = 0; i < MAX_BAG_ITEM; ++i) {
      const SBagItem& c = client_.m_BagItem[static_cast<size_t>(i)];
      if (static_cast<size_t>(i) < role_.bag.size()) {
        const srv::BagSlot& s = role_.bag[static_cast<size_t>(i)];
        ASSERT_EQ(s.slot, i);
        EXPECT_EQ(c.m_nItemID, s.itemId) << "slot " << i;
        EXPECT_EQ(c.m_nCount, s.count) << "slot " << i;
        EXPECT_EQ(c.m_nEquipID, s.equipIndex) << "slot " << i;
      } else {
        EXPECT_LT(c.m_nItemID, 0) << "slot " << i;
      }
    }
    // Goes through the server's live records and looks each up by its index, not by its place in
    // the list, since freed records can leave gaps. Old data the client still has for a freed
    // record is not compared.
    for (const auto& e : role_.equips) {
      const SPlayerEquipData& c = client_.m_EquipData[static_cast<size_t>(e.index)];
      EXPECT_EQ(c.m_nEquipID, e.index);
      // The client's m_nPrice carries the grade of the record.
      EXPECT_EQ(c.m_nPrice, e.grade);
      EXPECT_EQ(c.m_nDurability, e.durability);
      EXPECT_EQ(c.m_nAttribType, e.attribType);
      EXPECT_EQ(c.m_nAttribValue, e.attribValue);
      for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(c.m_AddProperty[k].m_nType, e.add[k].type);
        EXPECT_EQ(c.m_AddProperty[k].m_nValue, e.add[k].value);
      }
    }
    // Both sides store record indices here, not bag slots, with -1 for an empty position. That is
    // why worn pieces need no change when slots shift.
    for (size_t p = 0; p < 5; ++p) EXPECT_EQ(client_.m_nEquip[p], role_.worn[p]);
  }

  // Runs `op` and feeds what it said to the client.
  srv::BagChange Run(const std::function<void(Bag&)>& op) {
    // Bag works directly on role_, so the server side is already changed when take hands over the
    // messages and the touched slots and records.
    Bag bag(role_, data_);
    op(bag);
    srv::BagChange change = bag.take();
    // Cleared for each run, so ids_ lists the messages of the latest operation alone. attackSent_
    // and hpSent_ are not reset and keep the last value sent.
    ids_.clear();
    Feed(change);
    return change;
  }

  // Finds the nth slot holding an item, counted from 0, so SlotOf(kStick, 1) is the second stick.
  // The counter goes down only on a match, because the left side of the condition is tested first.
  // Returns -1 when there are too few.
  int SlotOf(int itemId, int nth = 0) const {
    for (const auto& s : role_.bag)
      if (s.itemId == itemId && nth-- == 0) return s.slot;
    return -1;
  }

  srv::StaticData data_;
  srv::Role role_;
  // A fixed seed gives the same rolls on each run of a test; all the operations of one test draw
  // from this one sequence.
  std::mt19937_64 rng_{7};
  PlayerBagInfo client_;
  std::vector<uint32_t> ids_;
  int attackSent_ = -1;
  int hpSent_ = -1;
};

TEST_F(BagEngineTest, TableItemsAreWhatTheCasesAssume) {
  const SItemData* helmet = data_.item(kHelmet);
  ASSERT_NE(helmet, nullptr);
  EXPECT_EQ(helmet->m_nEquipPos, 1);
  EXPECT_EQ(srv::item::Stack(*data_.item(kBandage)), 99);
  EXPECT_EQ(srv::item::Stack(*data_.item(kSnare)), 20);
  EXPECT_EQ(srv::item::Stack(*data_.item(kPack)), 1);
  EXPECT_TRUE(srv::item::IsEquipment(*data_.item(kStick)));
  EXPECT_EQ(srv::item::Use(*data_.item(kPack)), 3);
  EXPECT_EQ(srv::item::Link(*data_.item(kPack)), kStick);
}

// A sequence of adds, removals and wears; after each the client's model
// fed the same messages holds the same bag.
TEST_F(BagEngineTest, ClientModelFollowsEveryStep) {
  struct Step {
    const char* name;
    std::function<void(Bag&)> op;
  };
  // Each step starts from what the earlier ones left, so their order matters. SlotOf is called
  // inside the operations because removals shift the later slots. In the list {0, 2, 1, 2} the
  // repeated 2 must count once: removing slot 2 twice would also take the helmet that slid into
  // it, and a later step still needs that helmet.
  const std::vector<Step> steps = {
      {"mixed add", [&](Bag& b) {
         // Fills six slots: bandages in 0, sticks in 1 and 2, snares as 20 and 5 in 3 and 4, the
         // helmet in 5. The third field of a grant is the grade, here 3.
         const std::vector<ItemGrant> g = {{kBandage, 3}, {kStick, 2}, {kSnare, 25}, {kHelmet, 1, 3}};
         EXPECT_TRUE(b.Add(g, rng_));
       }},
      {"top up the short stack first", [&](Bag& b) { EXPECT_TRUE(b.Add({kSnare, 18}, rng_)); }},
      {"wear the helmet", [&](Bag& b) { EXPECT_EQ(b.Wear(SlotOf(kHelmet)), 1); }},
      {"wear a stick", [&](Bag& b) { EXPECT_EQ(b.Wear(SlotOf(kStick, 1)), 1); }},
      {"remove slot 0", [&](Bag& b) { EXPECT_TRUE(b.Remove(0)); }},
      {"remove the worn stick", [&](Bag& b) { EXPECT_TRUE(b.Remove(SlotOf(kStick))); }},
      {"new piece takes the lowest free record", [&](Bag& b) { EXPECT_TRUE(b.Add({kStick, 1}, rng_)); }},
      {"several removals", [&](Bag& b) { b.Remove(std::vector<int>{0, 2, 1, 2}); }},
      {"count set", [&](Bag& b) { EXPECT_TRUE(b.SetCount(SlotOf(kSnare), 7)); }},
      {"take off the helmet by wearing it again", [&](Bag& b) { EXPECT_EQ(b.Wear(SlotOf(kHelmet)), 0); }},
      {"count to zero removes", [&](Bag& b) { EXPECT_TRUE(b.SetCount(SlotOf(kSnare), 0)); }},
      {"remove the last slot", [&](Bag& b) { EXPECT_TRUE(b.Remove(static_cast<int>(role_.bag.size()) - 1)); }},
  };
  for (const Step& s : steps) {
    Run(s.op);
    // Comparing after each step, not just at the end, names the step where the two sides part.
    ExpectClientMatches(s.name);
  }
}

TEST_F(BagEngineTest, AddsTopUpThenAppendAndRecordsComeBeforeTheirSlot) {
  // With stacks of 20, a grant of 25 becomes 20 in slot 0 and 5 in slot 1.
  Run([&](Bag& b) { EXPECT_TRUE(b.Add({kSnare, 25}, rng_)); });
  ASSERT_EQ(role_.bag.size(), 2u);
  EXPECT_EQ(role_.bag[0].count, 20);
  EXPECT_EQ(role_.bag[1].count, 5);
  // Of these 18, 15 bring slot 1 from 5 up to 20 and the remaining 3 open slot 2.
  Run([&](Bag& b) { EXPECT_TRUE(b.Add({kSnare, 18}, rng_)); });
  ASSERT_EQ(role_.bag.size(), 3u);
  EXPECT_EQ(role_.bag[1].count, 20);
  EXPECT_EQ(role_.bag[2].count, 3);

  const auto change = Run([&](Bag& b) { EXPECT_TRUE(b.Add({kStick, 2}, rng_)); });
  // Each stick sends its record first and then the slot that points at it. With the order reversed
  // the client would for a moment hold a slot whose record is unknown, which Feed checks for.
  EXPECT_EQ(ids_, (std::vector<uint32_t>{MSG_STOC_Player_BagEquip, MSG_STOC_Item_Set, MSG_STOC_Player_BagEquip,
                                         MSG_STOC_Item_Set}));
  // The snares hold slots 0 to 2, so the sticks go to 3 and 4; no record existed yet, so they get
  // records 0 and 1.
  EXPECT_EQ(change.slots, (std::set<int>{3, 4}));
  EXPECT_EQ(change.records, (std::set<int>{0, 1}));
  EXPECT_EQ(role_.bag[3].equipIndex, 0);
  EXPECT_EQ(role_.bag[4].equipIndex, 1);
  ExpectClientMatches("after the sticks");
}

TEST_F(BagEngineTest, RecordsFollowTheGradeAndTheTable) {
  Run([&](Bag& b) {
    const std::vector<ItemGrant> g = {{kStick, 1}, {kStick, 1, 1}, {kStick, 1, 2}, {kStick, 1, 4}};
    EXPECT_TRUE(b.Add(g, rng_));
  });
  const SItemData& stick = *data_.item(kStick);
  // The first grant names no grade, so its record takes the quality from the table; the others
  // keep the grade they were given.
  const std::vector<int> grades = {srv::item::Quality(stick), 1, 2, 4};
  ASSERT_EQ(role_.equips.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const srv::EquipRecord& e = role_.equips[i];
    EXPECT_EQ(e.grade, grades[i]);
    EXPECT_EQ(e.durability, srv::item::Durability(stick));
    EXPECT_EQ(e.attribType, 1);
    EXPECT_EQ(e.attribValue, stick.m_nAttribValue);
    int added = 0;
    for (const auto& a : e.add) {
      // A negative type marks an unused place among the three added attributes.
      if (a.type < 0) continue;
      ++added;
      EXPECT_LT(a.type, 8);
      // The range depends on the type as well as the grade. At grade 4, types 0 to 2 roll 8 to 20,
      // while the higher types roll 5 to 7.
      if (a.type <= 2) EXPECT_TRUE(a.value >= 2 * e.grade && a.value <= 5 * e.grade) << a.value;
      else EXPECT_TRUE(a.value >= 1 + e.grade && a.value <= 3 + e.grade) << a.value;
    }
    // Grades 0 and 1 give no added attribute, grade 2 gives one and grade 4 gives three, which
    // fills the array.
    EXPECT_EQ(added, std::max(0, e.grade - 1));
  }
}

TEST_F(BagEngineTest, AddIsAllOrNothing) {
  role_.bagAddNub = 0;
  std::vector<ItemGrant> fill;
  // Packs do not stack, so these take 49 slots; the bandages take the last one and fill the base
  // capacity of 50 exactly.
  for (int i = 0; i < 49; ++i) fill.push_back({kPack, 1});
  fill.push_back({kBandage, 90});
  Run([&](Bag& b) { EXPECT_TRUE(b.Add(fill, rng_)); });
  ASSERT_EQ(role_.bag.size(), 50u);
  const auto before = role_.bag;

  // Nine bandages fit in the last stack; a tenth needs a slot: the whole grant is refused.
  const std::vector<ItemGrant> tooMuch = {{kBandage, 9}, {kBandage, 1}};
  // 90 + 9 = 99 fills the stack, and the tenth bandage would need slot 51. The grant must be
  // judged as a whole before anything is changed, or the first nine would stay behind.
  auto change = Run([&](Bag& b) { EXPECT_FALSE(b.Add(tooMuch, rng_)); });
  EXPECT_TRUE(change.messages.empty());
  EXPECT_TRUE(change.slots.empty());
  EXPECT_EQ(role_.bag.size(), before.size());
  EXPECT_EQ(role_.bag.back().count, 90);
  change = Run([&](Bag& b) { EXPECT_FALSE(b.Add({kStick, 1}, rng_)); });
  // The refused stick must not leave a record behind that no slot points at.
  EXPECT_TRUE(role_.equips.empty());
  // An item id that the table does not know is refused in the same way, without messages.
  change = Run([&](Bag& b) { EXPECT_FALSE(b.Add({123456, 1}, rng_)); });
  EXPECT_TRUE(change.messages.empty());

  Run([&](Bag& b) { EXPECT_TRUE(b.Add({kBandage, 9}, rng_)); });
  EXPECT_EQ(role_.bag.back().count, 99);
  // An extension makes room.
  role_.bagAddNub = 1;
  // The old stack is now at 99, so the nine open a new slot and the last one joins them: ten
  // bandages cost one slot, 51 in all.
  Run([&](Bag& b) { EXPECT_TRUE(b.Add(tooMuch, rng_)); });
  EXPECT_EQ(role_.bag.size(), 51u);
  ExpectClientMatches("after the extension");
}

TEST_F(BagEngineTest, CapacityGrowsWithExtensionsUpTo150) {
  srv::Role r;
  // Each extension adds 10 slots to the base of 50. Counts outside 0 to 10 are clamped, so 12
  // gives 150 like 10 does, and -3 gives 50 like 0.
  for (auto [ext, cap] : std::vector<std::pair<int, int>>{{0, 50}, {1, 60}, {10, 150}, {12, 150}, {-3, 50}}) {
    r.bagAddNub = ext;
    EXPECT_EQ(Bag::Capacity(r), cap) << ext;
  }
}

TEST_F(BagEngineTest, WearingChangesTheEffectiveAttributes) {
  // Grade 1 rolls no added attributes, so the attack below is exactly the base plus the table
  // value.
  Run([&](Bag& b) { EXPECT_TRUE(b.Add({kStick, 1, 1}, rng_)); });
  EXPECT_EQ(srv::EffectiveAttack(role_).attack, 10);
  auto change = Run([&](Bag& b) { EXPECT_EQ(b.Wear(0), 1); });
  EXPECT_EQ(ids_, (std::vector<uint32_t>{MSG_STOC_Equip_Set, MSG_STOC_Player_AttackInfo}));
  EXPECT_TRUE(change.roleChanged);
  const int attack = 10 + data_.item(kStick)->m_nAttribValue;
  EXPECT_EQ(srv::EffectiveAttack(role_).attack, attack);
  EXPECT_EQ(attackSent_, attack);
  EXPECT_EQ(role_.attack.attack, 10) << "the base is kept apart";

  // A second weapon replaces the first at the same position.
  Run([&](Bag& b) { EXPECT_TRUE(b.Add({kStick, 1, 1}, rng_)); });
  // Just one of the two sticks may count: the effective attack stays the same as with the first
  // one, instead of adding the table value twice.
  Run([&](Bag& b) { EXPECT_EQ(b.Wear(1), 1); });
  EXPECT_EQ(role_.worn[0], role_.bag[1].equipIndex);
  EXPECT_EQ(srv::EffectiveAttack(role_).attack, attack);
  // Wearing a piece that is already on takes it off: the result is 0 instead of 1, and the
  // position goes back to -1.
  Run([&](Bag& b) { EXPECT_EQ(b.Wear(1), 0); });
  EXPECT_EQ(role_.worn[0], -1);
  EXPECT_EQ(srv::EffectiveAttack(role_).attack, 10);
  ExpectClientMatches("after taking off");
}

TEST_F(BagEngineTest, FallingMaximumCapsHp) {
  // A jewel of +40 hp, worn: hp may rise to 140; taking it off caps it at 100.
  srv::EquipRecord e;
  e.index = 0;
  e.itemId = kStick;
  e.grade = 1;
  e.attribType = 0;
  e.attribValue = 40;
  // The record, slot and worn position are set by hand, so no messages went to the client; this
  // case therefore checks the server's side and the messages sent, not the client's bag. The
  // record's own attribute type 0 raises the maximum hp, whatever the item is.
  role_.equips.push_back(e);
  role_.bag.push_back(srv::BagSlot{0, kStick, 1, 0});
  role_.worn[0] = 0;
  role_.hp = 130;
  EXPECT_EQ(srv::EffectiveAttack(role_).maxHp, 140);
  Run([&](Bag& b) { EXPECT_TRUE(b.Remove(0)); });
  // Removing a worn piece first empties its position, then sends the new attributes and the capped
  // hp, and deletes the slot last.
  EXPECT_EQ(ids_, (std::vector<uint32_t>{MSG_STOC_Equip_Set, MSG_STOC_Player_AttackInfo, MSG_STOC_Player_HP,
                                         MSG_STOC_Item_Del}));
  EXPECT_EQ(role_.hp, 100);
  EXPECT_EQ(hpSent_, 100);
  EXPECT_TRUE(role_.equips.empty());
}

TEST_F(BagEngineTest, RemovalsGoOutHighestFirst) {
  Run([&](Bag& b) {
    // Puts sticks in slots 0, 2 and 4 with records 0, 1 and 2, so the removals below leave the
    // bandage and the snare between them.
    const std::vector<ItemGrant> g = {{kStick, 1}, {kBandage, 1}, {kStick, 1}, {kSnare, 1}, {kStick, 1}};
    EXPECT_TRUE(b.Add(g, rng_));
  });
  std::vector<int> removed;
  // The list is unsorted on purpose. Deleting from the highest slot down keeps the lower numbers
  // valid; deleting 0 first would turn 2 and 4 into 1 and 3.
  const auto change = Run([&](Bag& b) { b.Remove(std::vector<int>{0, 4, 2}); });
  for (const auto& m : change.messages) {
    const auto bytes = m.body();
    int slot = 0;
    // Skips the message id and reads the first integer of the payload, the deleted slot.
    std::memcpy(&slot, bytes.data() + 4, 4);
    removed.push_back(slot);
  }
  EXPECT_EQ(removed, (std::vector<int>{4, 2, 0}));
  // Slots 1 and 3 were not removed but their items moved down, so their rows count as touched too,
  // and so do the rows past the new end.
  EXPECT_EQ(change.slots, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(change.records, (std::set<int>{0, 1, 2}));
  ASSERT_EQ(role_.bag.size(), 2u);
  EXPECT_EQ(role_.bag[0].itemId, kBandage);
  EXPECT_EQ(role_.bag[1].itemId, kSnare);
  ExpectClientMatches("after the removals");
}

TEST_F(BagEngineTest, OperationsOnSlotsOutsideTheBagChangeNothing) {
  Run([&](Bag& b) { EXPECT_TRUE(b.Add({kBandage, 1}, rng_)); });
  const auto change = Run([&](Bag& b) {
    EXPECT_FALSE(b.Remove(1));
    EXPECT_FALSE(b.Remove(-1));
    EXPECT_FALSE(b.SetCount(5, 3));
    EXPECT_EQ(b.Wear(0), -1);  // not equipment
    // Wear tells a refusal, -1, from taking a piece off, 0, and putting it on, 1.
    EXPECT_EQ(b.Wear(9), -1);
    EXPECT_FALSE(b.TakeOff(0));
    EXPECT_FALSE(b.TakeOff(7));
    EXPECT_FALSE(b.Reroll(0, rng_));
  });
  EXPECT_TRUE(change.messages.empty());
  EXPECT_EQ(role_.bag.size(), 1u);
}

TEST_F(BagEngineTest, RerollKeepsTheNumberOfAddedAttributes) {
  Run([&](Bag& b) { EXPECT_TRUE(b.Add({kHelmet, 1, 3}, rng_)); });
  // This must be a copy, because the re-roll rewrites the record inside role_.
  const auto before = role_.equips[0].add;
  bool changed = false;
  // One re-roll may happen to give the old values again, so up to five are tried and one
  // difference is enough.
  for (int i = 0; i < 5 && !changed; ++i) {
    Run([&](Bag& b) { EXPECT_TRUE(b.Reroll(0, rng_)); });
    // The slot still points at the same record and the helmet is not worn, so neither a slot nor
    // an attribute message goes out.
    EXPECT_EQ(ids_, (std::vector<uint32_t>{MSG_STOC_Player_BagEquip}));
    const auto& now = role_.equips[0].add;
    EXPECT_GE(now[0].type, 0);
    EXPECT_GE(now[1].type, 0);
    // Grade 3 has two added attributes, so the third place stays unused after each re-roll.
    EXPECT_EQ(now[2].type, -1);
    changed = now[0].type != before[0].type || now[0].value != before[0].value || now[1].value != before[1].value;
  }
  EXPECT_TRUE(changed);
  ExpectClientMatches("after the re-roll");
}

TEST_F(BagEngineTest, SameSeedSameRecords) {
  // Uses its own role and generator rather than the fixture's, so both calls start from the same
  // state. Grade 4 fills all three added attributes, which gives the comparison below real values
  // in each place.
  auto make = [&](uint64_t seed) {
    srv::Role r;
    std::mt19937_64 rng(seed);
    Bag b(r, data_);
    EXPECT_TRUE(b.Add({kHelmet, 3, 4}, rng));
    return r.equips;
  };
  const auto a = make(11), b = make(11);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(a[i].add[k].type, b[i].add[k].type);
      EXPECT_EQ(a[i].add[k].value, b[i].add[k].value);
    }
}

// What a change touched is what reaches the store: a reload gives the same bag.
TEST_F(BagEngineTest, TouchedRowsReachTheStore) {
  // The process id keeps test processes running at the same time out of each other's database.
  const auto dir = std::filesystem::temp_directory_path() / ("lw-bag-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "bag.db").string();
  {
    srv::Storage store(path, "normal");
    store.beginTurn();
    const int64_t account = store.createAccount("bagger", "", 1);
    role_.accountId = account;
    role_.name = "bagger";
    ASSERT_GT(store.createRole(role_, 1), 0);
    // Run feeds the client first and returns the change; Persist then writes what that change
    // touched, taking the current values from role_.
    auto step = [&](const std::function<void(Bag&)>& op) { Run(op).Persist(store, role_); };
    step([&](Bag& b) {
      const std::vector<ItemGrant> g = {{kStick, 2}, {kBandage, 5}, {kHelmet, 1, 2}, {kSnare, 3}};
      EXPECT_TRUE(b.Add(g, rng_));
    });
    step([&](Bag& b) { EXPECT_EQ(b.Wear(SlotOf(kHelmet)), 1); });
    // Removes the first stick and the bandages. The other stick, the helmet and the snares move
    // down to slots 0 to 2, and record 0 is freed while 1 and 2 stay, so the store has to cope
    // with both shifted rows and a gap.
    step([&](Bag& b) { b.Remove(std::vector<int>{0, 2}); });
    step([&](Bag& b) { EXPECT_TRUE(b.Add({kBandage, 1}, rng_)); });
    store.commitTurn();
  }
  // The first store went out of scope with the block above, so this one reads the bag back from
  // the file and not from the other object's memory.
  srv::Storage store(path, "normal");
  const auto loaded = store.loadRoleOfAccount(role_.accountId);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->bag.size(), role_.bag.size());
  for (size_t i = 0; i < role_.bag.size(); ++i) {
    EXPECT_EQ(loaded->bag[i].slot, role_.bag[i].slot);
    EXPECT_EQ(loaded->bag[i].itemId, role_.bag[i].itemId);
    EXPECT_EQ(loaded->bag[i].count, role_.bag[i].count);
    EXPECT_EQ(loaded->bag[i].equipIndex, role_.bag[i].equipIndex);
  }
  ASSERT_EQ(loaded->equips.size(), role_.equips.size());
  for (size_t i = 0; i < role_.equips.size(); ++i) {
    // The index must survive the reload even with record 0 missing, since slots and worn positions
    // refer to records by it.
    EXPECT_EQ(loaded->equips[i].index, role_.equips[i].index);
    EXPECT_EQ(loaded->equips[i].add[0].value, role_.equips[i].add[0].value);
  }
  EXPECT_EQ(loaded->worn, role_.worn);
  std::filesystem::remove_all(dir);
}

}  // namespace

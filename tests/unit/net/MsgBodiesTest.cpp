// Every message of the catalogue through the one body codec: a sample body
// encoded as its sender does, decoded as its receiver does (the client
// lenient, the server strict), compared field by field; and a body cut short,
// which the strict reader refuses and the lenient one reads as zeros.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "net/MsgCodec.h"
#include "tests/support/net/MsgSamples.h"

namespace {

using body::FieldsOf;
using body::Sample;

template <class B>
void ExpectRoundTrip(uint32_t id, const char* name) {
  SCOPED_TRACE(name);
  const B sent = Sample<B>(static_cast<int32_t>(id % 1000));
  const wire::BodyWriter w = body::Encode(id, sent);
  ASSERT_TRUE(w.ok());
  const auto bytes = w.body().subspan(4);  // behind the ID, as both sides read
  for (const wire::Past past : {wire::Past::Refuse, wire::Past::Zeros}) {
    wire::BodyReader r(bytes, past);
    B got;
    ASSERT_TRUE(body::Decode(r, got));
    EXPECT_EQ(FieldsOf(got), FieldsOf(sent));
    EXPECT_EQ(r.remaining(), 0u);
  }
  if (bytes.empty()) return;
  // One byte short: the strict reader refuses it, unless the last field may be missing.
  wire::BodyReader strict(bytes.first(bytes.size() - 1), wire::Past::Refuse);
  B cut;
  EXPECT_NE(body::Decode(strict, cut), id != MSG_STOC_Chat_Error);
  wire::BodyReader lenient(bytes.first(bytes.size() - 1), wire::Past::Zeros);
  EXPECT_TRUE(body::Decode(lenient, cut));
}

TEST(MsgBodies, EveryMessageRoundTrips) {
#define LW_ROUND_TRIP(id, name, shape) ExpectRoundTrip<body::shape>(id, #name);
  LW_STOC_MESSAGES(LW_ROUND_TRIP)
  LW_CTOS_MESSAGES(LW_ROUND_TRIP)
#undef LW_ROUND_TRIP
}

// Sizes as the peers lay the bodies out (ID included): a field lost from a
// description changes the size though it still round-trips.
TEST(MsgBodies, FixedBodiesHaveTheirWireSize) {
  struct Case {
    std::vector<uint8_t> frame;
    size_t size;
  };
  auto sized = [](const wire::BodyWriter& w) {
    return std::vector<uint8_t>(w.body().begin(), w.body().end());
  };
  const std::vector<Case> cases = {
      {sized(body::Encode<MSG_STOC_Player_Info>({})),
       4 + 4 + 32 + 4 + 16 + 20 + 8 + 64 + 20 + 32 + 32 + 8 + 20 + 20 + 12 + 32 + 4},
      {sized(body::Encode<MSG_STOC_Player_BagEquip>({})), 4 + 32 + 24},
      {sized(body::Encode<MSG_STOC_Touch_Monster>({})), 4 + 16 + 64 + 16},
      {sized(body::Encode<MSG_STOC_Attack_List>({})), 4 + 12 + 96 + 8},
      {sized(body::Encode<MSG_STOC_Libao_Suc>({})), 4 + 40 + 4},
      {sized(body::Encode<MSG_STOC_Player_Equip>({})), 4 + 20},
      {sized(body::Encode<MSG_STOC_Touch_Item>({})), 4 + 28},
      {sized(body::Encode<MSG_STOC_Touch_Trap>({})), 4 + 8 + 32 + 4},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(cases[i].frame.size(), cases[i].size) << "case " << i;
}

TEST(MsgBodies, TwoTextsSendBothLengthsFirst) {
  const auto w = body::Encode<MSG_CTOS_UserLogOn>({"ab", "xyz"});
  const std::vector<uint8_t> expected = {0xb9, 0xe2, 0x0d, 0x00, 2,   0,   0,   0,  3,
                                         0,    0,    0,    'a',  'b', 'x', 'y', 'z'};
  EXPECT_EQ(std::vector<uint8_t>(w.body().begin(), w.body().end()), expected);
}

TEST(MsgBodies, StrictReaderRefusesBadLengths) {
  for (const int32_t len : {-1, 5}) {
    SCOPED_TRACE(len);
    wire::BodyWriter w(MSG_CTOS_Chat);
    w.i32(len).bytes("abcd");
    wire::BodyReader r(w.body().subspan(4), wire::Past::Refuse);
    body::OneText got;
    EXPECT_FALSE(body::Decode(r, got));
  }
}

TEST(MsgBodies, LenientReaderTakesWhatIsThere) {
  // A text longer than the body: what is left, up to a zero inside it.
  wire::BodyWriter w(MSG_STOC_Attack_By_Player);
  w.i32(7).i32(90).i32(40).bytes(std::string("Ann\0junk", 8));
  const auto b = body::DecodeLenient<body::AttackedBy>(w.body().subspan(4));
  EXPECT_EQ(b.damage, 7);
  EXPECT_EQ(b.hp, 90);
  EXPECT_EQ(b.attacker, "Ann");
  // A field past the end reads as zero; a count larger than the entries stops where the body ends.
  wire::BodyWriter bag(MSG_STOC_Player_Bag);
  bag.i32(3).i32(1000).i32(11).i32(2).i32(-1).i32(12);
  const auto slots = body::DecodeLenient<body::Bag>(bag.body().subspan(4));
  ASSERT_EQ(slots.slots.size(), 2u);
  EXPECT_EQ(slots.slots[1].item, 12);
  EXPECT_EQ(slots.slots[1].count, 0);
  wire::BodyWriter nub(MSG_STOC_Scene_Player_Nub);
  nub.i32(20).i32(5);
  const auto areas = body::DecodeLenient<body::AreaCounts>(nub.body().subspan(4));
  EXPECT_EQ(areas.announced, 20);
  ASSERT_EQ(areas.areas.size(), 1u);
  EXPECT_EQ(areas.areas[0].players, 5);
}

TEST(MsgBodies, ChatCarriesNamesAndTextsByKind) {
  struct Case {
    int32_t kind, second;
    size_t size;
  };
  for (const Case c : {Case{1, 0, 4 + 16 + 96}, Case{3, 0, 4 + 16 + 32}, Case{4, 0, 4 + 16 + 32},
                       Case{4, 7, 4 + 16}, Case{7, 0, 4 + 16}}) {
    SCOPED_TRACE(c.kind);
    body::Chat line;
    line.kind = c.kind;
    line.second = c.second;
    line.name = "Bo";
    line.text = "hi";
    const auto w = body::Encode<MSG_STOC_Chat>(line);
    EXPECT_EQ(w.body().size(), c.size);
    const auto got = body::DecodeLenient<body::Chat>(w.body().subspan(4));
    EXPECT_EQ(got.name, line.HasName() ? "Bo" : "");
  }
}

TEST(MsgBodies, NoSlotPastTheBagsEnd) {
  body::Bag b;
  b.first = body::kBagSlots - 2;
  b.slots.resize(3);
  EXPECT_FALSE(body::Encode<MSG_STOC_Player_Bag>(b).ok()) << "the writer refuses it";
  b.slots.resize(2);
  const auto w = body::Encode<MSG_STOC_Player_Bag>(b);
  ASSERT_TRUE(w.ok());
  wire::BodyWriter more(MSG_STOC_Player_Bag);
  more.bytes(std::string(w.body().begin() + 4, w.body().end()));
  more.i32(9).i32(9).i32(9);
  std::vector<uint8_t> bytes(more.body().begin() + 4, more.body().end());
  bytes[4] = 3;  // three slots announced
  wire::BodyReader r(bytes, wire::Past::Zeros);
  body::Bag got;
  body::Decode(r, got);
  EXPECT_EQ(got.slots.size(), 2u) << "the lenient reader stops at the last slot";
  EXPECT_EQ(r.remaining(), 12u);
}

}  // namespace

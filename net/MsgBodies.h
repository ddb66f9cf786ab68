#pragma once
// The body of every message, described once: one plain struct per body shape
// and one Fields(v, body) that visits its fields in wire order. The writer,
// the reader, the sample filler and the comparer (net/MsgCodec.h) are all
// visitors of these, so one description gives the encoding, the decoding,
// the round-trip test and the fuzz seeds.
//
// A visitor has:
//   i32(int32_t&) u32(uint32_t&) u8(uint8_t&)   little-endian integers
//   fixed(std::string&, width)                   text in `width` bytes, cut to
//                                                width - 1, zero-padded
//   length(std::string&) ... bytes(std::string&, limit)
//                                                a text whose byte count goes
//                                                ahead of it (not always right
//                                                ahead: see Account)
//   group(std::vector<E>&, max, int32_t* count)  an int32 count, then entries
//   optional(std::optional<int32_t>&)            a last int that may be missing
//
// Which message has which body is the third column of the lists in
// net/MsgCatalogue.h.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/ChatRefusal.h"
#include "net/FrameCodec.h"

namespace body {

// A text that may fill whatever a frame has left, a group as many entries as
// fit (the frame is the bound).
inline constexpr size_t kAnyText = kFrameMaxBody;
inline constexpr size_t kAnyCount = kFrameMaxBody / 4;
inline constexpr size_t kNameWidth = 32;
inline constexpr size_t kWordsWidth = 64;
inline constexpr int kWeaponKinds = 4;
inline constexpr int kWornPositions = 5;
inline constexpr int kAddProperties = 3;
inline constexpr int kGiftItems = 5;
inline constexpr int kMapAreas = 20;

template <class V>
void Text(V& v, std::string& s, size_t limit = kAnyText) {
  v.length(s);
  v.bytes(s, limit);
}

// No fields.
struct Empty {};
template <class V>
void Fields(V&, Empty&) {}

// One int: a result code, a count, an index, an ID.
struct Value {
  int32_t value = 0;
};
template <class V>
void Fields(V& v, Value& b) {
  v.i32(b.value);
}

struct Pair {
  int32_t first = 0;
  int32_t second = 0;
};
template <class V>
void Fields(V& v, Pair& b) {
  v.i32(b.first);
  v.i32(b.second);
}

// A code and an amount of gold or experience.
struct ResultGold {
  int32_t result = 0;
  uint32_t gold = 0;
};
template <class V>
void Fields(V& v, ResultGold& b) {
  v.i32(b.result);
  v.u32(b.gold);
}

struct OneText {
  std::string text;
};
template <class V>
void Fields(V& v, OneText& b) {
  Text(v, b.text);
}

// Two texts: both byte counts first, then both texts.
struct Account {
  std::string account;
  std::string password;
};
template <class V>
void Fields(V& v, Account& b) {
  v.length(b.account);
  v.length(b.password);
  v.bytes(b.account, kAnyText);
  v.bytes(b.password, kAnyText);
}

// Requests.

struct CreateRole {
  int32_t pic = 0;
  int32_t sex = 0;
  std::string name;
  std::string lastWords;
};
template <class V>
void Fields(V& v, CreateRole& b) {
  v.i32(b.pic);
  v.i32(b.sex);
  v.length(b.name);
  v.length(b.lastWords);
  v.bytes(b.name, kAnyText);
  v.bytes(b.lastWords, kAnyText);
}

struct ItemDel {
  int32_t slot = 0;
  int32_t item = 0;
  int32_t count = 0;
};
template <class V>
void Fields(V& v, ItemDel& b) {
  v.i32(b.slot);
  v.i32(b.item);
  v.i32(b.count);
}

struct Iap {
  std::string receipt;
  int32_t extra = 0;
};
template <class V>
void Fields(V& v, Iap& b) {
  v.length(b.receipt);
  v.i32(b.extra);
  v.bytes(b.receipt, kAnyText);
}

// Answers.

struct AttackInfo {
  int32_t maxHp = 0, attack = 0, defence = 0, hit = 0, miss = 0, attackBack = 0, attackAdd = 0,
          attackDel = 0;
};
template <class V>
void Fields(V& v, AttackInfo& b) {
  for (int32_t* f : {&b.maxHp, &b.attack, &b.defence, &b.hit, &b.miss, &b.attackBack, &b.attackAdd,
                     &b.attackDel})
    v.i32(*f);
}

struct WeaponLevel {
  int32_t lv = 0;
  uint32_t exp = 0;
};
template <class V>
void Fields(V& v, WeaponLevel& b) {
  v.i32(b.lv);
  v.u32(b.exp);
}

struct PlayerInfo {
  uint32_t roleId = 0;
  std::string name;
  int32_t accountId = 0;
  uint32_t gold = 0, kills = 0, lifeTime = 0;
  int32_t lv = 0;
  int32_t pic = 0, sex = 0;
  std::string lastWords;
  int32_t mapId = 0, tili = 0, tiliMax = 0;
  uint32_t exp = 0;
  int32_t hp = 0;
  AttackInfo attack;
  std::array<WeaponLevel, kWeaponKinds> weapons{};
  int32_t killPlace = 0, lifePlace = 0;
  int32_t state = 0, bufferTime = 0, bufferId = 0, reviveCount = 0;
  int32_t goldOneDay = 0, helpStep = 0, wxGold = 0;
  int32_t deadType = 0;
  uint32_t deadDate = 0, deadTime = 0;
  std::string deadBy;
  int32_t bagAddNub = 0;
};
template <class V>
void Fields(V& v, PlayerInfo& b) {
  int32_t unused = 0;
  v.u32(b.roleId);
  v.fixed(b.name, kNameWidth);
  v.i32(b.accountId);
  v.u32(b.gold);
  v.u32(b.kills);
  v.u32(b.lifeTime);
  v.i32(b.lv);
  for (int i = 0; i < 5; ++i) v.i32(unused = 0);
  v.i32(b.pic);
  v.i32(b.sex);
  v.fixed(b.lastWords, kWordsWidth);
  v.i32(b.mapId);
  v.i32(b.tili);
  v.i32(b.tiliMax);
  v.u32(b.exp);
  v.i32(b.hp);
  Fields(v, b.attack);
  for (auto& w : b.weapons) Fields(v, w);
  v.i32(b.killPlace);
  v.i32(b.lifePlace);
  v.i32(b.state);
  v.i32(b.bufferTime);
  v.i32(b.bufferId);
  v.i32(b.reviveCount);
  v.i32(unused = 0);
  v.i32(b.goldOneDay);
  v.i32(b.helpStep);
  v.i32(b.wxGold);
  v.i32(unused = 0);
  v.i32(unused = 0);
  v.i32(b.deadType);
  v.u32(b.deadDate);
  v.u32(b.deadTime);
  v.fixed(b.deadBy, kNameWidth);
  v.i32(b.bagAddNub);
}

struct BagSlot {
  int32_t item = -1, count = 0, equip = -1;
};
template <class V>
void Fields(V& v, BagSlot& b) {
  v.i32(b.item);
  v.i32(b.count);
  v.i32(b.equip);
}

// Slots [first, first + slots.size()) of a bag of kBagSlots; no slot past
// the bag's end is read.
struct Bag {
  int32_t first = 0;
  std::vector<BagSlot> slots;
};
inline constexpr int kBagSlots = 150;
template <class V>
void Fields(V& v, Bag& b) {
  v.i32(b.first);
  v.group(b.slots, static_cast<size_t>(std::max<int64_t>(0, int64_t{kBagSlots} - b.first)),
          nullptr);
}

struct AddProperty {
  int32_t type = -1, value = 0;
};
template <class V>
void Fields(V& v, AddProperty& b) {
  v.i32(b.type);
  v.i32(b.value);
}

struct BagEquip {
  int32_t index = 0, equipId = 0, flag1 = 0, flag2 = 0, grade = 0, durability = 0, attribType = 0,
          attribValue = 0;
  std::array<AddProperty, kAddProperties> add{};
};
template <class V>
void Fields(V& v, BagEquip& b) {
  for (int32_t* f : {&b.index, &b.equipId, &b.flag1, &b.flag2, &b.grade, &b.durability,
                     &b.attribType, &b.attribValue})
    v.i32(*f);
  for (auto& a : b.add) Fields(v, a);
}

struct Worn {
  std::array<int32_t, kWornPositions> index{};
};
template <class V>
void Fields(V& v, Worn& b) {
  for (auto& i : b.index) v.i32(i);
}

struct ItemSet {
  int32_t slot = 0;
  BagSlot item;
};
template <class V>
void Fields(V& v, ItemSet& b) {
  v.i32(b.slot);
  Fields(v, b.item);
}

struct ItemUse {
  int32_t result = 0, item = 0, remaining = 0, equip = 0;
};
template <class V>
void Fields(V& v, ItemUse& b) {
  v.i32(b.result);
  v.i32(b.item);
  v.i32(b.remaining);
  v.i32(b.equip);
}

struct TouchItem {
  int32_t move = 0, item = 0, count = 0, unused1 = 0, color = 0, unused2 = 0, value = 0;
};
template <class V>
void Fields(V& v, TouchItem& b) {
  for (int32_t* f : {&b.move, &b.item, &b.count, &b.unused1, &b.color, &b.unused2, &b.value})
    v.i32(*f);
}

struct TouchMonster {
  int32_t move = 0, player = 0, ambush = 0, pic = 0;
  std::string name, weapon;
  int32_t weaponColor = 0, hp = 0, maxHp = 0, lv = 0;
};
template <class V>
void Fields(V& v, TouchMonster& b) {
  v.i32(b.move);
  v.i32(b.player);
  v.i32(b.ambush);
  v.i32(b.pic);
  v.fixed(b.name, kNameWidth);
  v.fixed(b.weapon, kNameWidth);
  v.i32(b.weaponColor);
  v.i32(b.hp);
  v.i32(b.maxHp);
  v.i32(b.lv);
}

struct TouchAttack {
  int32_t unused = 0, damage = 0, dead = 0, back = 0, backSuc = 0, backDamage = 0, backDead = 0,
          exp = 0;
};
template <class V>
void Fields(V& v, TouchAttack& b) {
  for (int32_t* f :
       {&b.unused, &b.damage, &b.dead, &b.back, &b.backSuc, &b.backDamage, &b.backDead, &b.exp})
    v.i32(*f);
}

struct TouchTrap {
  int32_t move = 0, item = 0;
  std::string setter;
  int32_t damage = 0;
};
template <class V>
void Fields(V& v, TouchTrap& b) {
  v.i32(b.move);
  v.i32(b.item);
  v.fixed(b.setter, kNameWidth);
  v.i32(b.damage);
}

struct DropEntry {
  int32_t item = 0, count = 0, color = 0, durability = 0, unused1 = 0, unused2 = 0;
  std::array<AddProperty, kAddProperties> add{};
};
template <class V>
void Fields(V& v, DropEntry& b) {
  for (int32_t* f : {&b.item, &b.count, &b.color, &b.durability, &b.unused1, &b.unused2}) v.i32(*f);
  for (auto& a : b.add) Fields(v, a);
}

struct DropItems {
  std::vector<DropEntry> items;
};
template <class V>
void Fields(V& v, DropItems& b) {
  v.group(b.items, kAnyCount, nullptr);
}

// A refusal of a chat line. The code is the body's last field and may be
// missing (an older server): the client then takes it as kChatNoGold.
struct ChatError {
  std::optional<int32_t> code;
};
template <class V>
void Fields(V& v, ChatError& b) {
  v.optional(b.code);
}

// A line of the log: what follows the four ints depends on the kind.
struct Chat {
  int32_t type = 0, kind = 0, first = 0, second = 0;
  std::string name, text;
  bool HasName() const { return kind == 1 || kind == 2 || kind == 3 || (kind == 4 && second < 1); }
  bool HasText() const { return kind == 1 || kind == 2; }
};
template <class V>
void Fields(V& v, Chat& b) {
  v.i32(b.type);
  v.i32(b.kind);
  v.i32(b.first);
  v.i32(b.second);
  if (b.HasName()) v.fixed(b.name, kNameWidth);
  if (b.HasText()) v.fixed(b.text, kWordsWidth);
}

struct RankEntry {
  std::string name;
  int32_t state = 0, value = 0;
};
template <class V>
void Fields(V& v, RankEntry& b) {
  v.fixed(b.name, kNameWidth);
  v.i32(b.state);
  v.i32(b.value);
}

struct Rank {
  int32_t list = 0;
  std::vector<RankEntry> entries;
  uint8_t end = 0;
};
template <class V>
void Fields(V& v, Rank& b) {
  v.i32(b.list);
  v.group(b.entries, kAnyCount, nullptr);
  v.u8(b.end);
}

struct AreaCount {
  int32_t players = 0;
};
template <class V>
void Fields(V& v, AreaCount& b) {
  v.i32(b.players);
}

// The players in each area. `announced` is the count as read, which may
// exceed the entries the body holds; a writer sends areas.size().
struct AreaCounts {
  std::vector<AreaCount> areas;
  int32_t announced = 0;
};
template <class V>
void Fields(V& v, AreaCounts& b) {
  v.group(b.areas, kMapAreas, &b.announced);
}

struct DeadTime {
  int32_t type = 0;
  uint32_t date = 0, time = 0;
  std::string killer;
};
template <class V>
void Fields(V& v, DeadTime& b) {
  v.i32(b.type);
  v.u32(b.date);
  v.u32(b.time);
  Text(v, b.killer);
}

struct WeaponLv {
  int32_t kind = 0;
  WeaponLevel level;
};
template <class V>
void Fields(V& v, WeaponLv& b) {
  v.i32(b.kind);
  Fields(v, b.level);
}

struct AttackedBy {
  int32_t damage = 0, hp = 0;
  std::string attacker;
};
template <class V>
void Fields(V& v, AttackedBy& b) {
  v.i32(b.damage);
  v.i32(b.hp);
  Text(v, b.attacker);
}

struct AttackLine {
  uint32_t unused = 0, time = 0;
  int32_t mapId = 0;
  std::string attacker, weapon, attacked;
  int32_t color = 0, streak = 0;
};
template <class V>
void Fields(V& v, AttackLine& b) {
  v.u32(b.unused);
  v.u32(b.time);
  v.i32(b.mapId);
  v.fixed(b.attacker, kNameWidth);
  v.fixed(b.weapon, kNameWidth);
  v.fixed(b.attacked, kNameWidth);
  v.i32(b.color);
  v.i32(b.streak);
}

struct ServerGG {
  int32_t page = 0, line = 0;
  std::string text;
};
template <class V>
void Fields(V& v, ServerGG& b) {
  v.i32(b.page);
  v.i32(b.line);
  Text(v, b.text);
}

struct GiftItem {
  int32_t item = 0, count = 0;
};
struct Gift {
  std::array<GiftItem, kGiftItems> items{};
  int32_t gold = 0;
};
template <class V>
void Fields(V& v, Gift& b) {
  for (auto& i : b.items) {
    v.i32(i.item);
    v.i32(i.count);
  }
  v.i32(b.gold);
}

}  // namespace body

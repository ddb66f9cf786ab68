#pragma once
// One role as the server keeps it: attributes, weapon levels, bag and the
// equipment records the bag slots point at.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace srv {

constexpr int kBagSlots = 150;
constexpr int kEquipRecords = 150;
constexpr int kEquipPositions = 5;
constexpr int kWeaponKinds = 4;
constexpr int kMapAreas = 20;

struct AddProperty {
  int type = -1;
  int value = 0;
};

struct EquipRecord {
  int index = -1;  // 0..149, also the id sent to the client
  int itemId = -1;
  int grade = 1;
  int durability = 0;
  int attribType = -1;
  int attribValue = 0;
  std::array<AddProperty, 3> add{};
};

struct BagSlot {
  int slot = 0;
  int itemId = -1;
  int count = 0;
  int equipIndex = -1;
};

struct WeaponLevel {
  int lv = 0;
  uint32_t exp = 0;
};

struct AttackInfo {
  int maxHp = 0, attack = 0, defence = 0, hit = 0, miss = 0, attackBack = 0, attackAdd = 0, attackDel = 0;
};

struct Role {
  int64_t id = -1;
  int64_t accountId = -1;
  std::string name;
  int pic = 0;
  int sex = 0;
  std::string lastWords;
  int mapId = 0;
  int tili = 0;
  int tiliMax = 0;
  uint32_t gold = 0;
  uint32_t kills = 0;
  uint32_t lifeTime = 0;  // seconds alive and online, as last written
  int lv = 1;
  uint32_t exp = 0;
  int hp = 0;
  AttackInfo attack;
  std::array<WeaponLevel, kWeaponKinds> weapons{};
  int state = 0;  // 0 normal, 1 dead, 2 sleeping
  int bufferId = -1;
  int bufferTime = 0;
  int reviveCount = 0;
  int goldOneDay = 0;
  int helpStep = 0;
  int bagAddNub = 0;
  int64_t lastDoctorAt = 0;  // unix seconds, 0 never
  // The last death, as the death screen shows it; deadType -1 while alive.
  int deadType = -1;
  uint32_t deadDate = 0;  // yyyymmdd
  uint32_t deadTime = 0;  // hhmmss
  std::string deadBy;     // the killer's or trap setter's name
  int killStreak = 0;     // kills since the last death
  int goldDay = 0;        // yyyymmdd of the last daily free-gold reset
  std::array<int, kEquipPositions> worn{-1, -1, -1, -1, -1};
  std::vector<BagSlot> bag;          // filled slots, contiguous from 0
  std::vector<EquipRecord> equips;   // records in use
};

}  // namespace srv

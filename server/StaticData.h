#pragma once
// The packaged tables the server's rules need, read with the game's own
// loaders: items (kind, slot, main attribute), map areas, monsters and the
// experience curve (with the stamina maximum per level, which the client
// does not read).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/ItemDataLib.h"
#include "data/MapDataLib.h"

namespace srv {

struct MonsterRow {
  int id = -1;
  std::string name;
  int pic = 0;
  int level = 1;
  std::string weapon;
  int area = -1;  // map id, -1 anywhere
  int hp = 1, attack = 0, defence = 0, hit = 0, dodge = 0;
  int exp = 0;
  int gold = 0;
};

struct LevelRow {
  uint32_t exp = 0;  // to leave the level
  int tiliMax = 0;   // stamina maximum at the level
};

class StaticData {
 public:
  StaticData();
  ~StaticData();

  // Reads ItemData.dat, MapData.dat, MonsterData.dat and ExpData.dat from
  // `assetDir`; false with a message naming the first missing table (the
  // others are still read).
  bool load(const std::string& assetDir, std::string& error);

  const SItemData* item(int id) const { return items_->GetItemData(id); }
  // The item table by row, 0 .. itemCount() - 1.
  const SItemData* itemByIndex(int i) const { return items_->GetItemByIndex(i); }
  int itemCount() const { return items_->m_nItemCount; }
  // The first weapon (equipment for slot 0) of the item table, or null.
  const SItemData* firstWeapon() const;
  int mapCount() const { return maps_->m_nMapCount; }

  std::span<const MonsterRow> monsters() const { return monsters_; }
  const MonsterRow* monster(int id) const;
  // Row lv - 1 for 1 <= lv <= levelCount(), else null.
  const LevelRow* level(int lv) const;
  int levelCount() const { return static_cast<int>(levels_.size()); }

 private:
  bool loadMonsters(const std::string& path);
  bool loadLevels(const std::string& path);

  std::unique_ptr<ItemDataLib> items_;
  std::unique_ptr<MapDataLib> maps_;
  std::vector<MonsterRow> monsters_;
  std::vector<LevelRow> levels_;
};

}  // namespace srv

/*
 * Loads the four game tables into memory and answers lookups on them. Items and maps stay inside
 * their loaders, while monsters and levels are copied into vectors of the server's own row types.
 * A new load clears everything first, so row pointers and spans handed out earlier must not be
 * kept across it.
 */
#include "server/StaticData.h"

#include "data/ExpDataLib.h"
#include "data/FileData.h"
#include "data/MonsterDataLib.h"
#include "net/CBombMemoryStream.h"

namespace srv {

StaticData::StaticData() : items_(std::make_unique<ItemDataLib>()), maps_(std::make_unique<MapDataLib>()) {}

StaticData::~StaticData() = default;

bool StaticData::load(const std::string& assetDir, std::string& error) {
  items_->Clear();
  maps_->Clear();
  monsters_.clear();
  levels_.clear();
  bool ok = true;
  // Each table has already been read when its result arrives here, so one failure does not stop
  // the rest. The message is written only while ok is still true.
  auto check = [&](bool loaded, const std::string& path) {
    if (!loaded && ok) error = "cannot read " + path;
    ok = ok && loaded;
  };
  const std::string itemPath = assetDir + "/ItemData.dat";
  const std::string mapPath = assetDir + "/MapData.dat";
  const std::string monsterPath = assetDir + "/MonsterData.dat";
  const std::string expPath = assetDir + "/ExpData.dat";
  check(items_->LoadItemDataBin(itemPath.c_str()), itemPath);
  check(maps_->LoadMapLibDataBin(mapPath.c_str()), mapPath);
  check(loadMonsters(monsterPath), monsterPath);
  check(loadLevels(expPath), expPath);
  return ok;
}

bool StaticData::loadMonsters(const std::string& path) {
  auto lib = std::make_unique<MonsterDataLib>();
  if (!lib->LoadMonsterDataBin(path.c_str())) return false;
  for (int i = 0; i < lib->m_nMonsterNub; ++i) {
    const SMonsterDataLib& m = lib->m_MonsterData[static_cast<size_t>(i)];
    MonsterRow r;
    r.id = m.m_nID;
    r.name = m.m_szName;
    r.pic = m.m_nValue0;
    r.level = m.m_nValue1;
    r.weapon = m.m_szText;
    // The array is positional: index 0 is the area, and 1 to 6 are hp, attack, defence, hit, dodge
    // and exp.
    r.area = m.m_nValue2[0];
    r.hp = m.m_nValue2[1];
    r.attack = m.m_nValue2[2];
    r.defence = m.m_nValue2[3];
    r.hit = m.m_nValue2[4];
    r.dodge = m.m_nValue2[5];
    r.exp = m.m_nValue2[6];
    r.gold = m.m_nValue3;
    monsters_.push_back(std::move(r));
  }
  return true;
}

bool StaticData::loadLevels(const std::string& path) {
  // The client's ExpDataLib drops the third column, so the rows are read here.
  CBombMemoryStream stream;
  std::vector<unsigned char> bytes;
  if (GetFileData(path.c_str(), stream, bytes) == 0) return false;
  const int n = ReadRowCount(stream, MAX_EXP_COUNT, path.c_str());
  for (int i = 0; i < n; ++i) {
    // The value must be consumed though it is dropped, or exp would receive it and the later
    // fields would shift.
    stream.GetInt();  // the level, as stored; rows go by position
    LevelRow row;
    row.exp = stream.GetDWORD();
    row.tiliMax = stream.GetInt();
    levels_.push_back(row);
  }
  return true;
}

// A linear search; if an id occurs twice, the earlier row wins.
const MonsterRow* StaticData::monster(int id) const {
  for (const auto& m : monsters_)
    if (m.id == id) return &m;
  return nullptr;
}

const LevelRow* StaticData::level(int lv) const {
  // With 50 rows, level 1 gives index 0 and level 50 gives index 49, while 0 and 51 give null.
  if (lv < 1 || lv > levelCount()) return nullptr;
  return &levels_[static_cast<size_t>(lv - 1)];
}

const SItemData* StaticData::firstWeapon() const {
  for (int i = 0; i < items_->m_nItemCount; ++i) {
    const SItemData* it = items_->GetItemByIndex(i);
    if (it && it->m_nType == 1 && it->m_nEquipPos == 0) return it;
  }
  return nullptr;
}

}  // namespace srv

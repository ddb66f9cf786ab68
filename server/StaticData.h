#pragma once
// The packaged tables the server's rules need: items (kind, slot, main
// attribute) and map areas.
#include <string>
#include <unordered_map>
#include <vector>

namespace srv {

struct ItemInfo {
  int id = -1;
  int type = -1;       // 1 equipment
  int equipType = -1;  // weapon kind 0..3
  int equipPos = -1;   // 0 weapon .. 4 jewelry
  int attribValue = 0;
  std::string name;
};

class StaticData {
 public:
  // Reads ItemData.dat and MapData.dat from `assetDir`; false with a message
  // when a table is missing or damaged.
  bool load(const std::string& assetDir, std::string& error);

  const ItemInfo* item(int id) const;
  // The first weapon (equipment for slot 0) of the item table, or null.
  const ItemInfo* firstWeapon() const;
  int mapCount() const { return mapCount_; }

 private:
  std::vector<ItemInfo> items_;
  std::unordered_map<int, size_t> byId_;
  int mapCount_ = 0;
};

}  // namespace srv

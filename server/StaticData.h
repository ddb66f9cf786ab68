#pragma once
// The packaged tables the server's rules need, read with the game's own
// loaders: items (kind, slot, main attribute) and map areas.
#include <memory>
#include <string>

#include "data/ItemDataLib.h"
#include "data/MapDataLib.h"

namespace srv {

class StaticData {
 public:
  StaticData();
  ~StaticData();

  // Reads ItemData.dat and MapData.dat from `assetDir`; false with a message
  // when a table is missing.
  bool load(const std::string& assetDir, std::string& error);

  const SItemData* item(int id) const { return items_->GetItemData(id); }
  // The item table by row, 0 .. itemCount() - 1.
  const SItemData* itemByIndex(int i) const { return items_->GetItemByIndex(i); }
  int itemCount() const { return items_->m_nItemCount; }
  // The first weapon (equipment for slot 0) of the item table, or null.
  const SItemData* firstWeapon() const;
  int mapCount() const { return maps_->m_nMapCount; }

 private:
  std::unique_ptr<ItemDataLib> items_;
  std::unique_ptr<MapDataLib> maps_;
};

}  // namespace srv

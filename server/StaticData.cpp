#include "server/StaticData.h"

namespace srv {

StaticData::StaticData() : items_(std::make_unique<ItemDataLib>()), maps_(std::make_unique<MapDataLib>()) {}

StaticData::~StaticData() = default;

bool StaticData::load(const std::string& assetDir, std::string& error) {
  items_->Clear();
  maps_->Clear();
  const std::string itemPath = assetDir + "/ItemData.dat";
  const std::string mapPath = assetDir + "/MapData.dat";
  if (!items_->LoadItemDataBin(itemPath.c_str())) {
    error = "cannot read " + itemPath;
    return false;
  }
  if (!maps_->LoadMapLibDataBin(mapPath.c_str())) {
    error = "cannot read " + mapPath;
    return false;
  }
  return true;
}

const SItemData* StaticData::firstWeapon() const {
  for (int i = 0; i < items_->m_nItemCount; ++i) {
    const SItemData* it = items_->GetItemByIndex(i);
    if (it && it->m_nType == 1 && it->m_nEquipPos == 0) return it;
  }
  return nullptr;
}

}  // namespace srv

#include "server/StaticData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace srv {
namespace {

constexpr size_t kItemRow = 248;
constexpr size_t kMapRow = 56;
constexpr int kMaxItems = 300;
constexpr int kMaxMaps = 20;

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return out.size() >= 4;
}

int32_t I32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Rows that the file really holds, bounded by the declared count and the capacity.
int RowsHeld(const std::vector<uint8_t>& file, size_t rowSize, int capacity) {
  const int32_t declared = I32(file.data());
  const size_t present = (file.size() - 4) / rowSize;
  if (declared <= 0) return 0;
  return static_cast<int>(std::min({static_cast<size_t>(declared), present, static_cast<size_t>(capacity)}));
}

}  // namespace

bool StaticData::load(const std::string& assetDir, std::string& error) {
  items_.clear();
  byId_.clear();
  mapCount_ = 0;
  std::vector<uint8_t> file;
  if (!ReadFile(assetDir + "/ItemData.dat", file)) {
    error = "cannot read " + assetDir + "/ItemData.dat";
    return false;
  }
  const int rows = RowsHeld(file, kItemRow, kMaxItems);
  for (int i = 0; i < rows; ++i) {
    const uint8_t* row = file.data() + 4 + static_cast<size_t>(i) * kItemRow;
    ItemInfo it;
    it.id = I32(row);
    it.type = I32(row + 4);
    it.name.assign(reinterpret_cast<const char*>(row + 12), strnlen(reinterpret_cast<const char*>(row + 12), 32));
    it.equipType = I32(row + 60);
    it.equipPos = I32(row + 64);
    it.attribValue = I32(row + 84);
    byId_.emplace(it.id, items_.size());  // the first row of an id wins
    items_.push_back(std::move(it));
  }
  if (!ReadFile(assetDir + "/MapData.dat", file)) {
    error = "cannot read " + assetDir + "/MapData.dat";
    return false;
  }
  mapCount_ = RowsHeld(file, kMapRow, kMaxMaps);
  return true;
}

const ItemInfo* StaticData::item(int id) const {
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : &items_[it->second];
}

const ItemInfo* StaticData::firstWeapon() const {
  for (const auto& it : items_)
    if (it.type == 1 && it.equipPos == 0) return &it;
  return nullptr;
}

}  // namespace srv

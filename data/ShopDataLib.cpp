/*
 * Loads the shop offers into a fixed array that callers read directly. The old rows are replaced
 * only once the file has been read.
 */
#include "data/ShopDataLib.h"

#include <vector>

#include "data/FileData.h"
#include "net/CBombMemoryStream.h"

int ShopDataLib::Build() {
  return BuildTableFile(m_bBuild, "ShopData.dat", [this](const char* path) { return LoadShopLibDataBin(path); });
}

void ShopDataLib::Release() {
  if (m_bBuild) Clear();
}

void ShopDataLib::Clear() {
  m_bBuild = 0;
  m_nShopCount = 0;
  // Cleared rows hold -1 as shop, page and item.
  for (auto& row : m_ShopData) row.Clear();
}

bool ShopDataLib::LoadShopLibDataBin(const char* path) {
  CBombMemoryStream stream;
  std::vector<unsigned char> bytes;
  if (GetFileData(path, stream, bytes) == 0) return false;
  for (auto& row : m_ShopData) row.Clear();
  m_nShopCount = ReadRowCount(stream, MAX_SHOP_NUB, path);
  for (int i = 0; i < m_nShopCount; ++i) {
    SShopLib& row = m_ShopData[i];
    // The order of these reads is the file's column order; swapping two would swap their values.
    row.m_nShopID = stream.GetInt();
    row.m_nPage = stream.GetInt();
    row.m_nItemID = stream.GetInt();
    row.m_nPrice = stream.GetInt();
  }
  return true;
}

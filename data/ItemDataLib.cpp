/*
 * Holds the item table, filled by copying file rows directly over the structs, and answers by ID
 * or by position. The name and type lookups go through GetItemData, a linear scan in which the
 * first of any duplicate IDs wins. Returned rows and names point into the table, so Clear or a new
 * load changes them.
 */
#include "data/ItemDataLib.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "data/FileData.h"
#include "net/CBombMemoryStream.h"

void SItemData::Clear() {
  m_nID = -1;
  m_nType = -1;
  m_nValue0 = 0;
  std::memset(m_szName, 0, sizeof m_szName);
  // The empty values differ by slot, -1 at both ends and 0 between, so one fill cannot replace
  // these lines.
  m_nValue1[0] = -1;
  m_nValue1[1] = 0;
  m_nValue1[2] = 0;
  m_nValue1[3] = -1;
  m_nEquipType = -1;
  m_nEquipPos = -1;
  std::fill(std::begin(m_nValue2), std::end(m_nValue2), 0);
  m_nAttribValue = 0;
  std::fill(std::begin(m_nValue3), std::end(m_nValue3), 0);
  std::memset(m_szDesc, 0, sizeof m_szDesc);
}

int ItemDataLib::Build() {
  return BuildTableFile(m_bBuild, "ItemData.dat", [this](const char* path) { return LoadItemDataBin(path); });
}

void ItemDataLib::Release() {
  if (m_bBuild) Clear();
}

void ItemDataLib::Clear() {
  m_bBuild = 0;
  m_nItemCount = 0;
  for (auto& row : m_ItemData) row.Clear();
}

bool ItemDataLib::LoadItemDataBin(const char* path) {
  CBombMemoryStream stream;
  std::vector<unsigned char> bytes;
  if (GetFileData(path, stream, bytes) == 0) return false;
  for (auto& row : m_ItemData) row.Clear();
  m_nItemCount = ReadRowCount(stream, MAX_ITEM_NUM, path);
  for (int i = 0; i < m_nItemCount; ++i) {
    // The bytes land on the struct as they are, so the order and widths of its fields must match
    // the file's row.
    SItemData& row = m_ItemData[i];
    // A short last row keeps the empty values past the end of the file.
    stream.Get(&row, ITEM_ROW_SIZE);
    TerminateText(row.m_szName);
    TerminateText(row.m_szDesc);
  }
  return true;
}

const SItemData* ItemDataLib::GetItemData(int id) const {
  for (int i = 0; i < m_nItemCount; ++i) {
    if (m_ItemData[i].m_nID == id) return &m_ItemData[i];
  }
  return nullptr;
}

const char* ItemDataLib::GetItemName(int id) const {
  const SItemData* row = GetItemData(id);
  return row ? row->m_szName : nullptr;
}

int ItemDataLib::GetItemType(int id) const {
  const SItemData* row = GetItemData(id);
  // An unknown item gives the same -1 that a cleared row holds as its type.
  return row ? row->m_nType : -1;
}

const SItemData* ItemDataLib::GetItemByIndex(int i) const {
  // The index is a row position, not an item ID: with 10 rows loaded, 0 to 9 are valid.
  if (i < 0 || i >= m_nItemCount) return nullptr;
  return &m_ItemData[i];
}

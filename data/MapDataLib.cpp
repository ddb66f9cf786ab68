/*
 * Loads the map table from its file into a fixed array and serves names by array position. Build
 * passes the loader to BuildTableFile; the loader clears the old rows only once the file is read,
 * then fills the number of rows ReadRowCount gives.
 */
#include "data/MapDataLib.h"

#include <cstring>
#include <vector>

#include "data/FileData.h"
#include "net/CBombMemoryStream.h"

void SMapLibData::Clear() {
  m_nID = -1;
  std::memset(m_szPos, 0, sizeof m_szPos);
  std::memset(m_szName, 0, sizeof m_szName);
  m_nValue = 0;
}

int MapDataLib::Build() {
  return BuildTableFile(m_bBuild, "MapData.dat", [this](const char* path) { return LoadMapLibDataBin(path); });
}

void MapDataLib::Release() {
  if (m_bBuild) Clear();
}

void MapDataLib::Clear() {
  m_bBuild = 0;
  m_nMapCount = 0;
  for (auto& row : m_MapData) row.Clear();
}

bool MapDataLib::LoadMapLibDataBin(const char* path) {
  CBombMemoryStream stream;
  std::vector<unsigned char> bytes;
  if (GetFileData(path, stream, bytes) == 0) return false;
  for (auto& row : m_MapData) row.Clear();
  m_nMapCount = ReadRowCount(stream, MAX_MAP_COUNT, path);
  for (int i = 0; i < m_nMapCount; ++i) {
    SMapLibData& row = m_MapData[i];
    // The name comes before the position text in the file, the reverse of the struct, so the
    // fields are read singly.
    row.m_nID = stream.GetInt();
    stream.GetStr(row.m_szName, sizeof row.m_szName, sizeof row.m_szName);
    stream.GetStr(row.m_szPos, sizeof row.m_szPos, sizeof row.m_szPos);
    row.m_nValue = stream.GetInt();
    TerminateText(row.m_szName);
    TerminateText(row.m_szPos);
  }
  return true;
}

// The identifier is the index itself and m_nID is not compared.
const char* MapDataLib::GetMapNameByID(int id) const {
  if (id < 0 || id >= MAX_MAP_COUNT) return nullptr;
  return m_MapData[id].m_szName;
}

/*
 * Loads the monster table as raw records and finds names by scanning for an identifier. The loader
 * replaces the old rows only after the file is read, and lookups see just the rows it counted.
 */
#include "data/MonsterDataLib.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "data/FileData.h"
#include "net/CBombMemoryStream.h"

void SMonsterDataLib::Clear() {
  m_nID = -1;
  std::memset(m_szName, 0, sizeof m_szName);
  m_nValue0 = -1;
  m_nValue1 = 0;
  std::memset(m_szText, 0, sizeof m_szText);
  std::fill(std::begin(m_nValue2), std::end(m_nValue2), 0);
  // Must follow the fill, which would set it back to zero.
  m_nValue2[0] = -1;
  std::memset(m_szDesc, 0, sizeof m_szDesc);
  m_nValue3 = 0;
}

int MonsterDataLib::Build() {
  return BuildTableFile(m_bBuild, "MonsterData.dat", [this](const char* path) { return LoadMonsterDataBin(path); });
}

void MonsterDataLib::Release() {
  if (m_bBuild) Clear();
}

void MonsterDataLib::Clear() {
  m_bBuild = 0;
  m_nMonsterNub = 0;
  for (auto& row : m_MonsterData) row.Clear();
}

bool MonsterDataLib::LoadMonsterDataBin(const char* path) {
  CBombMemoryStream stream;
  std::vector<unsigned char> bytes;
  if (GetFileData(path, stream, bytes) == 0) return false;
  for (auto& row : m_MonsterData) row.Clear();
  m_nMonsterNub = ReadRowCount(stream, MAX_MONSTER_NUB, path);
  for (int i = 0; i < m_nMonsterNub; ++i) {
    SMonsterDataLib& row = m_MonsterData[i];
    // Copies 172 bytes straight over the struct, so member order and sizes are the file format.
    stream.Get(&row, MONSTER_ROW_SIZE);
    // A raw copy brings no guarantee of a terminator.
    TerminateText(row.m_szName);
    TerminateText(row.m_szText);
    TerminateText(row.m_szDesc);
  }
  return true;
}

const char* MonsterDataLib::GetMonName(int id) const {
  // Stopping at the count keeps an id of -1 from matching cleared rows.
  for (int i = 0; i < m_nMonsterNub; ++i) {
    if (m_MonsterData[i].m_nID == id) return m_MonsterData[i].m_szName;
  }
  return nullptr;
}

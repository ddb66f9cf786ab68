/*
 * Reads the experience table into a fixed array and turns a level straight into an index, without
 * a search. After Clear the row count is 0, so each lookup gives 0 until a load succeeds.
 */
#include "data/ExpDataLib.h"

#include <vector>

#include "data/FileData.h"
#include "net/CBombMemoryStream.h"

int ExpDataLib::Build() {
  return BuildTableFile(m_bBuild, "ExpData.dat", [this](const char* path) { return LoadExpDataBin(path); });
}

void ExpDataLib::Release() {
  if (m_bBuild) Clear();
}

void ExpDataLib::Clear() {
  m_bBuild = 0;
  m_nLVCount = 0;
  for (auto& row : m_ExpData) row.Clear();
}

bool ExpDataLib::LoadExpDataBin(const char* path) {
  CBombMemoryStream stream;
  std::vector<unsigned char> bytes;
  if (GetFileData(path, stream, bytes) == 0) return false;
  for (auto& row : m_ExpData) row.Clear();
  m_nLVCount = ReadRowCount(stream, MAX_EXP_COUNT, path);
  for (int i = 0; i < m_nLVCount; ++i) {
    m_ExpData[i].m_nLV = stream.GetInt();
    m_ExpData[i].m_dwExp = stream.GetDWORD();
    stream.GetInt();  // third column: not used by the client
  }
  return true;
}

unsigned long ExpDataLib::GetExpByLV(int lv) const {
  // With 60 rows loaded, level 60 reads index 59, while levels 0 and 61 give 0.
  if (lv < 1 || lv > m_nLVCount) return 0;
  return m_ExpData[lv - 1].m_dwExp;
}

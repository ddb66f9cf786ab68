/*
 * Keeps the buff table in memory: a load fills a fixed array from the packaged file, and lookups
 * scan the rows that were read. Once the build flag is set a further Build does nothing, so
 * reloading through it needs Release first. The lookup hands out a pointer into the array, whose
 * contents change on Clear or a new load.
 */
#include "data/BufferDataLib.h"

#include <cstring>
#include <vector>

#include "data/FileData.h"
#include "net/CBombMemoryStream.h"

void SBufferLib::Clear() {
  m_nItemID = -1;
  std::memset(m_szName, 0, sizeof m_szName);
  std::memset(m_szDesc, 0, sizeof m_szDesc);
}

int BufferDataLib::Build() {
  return BuildTableFile(m_bBuild, "BufferData.dat", [this](const char* path) { return LoadBufferDataBin(path); });
}

void BufferDataLib::Release() {
  if (m_bBuild) Clear();
}

void BufferDataLib::Clear() {
  m_bBuild = 0;
  m_nBufferCount = 0;
  for (auto& row : m_BufferData) row.Clear();
}

bool BufferDataLib::LoadBufferDataBin(const char* path) {
  CBombMemoryStream stream;
  std::vector<unsigned char> bytes;
  if (GetFileData(path, stream, bytes) == 0) return false;
  // Rows are emptied only once the file has been read, so a failed read keeps the earlier table.
  for (auto& row : m_BufferData) row.Clear();
  m_nBufferCount = ReadRowCount(stream, MAX_BUFFER_NUB, path);
  for (int i = 0; i < m_nBufferCount; ++i) {
    SBufferLib& row = m_BufferData[i];
    row.m_nItemID = stream.GetInt();
    stream.GetStr(row.m_szName, sizeof row.m_szName, sizeof row.m_szName);
    stream.GetStr(row.m_szDesc, sizeof row.m_szDesc, sizeof row.m_szDesc);
    TerminateText(row.m_szName);
    TerminateText(row.m_szDesc);
  }
  return true;
}

const SBufferLib* BufferDataLib::GetBufferLibByItemID(int id) const {
  for (int i = 0; i < m_nBufferCount; ++i) {
    if (m_BufferData[i].m_nItemID == id) return &m_BufferData[i];
  }
  return nullptr;
}

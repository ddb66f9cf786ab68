/*
 * Loads three text tables and hands out random entries from them. Build runs the three loaders in
 * a fixed order and sets the built flag only when all succeed. Each loader fills its own array and
 * count, and the pick methods pass that pair to one shared template, which draws from the
 * process-wide lrand48 state. Picks depend on the counts and not on the built flag.
 */
#include "data/NameRandData.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/FileData.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "net/CBombMemoryStream.h"

NameRandData* g_pNameRandData = nullptr;

namespace {

// One draw from the shared 48-bit generator; the entry it selects, or ""
// for an empty table (the draw is still taken, so the sequence stays shared).
template <class Row, size_t N, class Text>
const char* Pick(const std::array<Row, N>& rows, int count, Text text) {
  // lrand48 is never negative, so the remainder stays within 0..count-1: with 500 rows a draw of
  // 1234 picks entry 234.
  const long r = lrand48();
  if (count <= 0) return "";
  return text(rows[static_cast<size_t>(r % count)]);
}

// The caller owns the stream and the buffer, so both live until its row loop is done.
bool Load(const char* path, CBombMemoryStream& stream, std::vector<unsigned char>& bytes) {
  return GetFileData(path, stream, bytes) != 0;
}

}  // namespace

void SNameM::Clear() {
  m_nID = 0;
  std::memset(m_szName, 0, sizeof m_szName);
}

void SNameX::Clear() { std::memset(m_szName, 0, sizeof m_szName); }

void SDesc::Clear() { std::memset(m_szDesc, 0, sizeof m_szDesc); }

bool NameRandData::Build() {
  // False here means already built, while false further down means a failed file; IsBuild tells
  // them apart.
  if (m_bBuild) return false;
  struct Step {
    const char* file;
    bool (NameRandData::*load)(const char*);
  };
  const Step steps[] = {{"NameMData.dat", &NameRandData::LoadNameMDataBin},
                        {"NameXData.dat", &NameRandData::LoadNameXDataBin},
                        {"LastWordsData.dat", &NameRandData::LoadDescDataBin}};
  for (const Step& step : steps) {
    const std::string path = eng::Services::files().fullPath(step.file);
    // Stops at the first failure. Tables from earlier steps keep their rows, and as the flag stays
    // false a later Build starts again from the first file.
    if (!(this->*step.load)(path.c_str())) {
      eng::Log("load %s failed", step.file);
      return false;
    }
  }
  m_bBuild = true;
  return true;
}

void NameRandData::Release() {
  if (m_bBuild) Clear();
}

void NameRandData::Clear() {
  m_bBuild = false;
  m_nNameMCount = 0;
  m_nNameXCount = 0;
  m_nDescCount = 0;
  for (auto& r : m_NameM) r.Clear();
  for (auto& r : m_NameX) r.Clear();
  for (auto& r : m_Desc) r.Clear();
}

bool NameRandData::LoadNameMDataBin(const char* path) {
  CBombMemoryStream stream;
  std::vector<unsigned char> bytes;
  if (!Load(path, stream, bytes)) return false;
  // Cleared only after the file was read, so a failed load leaves the previous rows and count in
  // place.
  for (auto& r : m_NameM) r.Clear();
  m_nNameMCount = ReadRowCount(stream, MAX_NAME_M, path);
  for (int i = 0; i < m_nNameMCount; ++i) {
    SNameM& r = m_NameM[i];
    // The stored number comes first and must be read, though picks ignore it, or the name would
    // start four bytes early.
    r.m_nID = stream.GetInt();
    stream.GetStr(r.m_szName, sizeof r.m_szName, sizeof r.m_szName);
    TerminateText(r.m_szName);
  }
  return true;
}

bool NameRandData::LoadNameXDataBin(const char* path) {
  CBombMemoryStream stream;
  std::vector<unsigned char> bytes;
  if (!Load(path, stream, bytes)) return false;
  for (auto& r : m_NameX) r.Clear();
  m_nNameXCount = ReadRowCount(stream, MAX_NAME_X, path);
  for (int i = 0; i < m_nNameXCount; ++i) {
    // These rows carry no number, just eight bytes of text.
    stream.GetStr(m_NameX[i].m_szName, sizeof m_NameX[i].m_szName, sizeof m_NameX[i].m_szName);
    TerminateText(m_NameX[i].m_szName);
  }
  return true;
}

bool NameRandData::LoadDescDataBin(const char* path) {
  CBombMemoryStream stream;
  std::vector<unsigned char> bytes;
  if (!Load(path, stream, bytes)) return false;
  for (auto& r : m_Desc) r.Clear();
  m_nDescCount = ReadRowCount(stream, MAX_DESC, path);
  for (int i = 0; i < m_nDescCount; ++i) {
    stream.GetStr(m_Desc[i].m_szDesc, sizeof m_Desc[i].m_szDesc, sizeof m_Desc[i].m_szDesc);
    TerminateText(m_Desc[i].m_szDesc);
  }
  return true;
}

const char* NameRandData::GetNameMByIndex() const {
  // The row is taken by reference, so the pointer leads into the table itself and its text lasts
  // only until the table is cleared, reloaded or destroyed.
  return Pick(m_NameM, m_nNameMCount, [](const SNameM& r) { return r.m_szName; });
}

const char* NameRandData::GetNameXByIndex() const {
  return Pick(m_NameX, m_nNameXCount, [](const SNameX& r) { return r.m_szName; });
}

const char* NameRandData::GetDescByIndex() const {
  return Pick(m_Desc, m_nDescCount, [](const SDesc& r) { return r.m_szDesc; });
}

#pragma once
// Surnames, given names and last-words lines for random picks on the
// role-creation screen. Alive only while that screen exists.
#include <array>
#include <cstdint>

constexpr int MAX_NAME_M = 2451;
constexpr int MAX_NAME_X = 500;
constexpr int MAX_DESC = 30;
constexpr int NAME_M_ROW_SIZE = 20;  // bytes per record in NameMData.dat
constexpr int NAME_X_ROW_SIZE = 8;   // NameXData.dat
constexpr int DESC_ROW_SIZE = 64;    // LastWordsData.dat

struct SNameM {
  SNameM() { Clear(); }
  void Clear();

  int32_t m_nID;  // row number as stored; picks do not use it
  char m_szName[16];
};

struct SNameX {
  SNameX() { Clear(); }
  void Clear();

  char m_szName[8];
};

struct SDesc {
  SDesc() { Clear(); }
  void Clear();

  char m_szDesc[64];
};

class NameRandData {
 public:
  NameRandData() { Clear(); }

  bool Build();
  bool IsBuild() const { return m_bBuild; }
  void Release();
  void Clear();

  bool LoadNameMDataBin(const char* path);
  bool LoadNameXDataBin(const char* path);
  bool LoadDescDataBin(const char* path);

  // One lrand48() draw each; the entry at draw % count. An empty table
  // gives "".
  const char* GetNameMByIndex() const;
  const char* GetNameXByIndex() const;
  const char* GetDescByIndex() const;

  bool m_bBuild;
  int32_t m_nNameMCount;
  int32_t m_nNameXCount;
  std::array<SNameM, MAX_NAME_M> m_NameM;
  std::array<SNameX, MAX_NAME_X> m_NameX;
  std::array<SDesc, MAX_DESC> m_Desc;
  int32_t m_nDescCount;
};

// Set by the role-creation screen while it exists; null otherwise.
extern NameRandData* g_pNameRandData;

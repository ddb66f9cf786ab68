#pragma once
// The experience each level needs, row lv - 1 for level lv.
#include <array>
#include <cstdint>

constexpr int MAX_EXP_COUNT = 100;
constexpr int EXP_ROW_SIZE = 12;  // bytes per row in ExpData.dat

struct SExpLibData {
  SExpLibData() { Clear(); }
  void Clear() {
    m_nLV = -1;
    m_dwExp = 0;
  }

  int32_t m_nLV;     // as stored; lookups go by position
  uint32_t m_dwExp;
};

class ExpDataLib {
 public:
  ExpDataLib() { Clear(); }

  int Build();
  int IsBuild() const { return m_bBuild; }
  void Release();
  void Clear();
  bool LoadExpDataBin(const char* path);

  // m_dwExp of row lv - 1 for 1 <= lv <= m_nLVCount, else 0.
  unsigned long GetExpByLV(int lv) const;

  int m_bBuild;
  int m_nLVCount;
  std::array<SExpLibData, MAX_EXP_COUNT> m_ExpData;
};

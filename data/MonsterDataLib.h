#pragma once
// The monsters. A file row is the record's bytes as they are.
#include <array>
#include <cstddef>
#include <cstdint>

constexpr int MAX_MONSTER_NUB = 110;
constexpr int MONSTER_ROW_SIZE = 172;  // bytes per row in MonsterData.dat

struct SMonsterDataLib {
  SMonsterDataLib() { Clear(); }
  void Clear();

  int32_t m_nID;          //   0
  char m_szName[32];      //   4
  int32_t m_nValue0;      //  36: not used by the client
  int32_t m_nValue1;      //  40: not used by the client
  char m_szText[32];      //  44: not used by the client
  int32_t m_nValue2[7];   //  76: not used by the client
  char m_szDesc[64];      // 104: not used by the client
  int32_t m_nValue3;      // 168: not used by the client
};
static_assert(sizeof(SMonsterDataLib) == MONSTER_ROW_SIZE);
static_assert(offsetof(SMonsterDataLib, m_szText) == 44 && offsetof(SMonsterDataLib, m_szDesc) == 104 &&
              offsetof(SMonsterDataLib, m_nValue3) == 168);

class MonsterDataLib {
 public:
  MonsterDataLib() { Clear(); }

  int Build();
  int IsBuild() const { return m_bBuild; }
  void Release();
  void Clear();
  bool LoadMonsterDataBin(const char* path);

  // The name of the first loaded row with this identifier, or null.
  const char* GetMonName(int id) const;

  int m_bBuild;
  int m_nMonsterNub;
  std::array<SMonsterDataLib, MAX_MONSTER_NUB> m_MonsterData;
};

#pragma once
// The buffs, looked up by the item whose use gives them.
#include <array>
#include <cstdint>

constexpr int MAX_BUFFER_NUB = 50;
constexpr int BUFFER_ROW_SIZE = 100;  // bytes per row in BufferData.dat

struct SBufferLib {
  SBufferLib() { Clear(); }
  void Clear();

  int32_t m_nItemID;
  char m_szName[32];
  char m_szDesc[64];
};

class BufferDataLib {
 public:
  BufferDataLib() { Clear(); }

  int Build();
  int IsBuild() const { return m_bBuild; }
  void Release();
  void Clear();
  bool LoadBufferDataBin(const char* path);

  // The first loaded row for this item, or null.
  const SBufferLib* GetBufferLibByItemID(int id) const;

  int m_bBuild;
  int m_nBufferCount;
  std::array<SBufferLib, MAX_BUFFER_NUB> m_BufferData;
};

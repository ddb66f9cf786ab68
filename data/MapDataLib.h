#pragma once
// The map areas, row number = area identifier.
#include <array>
#include <cstdint>

constexpr int MAX_MAP_COUNT = 20;
constexpr int MAP_ROW_SIZE = 56;  // bytes per row in MapData.dat

struct SMapLibData {
  SMapLibData() { Clear(); }
  void Clear();

  int32_t m_nID;
  char m_szPos[16];   // file bytes 36-51; not used by the client
  char m_szName[32];  // file bytes 4-35
  int32_t m_nValue;   // file bytes 52-55; not used by the client
};

class MapDataLib {
 public:
  MapDataLib() { Clear(); }

  int Build();
  int IsBuild() const { return m_bBuild; }
  void Release();
  void Clear();
  bool LoadMapLibDataBin(const char* path);

  // The name of the row at position id for 0 <= id < MAX_MAP_COUNT, loaded or
  // not (an unloaded row gives ""); null otherwise.
  const char* GetMapNameByID(int id) const;

  int m_bBuild;
  int m_nMapCount;
  std::array<SMapLibData, MAX_MAP_COUNT> m_MapData;
};

#pragma once
// The game servers the player can choose from, by 0-based index.
#include <array>
#include <cstdint>

constexpr int MAX_SERVER_LIST = 20;

struct SServerList {
  SServerList() { Clear(); }
  void Clear();

  char m_szIP[16];    // at most 15 bytes and a terminator
  char m_szName[32];  // at most 31 bytes and a terminator
  int32_t m_nPort;
};

class ServerListDataLib {
 public:
  ServerListDataLib() { Clear(); }

  bool Build();
  bool IsBuild() const { return m_bBuild; }
  void Release();
  void Clear();
  // Fills the list from the XML file at a full path; a file that cannot be
  // read leaves it empty. Always true.
  bool LoadServerListLibData(const char* path);

  // The name of entry index, or null outside 0..m_nServerCount-1.
  const char* GetServerName(int index) const;

  int32_t m_nServerCount;
  std::array<SServerList, MAX_SERVER_LIST> m_ServerList;
  bool m_bBuild;
};

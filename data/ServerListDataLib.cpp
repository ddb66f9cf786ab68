/*
 * Fills the server list from an XML file of numbered keys. Build finds the path and calls the
 * loader, which parses the whole file into a map, takes the server count from it and then looks up
 * the address, name and port of each entry.
 */
#include "data/ServerListDataLib.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/FileData.h"
#include "data/ReadXml.h"
#include "engine/Log.h"
#include "engine/Services.h"

namespace {

// atoi without its undefined overflow: out-of-range values saturate.
int ParseInt(const std::string& text) {
  // Text that does not start with a number gives 0.
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Null means the key is absent, which differs from a key with empty text. Number 3 with
// "server%02d_ip" looks up server03_ip.
const std::string* Find(const ReadXml& xml, const char* format, int number) {
  std::array<char, 32> key{};
  std::snprintf(key.data(), key.size(), format, number);
  const auto it = xml.m_mapText.find(key.data());
  return it == xml.m_mapText.end() ? nullptr : &it->second;
}

}  // namespace

void SServerList::Clear() {
  std::memset(m_szIP, 0, sizeof m_szIP);
  std::memset(m_szName, 0, sizeof m_szName);
  m_nPort = 0;
}

bool ServerListDataLib::Build() {
  if (m_bBuild) return false;
  const std::string path = eng::Services::files().fullPath("ServerListData.xml");
  // The loader returns true even for an unreadable file, so an empty list also counts as built,
  // and Build reads the file again only after a Release.
  if (!LoadServerListLibData(path.c_str())) return false;
  m_bBuild = true;
  return true;
}

void ServerListDataLib::Release() {
  if (m_bBuild) Clear();
}

void ServerListDataLib::Clear() {
  m_nServerCount = 0;
  for (auto& entry : m_ServerList) entry.Clear();
  m_bBuild = false;
}

bool ServerListDataLib::LoadServerListLibData(const char* path) {
  m_nServerCount = 0;
  for (auto& entry : m_ServerList) entry.Clear();
  ReadXml xml;
  // A failed parse is only logged: whatever was stored before the error is still used below.
  if (!xml.initHXmlParse(path)) eng::Log("server list \"%s\" not read completely", path ? path : "");
  if (const auto it = xml.m_mapText.find("servernumber"); it != xml.m_mapText.end()) {
    // A count of 25 is cut to 20, and -3 becomes 0.
    const int count = ParseInt(it->second);
    // Only as many entries as the list holds; a negative count is none.
    m_nServerCount = count < 0 ? 0 : (count > MAX_SERVER_LIST ? MAX_SERVER_LIST : count);
    if (count > MAX_SERVER_LIST) eng::Log("server list has %d servers, keeping %d", count, MAX_SERVER_LIST);
  }
  for (int i = 0; i < m_nServerCount; ++i) {
    SServerList& entry = m_ServerList[i];
    // Keys count from 1 and the array from 0, so entry 0 reads server01_ip. A missing key leaves
    // its field as cleared above.
    if (const std::string* ip = Find(xml, "server%02d_ip", i + 1)) CopyText(entry.m_szIP, sizeof entry.m_szIP, ip->c_str());
    if (const std::string* name = Find(xml, "server%02d_name", i + 1)) {
      CopyText(entry.m_szName, sizeof entry.m_szName, name->c_str());
    }
    if (const std::string* port = Find(xml, "server%02d_port", i + 1)) entry.m_nPort = ParseInt(*port);
  }
  xml.Release();
  return true;
}

const char* ServerListDataLib::GetServerName(int index) const {
  if (index < 0 || index >= m_nServerCount) return nullptr;
  return m_ServerList[index].m_szName;
}

// Any bytes as the text table and as the server list: parsing must never
// fault, and the server entries must stay within the list and their fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "data/ReadXml.h"
#include "data/ServerListDataLib.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto files = fuzz::QuietMemoryFiles();
  files->add("x.xml", eng::Bytes(data, data + size));

  ReadXml xml;
  xml.initHXmlParse("mem:/x.xml");
  for (const auto& [key, text] : xml.m_mapText) {
    if (key.empty() || text.empty() || text[0] == '\n') std::abort();
  }

  ServerListDataLib list;
  list.LoadServerListLibData("mem:/x.xml");
  if (list.m_nServerCount < 0 || list.m_nServerCount > MAX_SERVER_LIST) std::abort();
  for (int i = 0; i < list.m_nServerCount; ++i) {
    if (strnlen(list.m_ServerList[i].m_szIP, 16) >= 16) std::abort();
    if (strnlen(list.GetServerName(i), 32) >= 32) std::abort();
  }
  return 0;
}

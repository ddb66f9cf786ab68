#pragma once
// Points the session at a test server: server-list entry 0 becomes
// 127.0.0.1 and the given port, and is the chosen one. The list and the
// choice are put back when the guard goes.
#include <cstdint>
#include <cstdio>

#include "app/CMainApp.h"

namespace lwtest {

class ScopedLoopbackServer {
 public:
  explicit ScopedLoopbackServer(uint16_t port)
      : m_SavedList(g_MainApp.m_LibMngData.m_ServerListDataLib.m_ServerList),
        m_nSavedCount(g_MainApp.m_LibMngData.m_ServerListDataLib.m_nServerCount),
        m_nSavedSel(g_MainApp.m_SceneMng.m_nSelServer) {
    Point(port);
  }
  ~ScopedLoopbackServer() {
    auto& list = g_MainApp.m_LibMngData.m_ServerListDataLib;
    list.m_ServerList = m_SavedList;
    list.m_nServerCount = m_nSavedCount;
    g_MainApp.m_SceneMng.m_nSelServer = m_nSavedSel;
  }
  ScopedLoopbackServer(const ScopedLoopbackServer&) = delete;
  ScopedLoopbackServer& operator=(const ScopedLoopbackServer&) = delete;

  static void Point(uint16_t port) {
    auto& list = g_MainApp.m_LibMngData.m_ServerListDataLib;
    SServerList& entry = list.m_ServerList[0];
    entry.Clear();
    std::snprintf(entry.m_szIP, sizeof entry.m_szIP, "127.0.0.1");
    std::snprintf(entry.m_szName, sizeof entry.m_szName, "loopback");
    entry.m_nPort = port;
    if (list.m_nServerCount < 1) list.m_nServerCount = 1;
    g_MainApp.m_SceneMng.m_nSelServer = 0;
  }

 private:
  decltype(ServerListDataLib::m_ServerList) m_SavedList;
  int32_t m_nSavedCount;
  int m_nSavedSel;
};

}  // namespace lwtest

#pragma once
// The application object: root of every long-lived part of the client. One
// instance, g_MainApp, exists from library load to unload; it installs its
// scene manager as the services (Services()) that code below it uses.
#include <string>
#include <vector>

#include "app/Routes.h"
#include "app/SceneMng.h"
#include "data/LibMngData.h"
#include "session/SocketMng.h"

class CBombMemoryStream;

class CMainApp {
 public:
  CMainApp();
  ~CMainApp();
  CMainApp(const CMainApp&) = delete;
  CMainApp& operator=(const CMainApp&) = delete;

  // Flags only; the member objects keep their state.
  void Clear();
  // Data tables, then the scene manager. 0 when already built, else 1.
  int Build();
  int IsBuild() const { return m_bBuild; }
  // Undoes Build; nothing when not built.
  void Release();

  // Reads the whole file at a full path into `stream`; its size, 0 for a
  // null path or a missing or empty file (the stream is then unchanged).
  // The bytes stay valid until the next two-argument call.
  unsigned long GetFileData(const char* path, CBombMemoryStream& stream);
  // The same with the bytes kept by the caller.
  unsigned long GetFileData(const char* path, CBombMemoryStream& stream,
                            std::vector<unsigned char>& owner);

  // Host services: payment of a gold package, its state, the device id.
  void doBill(int package);
  int GetBackFlag();
  std::string GetAndroid_IMME();

  int m_bBuild;
  SocketMng m_SocketMng;
  SceneMng m_SceneMng;
  LibMngData m_LibMngData;
  int m_nBuyShop;
  int m_nPayFlag;

  static CMainApp* m_pMainApp;

 private:
  std::vector<unsigned char> m_FileBytes;
  // From library load on, like the handlers that publish to them.
  Routes m_Routes;
};

extern CMainApp g_MainApp;

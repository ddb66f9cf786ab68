/*
 * Ties the client's parts to one object: the first CMainApp constructed records itself and
 * installs its scene manager as the services, and its destructor withdraws both. Build loads the
 * data tables ahead of the scene manager, and Release undoes it, so the pair can run again.
 */
#include "app/CMainApp.h"

#include "data/FileData.h"
#include "engine/Log.h"
#include "host/MainApp_java.h"

CMainApp* CMainApp::m_pMainApp = nullptr;
CMainApp g_MainApp;

CMainApp::CMainApp() {
  if (!m_pMainApp) {
    m_pMainApp = this;
    SetServices(&m_SceneMng);
  }
  Clear();
}

CMainApp::~CMainApp() {
  // Released first, while the scene manager is still installed as the services.
  if (m_bBuild) Release();
  if (m_pMainApp == this) {
    SetServices(nullptr);
    m_pMainApp = nullptr;
  }
}

void CMainApp::Clear() {
  m_bBuild = 0;
  m_nBuyShop = -1;
  m_nPayFlag = -99;
}

int CMainApp::Build() {
  if (m_bBuild) return 0;
  eng::LogVerbose("Begin CMainAp::Build");
  eng::LogVerbose("End Java Load");
  m_LibMngData.Build();
  m_SceneMng.Build();
  eng::LogVerbose("End CMainAp::Build");
  m_bBuild = 1;
  return 1;
}

void CMainApp::Release() {
  if (!m_bBuild) return;
  m_LibMngData.Release();
  m_SceneMng.Release();
  m_SocketMng.ReleaseEx();
  Clear();
}

unsigned long CMainApp::GetFileData(const char* path, CBombMemoryStream& stream) {
  return ::GetFileData(path, stream, m_FileBytes);
}

unsigned long CMainApp::GetFileData(const char* path, CBombMemoryStream& stream,
                                    std::vector<unsigned char>& owner) {
  return ::GetFileData(path, stream, owner);
}

void CMainApp::doBill(int package) {
  m_nPayFlag = 0;
  // A host without the payment service leaves the payment pending.
  if (const auto flag = HostDoWpay(package)) m_nPayFlag = *flag;
}

int CMainApp::GetBackFlag() {
  // Without an answer from the host the last known flag stands, such as the 0 that doBill sets.
  if (const auto flag = HostGetWpayFlag()) m_nPayFlag = *flag;
  return m_nPayFlag;
}

std::string CMainApp::GetAndroid_IMME() { return HostGetIMME(); }

// The application object: one build, release of an unbuilt object, the
// packaged-file reader, the host payment calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/CMainApp.h"
#include "host/HostBridge.h"
#include "host/MainApp_java.h"
#include "net/CBombMemoryStream.h"
#include "tests/unit/app/AppTestSupport.h"

namespace {

// The base WithServices supplies m_pFiles, the in-memory files that the tests fill before they
// build or read.
class MainAppTest : public ::testing::Test, protected apptest::WithServices {
 protected:
  // The bridge is one instance for the whole process, so a handler left in it would answer in the
  // next test. Some handlers also capture locals of the test body by reference, and those are gone
  // once the body returns.
  void TearDown() override { HostBridge::Instance().Clear(); }
};

TEST_F(MainAppTest, TheStaticInstanceIsTheAppObject) {
  // The scene manager itself implements AppServices. Converting its address to the base pointer
  // first makes it comparable with what Services() returns.
  const AppServices* installed = &g_MainApp.m_SceneMng;
  EXPECT_EQ(CMainApp::m_pMainApp, &g_MainApp);
  EXPECT_EQ(&Services(), installed);
  // A second object takes neither the pointer nor the services, nor clears
  // them when it goes.
  {
    // The inner scope destroys the second object before the last two checks, so they cover its
    // destructor as well as its constructor.
    auto other = std::make_unique<CMainApp>();
    EXPECT_EQ(CMainApp::m_pMainApp, &g_MainApp);
    EXPECT_EQ(&Services(), installed);
  }
  EXPECT_EQ(CMainApp::m_pMainApp, &g_MainApp);
  EXPECT_EQ(&Services(), installed);
}

TEST_F(MainAppTest, TheServicesReachTheAppObjectsParts) {
  AppServices& services = Services();
  // Addresses are compared, not values: a write through the services must land in the member of
  // g_MainApp itself, not in a copy.
  EXPECT_EQ(&services.Socket(), &g_MainApp.m_SocketMng);
  EXPECT_EQ(&services.LibData(), &g_MainApp.m_LibMngData);
  EXPECT_EQ(&services.BuyShop(), &g_MainApp.m_nBuyShop);
  EXPECT_EQ(&services.PayFlag(), &g_MainApp.m_nPayFlag);
}

TEST_F(MainAppTest, ClearSetsTheFlags) {
  auto app = std::make_unique<CMainApp>();
  EXPECT_EQ(app->IsBuild(), 0);
  EXPECT_EQ(app->m_nBuyShop, -1);
  EXPECT_EQ(app->m_nPayFlag, -99);
}

TEST_F(MainAppTest, BuildRunsOnceAndReleaseUndoesIt) {
  auto app = std::make_unique<CMainApp>();
  // Build reads this file, so it has to be added first. Its single element is the one entry
  // expected in m_mapText.
  m_pFiles->add("commtext.xml", "<r><btn_ok>OK</btn_ok></r>");
  ASSERT_EQ(app->Build(), 1);
  EXPECT_EQ(app->IsBuild(), 1);
  EXPECT_EQ(app->m_SceneMng.m_ReadXml.m_mapText.size(), 1u);
  eng::Scheduler* scheduler = eng::Director::instance()->getScheduler();
  EXPECT_TRUE(scheduler->isScheduled(&app->m_SceneMng, &SceneMng::Tick));

  // The second call loads nothing again: the text stays unjoined.
  EXPECT_EQ(app->Build(), 0);
  // Reading the table twice into the same map could join the text to "OKOK"; the plain "OK" shows
  // that the second call stopped early.
  EXPECT_STREQ(app->m_SceneMng.GetText("btn_ok"), "OK");

  // Both flags leave their cleared values here, so the checks after Release prove that it resets
  // them.
  app->m_nBuyShop = 2;
  app->m_nPayFlag = 1;
  app->Release();
  EXPECT_EQ(app->IsBuild(), 0);
  EXPECT_EQ(app->m_nBuyShop, -1);
  EXPECT_EQ(app->m_nPayFlag, -99);
  EXPECT_FALSE(scheduler->isScheduled(&app->m_SceneMng, &SceneMng::Tick));

  // Built again after a release, the table is read afresh, not appended to.
  ASSERT_EQ(app->Build(), 1);
  EXPECT_STREQ(app->m_SceneMng.GetText("btn_ok"), "OK");
  // Takes the tick off the shared scheduler before the object that owns the scene manager is
  // destroyed.
  app->Release();
}

TEST_F(MainAppTest, ReleaseOfAnUnbuiltObjectDoesNothing) {
  auto app = std::make_unique<CMainApp>();
  // Neither value equals the cleared -1 or -99, so a Release that cleared anyway would show.
  app->m_nBuyShop = 1;
  app->m_nPayFlag = 0;
  app->Release();
  EXPECT_EQ(app->m_nBuyShop, 1);
  EXPECT_EQ(app->m_nPayFlag, 0);
}

TEST_F(MainAppTest, GetFileDataReadsAWholeFile) {
  // The length is given because the data holds NULs; without it the string would end after the
  // first byte. The five bytes are a little-endian int 1 and the char 7.
  m_pFiles->add("a.dat", std::string("\x01\x00\x00\x00\x07", 5));
  CBombMemoryStream stream;
  const std::string path = m_pFiles->fullPath("a.dat");
  ASSERT_EQ(g_MainApp.GetFileData(path.c_str(), stream), 5u);
  EXPECT_EQ(stream.GetSize(), 5);
  EXPECT_EQ(stream.GetPos(), 0);
  EXPECT_EQ(stream.GetInt(), 1);
  EXPECT_EQ(stream.GetChar(), 7);
}

TEST_F(MainAppTest, GetFileDataWithNothingToReadLeavesTheStream) {
  m_pFiles->add("empty.dat", std::string());
  m_pFiles->add("b.dat", std::string("\x02\x00\x00\x00\x09\x09", 6));
  const std::string good = m_pFiles->fullPath("b.dat");
  std::vector<unsigned char> owner;
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {{"null path", nullptr}, {"missing file", "mem:/missing.dat"},
               {"empty file", "mem:/empty.dat"}};
  for (const Case& c : cases) {
    CBombMemoryStream stream;
    ASSERT_EQ(g_MainApp.GetFileData(good.c_str(), stream, owner), 6u);
    // Reading one int moves the position to 4, so a failed call that rewound the stream would be
    // noticed.
    stream.GetInt();
    unsigned char* data = stream.GetData();
    EXPECT_EQ(g_MainApp.GetFileData(c.path, stream), 0u) << c.name;
    EXPECT_EQ(stream.GetData(), data) << c.name;
    EXPECT_EQ(stream.GetSize(), 6) << c.name;
    EXPECT_EQ(stream.GetPos(), 4) << c.name;
  }
}

TEST_F(MainAppTest, PaymentStateFollowsTheHost) {
  auto app = std::make_unique<CMainApp>();
  int charged = -1;
  int flag = 0;
  // A handler is found by class path, method name and JNI signature; "(I)I" takes an int and
  // returns an int. Here doBill(1) passes 1 to the handler and stores its answer, 7, in
  // m_nPayFlag.
  HostBridge::Instance().Register(kHostClassPath, "doWpay", "(I)I", HostBridge::IntOfInt([&](int p) {
                                    charged = p;
                                    return 7;
                                  }));
  HostBridge::Instance().Register(kHostClassPath, "getWpayFlag", "()I",
                                  HostBridge::IntOfNone([&] { return flag; }));
  app->doBill(1);
  EXPECT_EQ(charged, 1);
  EXPECT_EQ(app->m_nPayFlag, 7);
  // GetBackFlag asks the host again instead of returning the stored 7, and stores the new answer
  // in m_nPayFlag. The handler reads flag by reference, so changing the local is enough to change
  // the answer.
  EXPECT_EQ(app->GetBackFlag(), 0);
  flag = 1;
  EXPECT_EQ(app->GetBackFlag(), 1);
  EXPECT_EQ(app->m_nPayFlag, 1);
}

TEST_F(MainAppTest, AHostWithoutPaymentLeavesThePaymentPending) {
  auto app = std::make_unique<CMainApp>();
  // With no handler registered the int calls yield 0, which replaces the initial -99, and the text
  // call yields an empty string.
  app->doBill(0);
  EXPECT_EQ(app->m_nPayFlag, 0);
  EXPECT_EQ(app->GetBackFlag(), 0);
  EXPECT_EQ(app->GetAndroid_IMME(), "");
  // Registering after a failed call is enough: the earlier miss is not remembered.
  HostBridge::Instance().Register(kHostClassPath, "getIMME", "()Ljava/lang/String;",
                                  HostBridge::TextOfNone([] { return std::string("dev-1"); }));
  EXPECT_EQ(app->GetAndroid_IMME(), "dev-1");
}

}  // namespace

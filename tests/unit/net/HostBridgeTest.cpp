/*
 * Exercises native calls into host methods that HostBridge finds by class path, method name and
 * signature. A test registers callables, or leaves them out, then calls HostDoWpay,
 * HostGetWpayFlag or HostGetIMME and checks the returned value against the captured log lines. The
 * bridge and the log sink are shared by the whole process, so the fixture clears the one and swaps
 * the other around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "host/HostBridge.h"
#include "host/MainApp_java.h"

namespace {

struct Bridge : ::testing::Test {
  std::vector<std::string> lines;
  eng::LogSink previous;
  void SetUp() override {
    HostBridge::Instance().Clear();
    // The sink captures this fixture, so TearDown has to put the previous one back before lines is
    // destroyed.
    previous = eng::SetLogSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  void TearDown() override {
    eng::SetLogSink(previous);
    eng::SetVerboseLog(false);
    HostBridge::Instance().Clear();
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

TEST_F(Bridge, MissingMethodsAreLoggedAndNotCalled) {
  EXPECT_FALSE(HostDoWpay(1).has_value());
  EXPECT_FALSE(HostGetWpayFlag().has_value());
  EXPECT_EQ(HostGetIMME(), "");
  EXPECT_TRUE(Logged("jni/../../Classes/MainApp_java 20: error to get methodInfo"));
  EXPECT_TRUE(Logged("jni/../../Classes/MainApp_java 33: error to get methodInfo"));
  EXPECT_TRUE(Logged("jni/../../Classes/MainApp_java 61: error to get methodInfo"));
  EXPECT_FALSE(Logged("getWpayFlag")) << "a poll is traced only with verbose logging";
  eng::SetVerboseLog(true);
  HostGetWpayFlag();
  EXPECT_TRUE(Logged("getWpayFlag"));
}

TEST_F(Bridge, RegisteredMethodsAreCalledWithTheirArguments) {
  int asked = -1;
  auto& b = HostBridge::Instance();
  b.Register(kHostClassPath, "doWpay", "(I)I", HostBridge::IntOfInt([&](int i) {
               asked = i;
               return 7;
             }));
  b.Register(kHostClassPath, "getWpayFlag", "()I", HostBridge::IntOfNone([] { return 1; }));
  EXPECT_EQ(HostDoWpay(2), 7);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(HostGetWpayFlag(), 1);
  EXPECT_FALSE(Logged("error to get methodInfo"));
}

TEST_F(Bridge, LookupNeedsClassNameAndSignatureToMatch) {
  int calls = 0;
  auto& b = HostBridge::Instance();
  // One counter serves the three near-miss registrations, so calls staying at 0 proves that none
  // ran. The exact match added later then returns 1.
  const HostBridge::IntOfInt pay = [&](int) { return ++calls; };
  b.Register("com/other/App", "doWpay", "(I)I", pay);
  b.Register(kHostClassPath, "doWpay", "(J)I", pay);
  b.Register(kHostClassPath, "doWPay", "(I)I", pay);
  // The key matches here but the callable yields an int, so the text lookup ends as an empty
  // string.
  b.Register(kHostClassPath, "getIMME", "()Ljava/lang/String;", HostBridge::IntOfNone([] { return 1; }));
  EXPECT_FALSE(HostDoWpay(0).has_value());
  EXPECT_EQ(HostGetIMME(), "") << "a method of another kind is not taken";
  EXPECT_EQ(calls, 0);
  b.Unregister(kHostClassPath, "doWpay", "(J)I");
  b.Register(kHostClassPath, "doWpay", "(I)I", pay);
  EXPECT_EQ(HostDoWpay(0), 1);
}

TEST_F(Bridge, DeviceIdentifierNeverReachesTheLog) {
  const std::string id = "DEVICE-7f3a9c21-SECRET";
  HostBridge::Instance().Register(kHostClassPath, "getIMME", "()Ljava/lang/String;",
                                  HostBridge::TextOfNone([&] { return id; }));
  EXPECT_EQ(HostGetIMME(), id);
  // Searching for the middle of the identifier also catches a line that logs it shortened or
  // wrapped in other text.
  for (const auto& l : lines) EXPECT_EQ(l.find("7f3a9c21"), std::string::npos) << l;
}

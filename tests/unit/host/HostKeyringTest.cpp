// The desktop host's keyring store without a keyring service: nothing is
// stored, and no log line carries the secret.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "desktop/KeyringCredentialStore.h"
#include "engine/Log.h"

namespace {

struct LogCapture {
  LogCapture() : old(eng::SetLogSink([this](std::string_view l) { lines.emplace_back(l); })) {}
  ~LogCapture() { eng::SetLogSink(old); }
  std::vector<std::string> lines;
  eng::LogSink old;
};

// Removes the session bus address for the test's duration, so no keyring answers.
class NoSessionBus {
 public:
  NoSessionBus() {
    if (const char* v = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved_ = v;
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  ~NoSessionBus() {
    if (saved_) setenv("DBUS_SESSION_BUS_ADDRESS", saved_->c_str(), 1);
  }

 private:
  std::optional<std::string> saved_;
};

}  // namespace

TEST(HostKeyring, WithoutAKeyringNothingIsStoredAndTheSecretIsNeverLogged) {
  NoSessionBus noBus;
  const std::string secret = "PlainTextMustNotLeak";
  LogCapture log;
  desk::KeyringCredentialStore store("lastwords-test");
  EXPECT_FALSE(store.available());
  EXPECT_FALSE(store.set("pass", secret));
  EXPECT_EQ(store.get("pass"), "");
  EXPECT_TRUE(store.erase("pass"));
  ASSERT_FALSE(log.lines.empty());
  bool named = false;
  for (const auto& line : log.lines) {
    EXPECT_EQ(line.find(secret), std::string::npos) << line;
    named = named || line.find("\"pass\"") != std::string::npos;
  }
  EXPECT_TRUE(named);
}

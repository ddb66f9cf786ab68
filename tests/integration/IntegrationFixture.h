#pragma once
// End-to-end tests of the real programs: the reference server as a child
// process on an ephemeral port, the game client as a child process driven
// by automation commands on its standard input, on a copy of the packaged
// assets whose server list points at that port. Each test has its own
// server, database, data folders and device identifiers.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/game/ClientAssets.h"
#include "tests/support/game/CommText.h"
#include "tests/support/game/ScriptedClient.h"
#include "tests/support/game/ServerProcess.h"

namespace integ {

// The packaged text of `key`.
inline const std::string& T(const char* key) { return lwtest::CommText(key); }

inline constexpr const char* kAnnouncement = "Integration notice";

// Quick rules (hashing comes from ServerProcess): stamina every 150 ms in
// sleep, no pause between chat lines, one known announcement line.
inline constexpr const char* kServerConfig =
    "start_tili = 90\n"
    "sleep_tick_ms = 150\n"
    "sleep_tili_gain = 5\n"
    "chat_min_interval_ms = 0\n"
    "announcement = Integration notice\n";

// Ok when the command answered ok; otherwise the command, its output and
// the end of the client's log.
::testing::AssertionResult Ok(const lwtest::ScriptReply& reply, const lwtest::ScriptedClient* client = nullptr);

// One player's device: a data folder that outlives restarts of the client.
class Player {
 public:
  explicit Player(std::string deviceId) : m_strDevice(std::move(deviceId)) {}
  // Starts a new client process on `assetsDir` (ending one still running),
  // with these options added to its command line (e.g. --payment decline).
  bool Launch(const std::string& assetsDir, std::vector<std::string> extraArgs = {});
  lwtest::ScriptedClient& C() { return *m_pClient; }
  const lwtest::ScriptedClient* Ptr() const { return m_pClient.get(); }
  // The command's answer, as an assertion.
  ::testing::AssertionResult Do(std::string_view command);
  ::testing::AssertionResult Expect(std::string_view text, double seconds = 5);
  // Waits (in steps of 0.1 s of game time) until a visible label is exactly
  // `line`: expect-text only looks for a part, and "休息" is a part of "休息中".
  ::testing::AssertionResult ExpectLine(std::string_view line, double seconds = 5);
  bool Shows(std::string_view line);  // one visible label is exactly `line`
  int CountShown(std::string_view line);
  // Quits the client; its exit status.
  int Quit();
  const lwtest::TempDir& Data() const { return m_Data; }
  const std::string& Device() const { return m_strDevice; }

  // Steps of the way in, each checked on the screen it leads to.
  ::testing::AssertionResult SkipIntro();
  ::testing::AssertionResult DeviceLogin();  // landing → the next screen is the caller's to expect
  // Field N: opened, emptied (up to `chars` characters), `text` typed, closed,
  // and the keyboard's slide waited out.
  ::testing::AssertionResult Fill(int field, std::string_view text, int chars = 24);
  // On the role screen: portrait `pic` from the picker, the sex, name and
  // last words, then the create button. The result is the caller's to expect.
  ::testing::AssertionResult CreateRole(std::string_view name, int pic, bool woman, std::string_view words = "");
  // Taps through the three story pages.
  ::testing::AssertionResult ReadStory();
  // Waits for the main screen with `name` on its panel and closes the announcements.
  ::testing::AssertionResult ReachMain(std::string_view name);
  // Closes the tip window showing `text` with its OK button.
  ::testing::AssertionResult CloseTip(std::string_view text);

  // Steps several flows share. A tap on the label `text` that ends in a
  // number (its last space goes as \x20, so the number is not read as the
  // wait).
  ::testing::AssertionResult TapCaption(std::string text);
  // On the chat screen: types `line` and sends it.
  ::testing::AssertionResult Say(const std::string& line);
  // Searches, picks up the item found on the item screen, back on the main screen.
  ::testing::AssertionResult SearchAndPick();
  // Searches and waits until the combat screen's story shows `line`.
  ::testing::AssertionResult SearchIntoFight(const std::string& line);

 private:
  std::string m_strDevice;
  lwtest::TempDir m_Data{"lw-client"};
  std::unique_ptr<lwtest::ScriptedClient> m_pClient;
};

class IntegrationTest : public ::testing::Test {
 protected:
  explicit IntegrationTest(std::string serverConfig = kServerConfig) : m_Server(std::move(serverConfig)) {}
  void SetUp() override;
  // (Re)starts the server and points a fresh asset copy at its port.
  void StartServer();
  const std::string& AssetsDir() const { return m_Assets->Dir(); }
  // Launches `p` and takes its new device into the world as role `name`
  // (portrait 1, man, the offered last words).
  ::testing::AssertionResult IntoWorld(Player& p, std::string_view name, std::vector<std::string> extraArgs = {});

  lwtest::ServerProcess m_Server;
  std::optional<lwtest::ClientAssets> m_Assets;
};

// The create button of the role screen (its caption is also the title's text).
inline constexpr const char* kTapCreate = "tap 450 52";

}  // namespace integ

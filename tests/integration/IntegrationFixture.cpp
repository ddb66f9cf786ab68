/*
 * Drives a real client through its screens with short text commands and turns each answer into a
 * gtest assertion result. Nearly all steps are built on Do, Expect and ExpectLine; a longer step
 * stops at its first failure and hands that result up, so the test reports the command that failed
 * together with the end of the client's log. Expect accepts a part of a label, while Shows and
 * ExpectLine want the whole label. A Player must be launched before its steps can work, and the
 * server must be started before a client, because the assets handed to Launch carry the server's
 * port.
 */
#include "tests/integration/IntegrationFixture.h"

#include <algorithm>

namespace integ {
namespace {

// The last lines of a log, enough to see why a step failed.
std::string Tail(const std::string& log, size_t lines = 15) {
  // Walks back one newline per round. The extra round (n <= lines) pays for the newline that ends
  // the log: with lines = 1, "a\nb\n" steps to index 3, then to 1, and gives "\nb\n". A log with
  // too few newlines is returned whole.
  size_t pos = log.size();
  for (size_t n = 0; n <= lines && pos > 0; ++n) {
    const size_t nl = log.rfind('\n', pos - 1);
    if (nl == std::string::npos) return log;
    pos = nl;
  }
  return log.substr(pos);
}

// The keyboard slides in 0.25 s; wait a little longer before tapping the
// moved screen.
constexpr const char* kKeyboardSettle = "wait 0.35";

}  // namespace

::testing::AssertionResult Ok(const lwtest::ScriptReply& reply, const lwtest::ScriptedClient* client) {
  if (reply.ok) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << reply.Joined();
  if (client) failure << "client log:" << Tail(client->LogText());
  return failure;
}

// The old client quits before the new one starts, so two processes do not use the data folder at
// once. Folder and device id stay the same, which makes the new process the same device to the
// server.
bool Player::Launch(const std::string& assetsDir, std::vector<std::string> extraArgs) {
  if (m_pClient) m_pClient->Quit();
  lwtest::ScriptedClient::Options options;
  options.extraArgs = std::move(extraArgs);
  options.assetsDir = assetsDir;
  options.dataDir = m_Data.Path();
  options.deviceId = m_strDevice;
  m_pClient = std::make_unique<lwtest::ScriptedClient>(options);
  return m_pClient->Start();
}

::testing::AssertionResult Player::Do(std::string_view command) {
  if (!m_pClient) return ::testing::AssertionFailure() << "no client was launched";
  return Ok(m_pClient->Run(command), m_pClient.get());
}

::testing::AssertionResult Player::Expect(std::string_view text, double seconds) {
  if (!m_pClient) return ::testing::AssertionFailure() << "no client was launched";
  const lwtest::ScriptReply reply = m_pClient->Expect(text, seconds);
  if (reply.ok) return ::testing::AssertionSuccess();
  // The visible texts are fetched only after a failure, to show which screen the client was on
  // instead.
  const lwtest::ScriptReply shown = m_pClient->Run("texts");
  return Ok(reply, m_pClient.get()) << "\nshown:\n" << shown.Joined();
}

::testing::AssertionResult Player::ExpectLine(std::string_view line, double seconds) {
  // Each round looks first and then lets 0.1 s of game time pass, so a line already shown costs no
  // wait. Without a client Shows is false and Do fails, which returns before m_pClient is used
  // below.
  for (double waited = 0; waited <= seconds; waited += 0.1) {
    if (Shows(line)) return ::testing::AssertionSuccess();
    if (auto r = Do("wait 0.1"); !r) return r;
  }
  return ::testing::AssertionFailure() << "no label showed exactly \"" << line << "\" within " << seconds
                                       << " s\nshown:\n" << m_pClient->Run("texts").Joined();
}

int Player::CountShown(std::string_view line) {
  if (!m_pClient) return 0;
  const auto lines = m_pClient->Texts();
  return static_cast<int>(std::count(lines.begin(), lines.end(), std::string(line)));
}

bool Player::Shows(std::string_view line) { return CountShown(line) > 0; }

// The client object is kept after quitting, so its log can still be read; -1 means none was ever
// launched.
int Player::Quit() { return m_pClient ? m_pClient->Quit() : -1; }

::testing::AssertionResult Player::SkipIntro() {
  // A tap shows the skip button, a tap on it opens the landing screen.
  if (auto r = Do("tap 320 480"); !r) return r;
  if (auto r = Do("tap-text " + T("btn_jump")); !r) return r;
  return Expect(T("btn_mac_enter"));
}

::testing::AssertionResult Player::DeviceLogin() { return Do("tap-text " + T("btn_mac_enter")); }

::testing::AssertionResult Player::Fill(int field, std::string_view text, int chars) {
  if (auto r = Do("tap-field " + std::to_string(field)); !r) return r;
  // Backspaces are sent blindly, without reading the field, so `chars` must be at least the length
  // of the old text; 0 suits a field known to be empty.
  for (int i = 0; i < chars; ++i)
    if (auto r = Do("key backspace"); !r) return r;
  if (!text.empty())
    if (auto r = Do("type " + std::string(text)); !r) return r;
  if (auto r = Do("key enter"); !r) return r;
  return Do(kKeyboardSettle);
}

::testing::AssertionResult Player::CreateRole(std::string_view name, int pic, bool woman, std::string_view words) {
  // A `pic` of 0 leaves the offered portrait, and likewise a false `woman` or empty `words` leaves
  // the offered choice untouched.
  if (pic > 0) {
    // Only the first rows of the picker are inside its window without a scroll.
    if (pic > 12) return ::testing::AssertionFailure() << "portrait " << pic << " needs a scroll";
    if (auto r = Do("tap-frame r_0.PNG"); !r) return r;
    if (auto r = Do("tap-frame r_" + std::to_string(pic) + ".PNG"); !r) return r;
  }
  if (woman)
    if (auto r = Do("tap-frame jscj_nv_1.png"); !r) return r;
  if (auto r = Fill(0, name); !r) return r;
  // The offered last words can be longer than a name, hence 64 backspaces instead of the default
  // 24.
  if (!words.empty())
    if (auto r = Fill(1, words, 64); !r) return r;
  return Do(kTapCreate);
}

::testing::AssertionResult Player::ReadStory() {
  // Waiting for the prompt before each tap keeps a tap from being spent on a page that is not
  // ready. What follows the third tap is left to the caller.
  for (int page = 0; page < 3; ++page) {
    if (auto r = Expect(T("story_continue")); !r) return r << "story page " << page;
    if (auto r = Do("tap 320 480"); !r) return r;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Player::ReachMain(std::string_view name) {
  // Needs a server configured with the kAnnouncement line and a login whose announcements are
  // still to come; otherwise the second wait fails.
  if (auto r = Expect(name, 8); !r) return r << "the main screen did not show the role";
  // The announcements come once per login, over the main screen.
  if (auto r = Expect(kAnnouncement); !r) return r << "no announcements";
  if (auto r = Do("tap-text " + T("btn_back")); !r) return r;
  if (Shows(kAnnouncement)) return ::testing::AssertionFailure() << "the announcements did not close";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Player::CloseTip(std::string_view text) {
  if (auto r = Expect(text); !r) return r << "no tip";
  // The window grows out of nothing in 0.3 s; its button moves until then.
  if (auto r = Do("wait 0.35"); !r) return r;
  if (auto r = Do("tap-text " + T("btn_ok")); !r) return r;
  if (Shows(text)) return ::testing::AssertionFailure() << "the tip stayed: " << text;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Player::TapCaption(std::string text) {
  // Only the last space is replaced, so "stick 100" is sent as "stick\x20100"; a caption without a
  // space goes out unchanged.
  if (const size_t sp = text.rfind(' '); sp != std::string::npos) text.replace(sp, 1, "\\x20");
  return Do("tap-text " + text);
}

::testing::AssertionResult Player::Say(const std::string& line) {
  // No backspaces are sent, so the chat field has to be empty already.
  if (auto r = Fill(0, line, 0); !r) return r;
  return Do("tap-text " + T("btn_send"));
}

::testing::AssertionResult Player::SearchAndPick() {
  if (auto r = Do("tap-text " + T("btn_search")); !r) return r;
  if (auto r = Expect(T("text_touch_item"), 8); !r) return r;
  if (auto r = ExpectLine(T("btn_pick")); !r) return r;
  if (auto r = Do("tap-text " + T("btn_pick")); !r) return r;
  // Seeing the search button again proves the item screen has closed, so the next search can
  // follow directly.
  return ExpectLine(T("btn_search"), 5);
}

::testing::AssertionResult Player::SearchIntoFight(const std::string& line) {
  if (auto r = Do("tap-text " + T("btn_search")); !r) return r;
  // The combat screen is awaited before its story, so a search that met something else fails here
  // with a clear message, not after the longer wait.
  if (auto r = Expect(T("text_touch_mon"), 8); !r) return r << "no combat screen";
  return ExpectLine(line, 15);
}

::testing::AssertionResult IntegrationTest::IntoWorld(Player& p, std::string_view name,
                                                     std::vector<std::string> extraArgs) {
  // Works only for a device that has no role yet, since a known one would not be sent to role
  // creation; `name` must be free on the server.
  if (!p.Launch(AssetsDir(), std::move(extraArgs))) return ::testing::AssertionFailure() << "the client did not start";
  if (auto r = p.SkipIntro(); !r) return r;
  if (auto r = p.DeviceLogin(); !r) return r;
  if (auto r = p.Expect(T("role_register_pic")); !r) return r << "no role creation";
  if (auto r = p.CreateRole(name, 1, false); !r) return r;
  if (auto r = p.ReadStory(); !r) return r;
  return p.ReachMain(name);
}

void IntegrationTest::SetUp() {
  // Captions from this file are used to find buttons and labels, so an unread file would make
  // later steps fail for misleading reasons.
  ASSERT_FALSE(T("btn_jump").empty()) << "the packaged commtext.xml was not read";
  StartServer();
}

void IntegrationTest::StartServer() {
  ASSERT_TRUE(m_Server.Start()) << m_Server.LogText();
  // The port is known only once the server runs, so the assets come second. On a restart emplace
  // destroys the previous copy, and clients have to be launched again with the new AssetsDir().
  m_Assets.emplace(m_Server.Port());
  ASSERT_TRUE(m_Assets->Ok());
}

}  // namespace integ

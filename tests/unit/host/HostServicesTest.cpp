// The desktop's host services: options, device identifier, simulated
// payment through the host bridge, and the background / foreground rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "desktop/DeviceId.h"
#include "desktop/HostServices.h"
#include "desktop/Lifecycle.h"
#include "desktop/Options.h"
#include "desktop/PaymentSimulator.h"
#include "engine/Director.h"
#include "engine/MusicPlayer.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "host/MainApp_java.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace {

using desk::Options;
using desk::PaymentMode;

TEST(HostOptions, ReadsEveryOption) {
  // The value after --script is "-", which shows that an option takes the next word as its value
  // even if it begins with a dash.
  const desk::ParsedOptions p = desk::parseOptions({"--headless", "--script", "-", "--assets", "/a", "--data-dir",
                                                    "/d", "--device-id", "abc", "--payment", "decline", "--fps",
                                                    "30", "--phone-keyboard", "--speak", "--speak-to", "/t/said.txt",
                                                    "--verbose"});
  // p.options is empty when parsing fails, so this must stop the test before it is dereferenced.
  ASSERT_TRUE(p.options) << p.error;
  const Options& o = *p.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.assets, "/a");
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.deviceId, "abc");
  EXPECT_EQ(o.payment, PaymentMode::Decline);
  EXPECT_EQ(o.fps, 30);
  EXPECT_TRUE(o.phoneKeyboard);
  EXPECT_TRUE(o.speak);
  EXPECT_EQ(o.speakTo, "/t/said.txt");
  EXPECT_TRUE(o.verbose);

  const desk::ParsedOptions none = desk::parseOptions({});
  ASSERT_TRUE(none.options);
  EXPECT_FALSE(none.options->headless);
  // script is itself optional: with no --script it holds nothing, which differs from holding an
  // empty name.
  EXPECT_FALSE(none.options->script);
  EXPECT_EQ(none.options->payment, PaymentMode::Approve);
  EXPECT_EQ(none.options->fps, 60);
  EXPECT_FALSE(none.options->phoneKeyboard) << "a desktop keyboard lifts nothing";
  EXPECT_FALSE(none.options->speak);
  EXPECT_TRUE(none.options->speakTo.empty());
  EXPECT_FALSE(none.options->verbose);
  EXPECT_TRUE(desk::parseOptions({"--help"}).options->help);
}

TEST(HostOptions, RefusesBadOptions) {
  // Each list holds one mistake: an unknown option, a missing or empty value, a payment mode that
  // does not exist, a frame rate out of range or with trailing letters, or a bare word.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--frobnicate"}, {"--script"}, {"--assets"}, {"--payment", "maybe"}, {"--payment"}, {"--fps", "0"},
           {"--fps", "12x"}, {"--fps", "100000"}, {"--fps"}, {"headless"}, {"--data-dir", ""}, {"--speak-to"}, {"--speak-to", ""}}) {
    const desk::ParsedOptions p = desk::parseOptions(args);
    EXPECT_FALSE(p.options) << args[0];
    EXPECT_FALSE(p.error.empty()) << args[0];
  }
  EXPECT_EQ(desk::usageLine().rfind("usage: lastwords", 0), 0u);
}

TEST(HostOptions, DataFolderFollowsTheEnvironment) {
  // The first argument is used only if it is an absolute path. Null, empty and relative values all
  // fall back to .local/share under the home folder, so the data never depends on the folder the
  // program was started from.
  EXPECT_EQ(desk::defaultDataDir("/x/data", "/home/u"), "/x/data/lastwords");
  EXPECT_EQ(desk::defaultDataDir(nullptr, "/home/u"), "/home/u/.local/share/lastwords");
  EXPECT_EQ(desk::defaultDataDir("", "/home/u"), "/home/u/.local/share/lastwords");
  EXPECT_EQ(desk::defaultDataDir("relative", "/home/u"), "/home/u/.local/share/lastwords");
}

TEST(HostDeviceId, IsStableHexAndHidesItsInputs) {
  const std::string id = desk::deriveDeviceId("0123456789abcdef0123456789abcdef", "alice");
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(id, desk::deriveDeviceId("0123456789abcdef0123456789abcdef", "alice"));
  EXPECT_NE(id, desk::deriveDeviceId("0123456789abcdef0123456789abcdef", "bob"));
  EXPECT_NE(id, desk::deriveDeviceId("0123456789abcdef0123456789abcdee", "alice"));
  // Both pairs join to "abc", so an identifier made from the bare concatenation would be the same
  // for two different machine and user pairs.
  EXPECT_NE(desk::deriveDeviceId("ab", "c"), desk::deriveDeviceId("a", "bc"));
  // Looks for the first half of the machine value in the result, which must not carry its input
  // along in readable form.
  EXPECT_EQ(id.find("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(desk::localDeviceId().size(), 32u);
  EXPECT_EQ(desk::localDeviceId(), desk::localDeviceId());
}

struct PaymentCase {
  PaymentMode mode;
  // What HostGetWpayFlag should give once the answer is in: 1 approved, -1 declined, 0 still open.
  int afterASecond;
};

TEST(HostPayment, AnswersAfterAboutASecondAsTheCommandLineSays) {
  for (const PaymentCase& c : {PaymentCase{PaymentMode::Approve, 1}, PaymentCase{PaymentMode::Decline, -1},
                               PaymentCase{PaymentMode::Pending, 0}}) {
    // The simulator reads this variable through a reference, so the test moves time by assignment
    // and never sleeps. The variable must outlive the registration, which is why each round
    // unregisters before it ends.
    double now = 0;
    auto payment = std::make_shared<desk::PaymentSimulator>(c.mode, [&now] { return now; });
    desk::registerHostServices(payment, "device-xyz");
    // Through the game's own host calls, as the shop makes them.
    EXPECT_EQ(HostGetWpayFlag(), 0);  // nothing started
    // 0 means the payment was started, not that it succeeded; the outcome comes later through the
    // flag.
    EXPECT_EQ(HostDoWpay(1), 0);
    now = 0.5;
    EXPECT_EQ(HostGetWpayFlag(), 0);
    // Just past one second, so the check does not depend on what happens at exactly 1.0.
    now = 1.05;
    EXPECT_EQ(HostGetWpayFlag(), c.afterASecond);
    now = 30;
    // The answer stays put: asking again much later gives the same value, and a pending payment
    // remains at 0.
    EXPECT_EQ(HostGetWpayFlag(), c.afterASecond);
    EXPECT_EQ(HostGetIMME(), "device-xyz");
    // A package that does not exist fails at once.
    EXPECT_EQ(HostDoWpay(7), -1);
    // The refused order replaces the earlier outcome: even in the approve round, where the flag
    // was 1, it now reads -1.
    EXPECT_EQ(HostGetWpayFlag(), -1);
    desk::unregisterHostServices();
  }
  // Without a registration the two calls answer differently: the payment call gives no value at
  // all, and the identifier call gives an empty string.
  EXPECT_EQ(HostDoWpay(0), std::nullopt);  // nothing registered any more
  EXPECT_EQ(HostGetIMME(), "");
}

TEST(HostPayment, SaysItIsSimulatedAndNeverLogsTheDeviceId) {
  // Created before the host calls, because it collects the log lines that are searched below.
  eng::test::HeadlessEngine engine;
  double now = 0;
  desk::registerHostServices(std::make_shared<desk::PaymentSimulator>(PaymentMode::Approve, [&now] { return now; }),
                             "secret-device-id");
  HostDoWpay(2);
  HostGetIMME();
  EXPECT_TRUE(engine.logged("simulated"));
  for (const std::string& line : engine.logLines()) EXPECT_EQ(line.find("secret-device-id"), std::string::npos);
  desk::unregisterHostServices();
}

// Gives each test silent music that is already playing and settings with nothing in them, so a
// pause has something to act on and a missing "music" entry can be tested.
class HostLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    music_ = std::make_shared<eng::SilentMusicPlayer>();
    settings_ = std::make_shared<eng::MemorySettings>();
    // The fixture keeps its own shared pointers to the services it installs, which lets the tests
    // look at the very objects that the application code changes.
    eng::Services::setMusic(music_);
    eng::Services::setSettings(settings_);
    music_->play("main.mp3", true);
  }
  eng::test::HeadlessEngine engine_;
  std::shared_ptr<eng::SilentMusicPlayer> music_;
  std::shared_ptr<eng::MemorySettings> settings_;
  AppDelegate app_;
  // Built from app_, so it has to be declared after it.
  desk::Lifecycle lifecycle_{app_};
};

TEST_F(HostLifecycle, MinimisePausesEverythingAndRestoreResumesMusicWhenNeverSwitchedOff) {
  lifecycle_.enterBackground();
  EXPECT_TRUE(lifecycle_.inBackground());
  EXPECT_TRUE(music_->isPaused());
  EXPECT_TRUE(engine_.director()->isPaused());
  // Three things stop together: the music, the director and the application's frame loop. The
  // restore below has to bring back all three.
  EXPECT_FALSE(app_.IsFrameLoopRunning());
  lifecycle_.enterForeground();
  EXPECT_FALSE(music_->isPaused());  // "music" never written: on
  EXPECT_FALSE(engine_.director()->isPaused());
  EXPECT_TRUE(app_.IsFrameLoopRunning());
}

TEST_F(HostLifecycle, MusicSwitchedOffStaysPausedAfterRestore) {
  // Written before the window is hidden, so the restore finds an explicit 0 and leaves the music
  // paused, while the director resumes regardless of the setting.
  settings_->setInt("music", 0);
  lifecycle_.enterBackground();
  lifecycle_.enterForeground();
  EXPECT_TRUE(music_->isPaused());
  EXPECT_FALSE(engine_.director()->isPaused());
}

TEST_F(HostLifecycle, RepeatedWindowNoticesCountOnce) {
  lifecycle_.enterForeground();  // not in the background: nothing
  EXPECT_FALSE(music_->isPaused());
  lifecycle_.enterBackground();
  lifecycle_.enterBackground();  // hidden and minimised for one gesture
  // One restore is enough after two notices: the state is either background or not, and is not
  // counted up. A counter would still stand at 1 here and keep the music paused.
  lifecycle_.enterForeground();
  EXPECT_FALSE(music_->isPaused());
  EXPECT_FALSE(lifecycle_.inBackground());
}

}  // namespace

// The two scripts a newcomer runs first, as programs: their help builds and
// starts nothing; scripts/play hands its server a config file, and when the
// port is held by another program it starts its server on another port and
// points the game there, never at the stranger.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/game/CommText.h"

namespace integ {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(LW_TEST_FIXTURE_DIR).parent_path().parent_path();

std::string Quote(const std::string& s) { return "'" + s + "'"; }
std::string T(const char* key) { return lwtest::CommText(key); }

class PlayScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(LW_TEST_BINARY_DIR) /
           ("play-script-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (listener_ >= 0) close(listener_);
    fs::remove_all(dir_);
  }

  // Runs `command` from the repository root without a display; its exit
  // status, standard output in out_, standard error in err_.
  int Run(const std::string& command) {
    const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
    const std::string line = "cd " + Quote(kRoot.string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" +
                             Quote((dir_ / "xdg").string()) + " " + command + " >" + Quote(out.string()) + " 2>" +
                             Quote(err.string()) + " </dev/null";
    const int status = std::system(line.c_str());
    out_ = Slurp(out);
    err_ = Slurp(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A program that is not lastwords-server listening on a loopback port.
  int HoldAPort() {
    // Close-on-exec: the scripts' own processes must not hold it too.
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return -1;
    return ntohs(a.sin_port);
  }
  // Whether anyone connected to the held port.
  bool SomeoneConnected() const {
    pollfd p{listener_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

  fs::path dir_;
  std::string out_, err_;
  int listener_ = -1;
};

TEST_F(PlayScriptTest, HelpBuildsAndStartsNothing) {
  const fs::path nowhere = dir_ / "no-build";
  EXPECT_EQ(Run("LW_BUILD_DIR=" + Quote(nowhere.string()) + " scripts/play --help"), 0) << err_;
  EXPECT_NE(out_.find("usage: scripts/play"), std::string::npos) << out_;
  EXPECT_NE(out_.find("--server-config FILE"), std::string::npos);
  EXPECT_NE(out_.find("--jobs N"), std::string::npos);
  EXPECT_FALSE(fs::exists(nowhere)) << "nothing was built";
  EXPECT_EQ(err_, "") << "and no display was asked for";

  EXPECT_EQ(Run("scripts/test --help"), 0) << err_;
  EXPECT_NE(out_.find("--jobs N"), std::string::npos) << out_;
  EXPECT_EQ(Run("scripts/test --jobs none"), 2);
  EXPECT_NE(err_.find("--jobs"), std::string::npos) << err_;
  EXPECT_EQ(Run("scripts/play --jobs 0 --no-build"), 2);
}

TEST_F(PlayScriptTest, AHeldPortIsLeftAloneAndTheConfigReachesTheServer) {
  const int held = HoldAPort();
  ASSERT_GT(held, 0);
  const fs::path config = dir_ / "server.conf";
  std::ofstream(config) << "start_help_step = 0\nannouncement = From the config file\n";
  const fs::path script = dir_ / "script.txt";
  std::ofstream(script) << "tap 320 480\n"
                        << "tap-text " << T("btn_jump") << " 5\n"
                        << "tap-text " << T("btn_mac_enter") << " 5\n"
                        << "expect-text " << T("role_register_pic") << " 10\n"
                        << "tap-frame r_0.PNG\ntap-frame r_1.PNG\ntap 450 52\n"
                        << "expect-text " << T("story_continue") << " 10\ntap 320 480\n"
                        << "expect-text " << T("story_continue") << " 10\ntap 320 480\n"
                        << "expect-text " << T("story_continue") << " 10\ntap 320 480\n"
                        << "expect-text From the config file 10\n";
  const int status = Run("LW_BUILD_DIR=" + Quote(LW_TEST_BINARY_DIR) + " scripts/play --no-build --port " +
                         std::to_string(held) + " --server-config " + Quote(config.string()) +
                         " --headless --script " + Quote(script.string()) + " --data-dir " +
                         Quote((dir_ / "client").string()) + " --device-id play-script-device");
  EXPECT_EQ(status, 0) << out_ << err_;
  EXPECT_NE(out_.find("port " + std::to_string(held) + " is taken by"), std::string::npos) << out_;
  EXPECT_NE(out_.find("not by lastwords-server; using port"), std::string::npos) << out_;
  EXPECT_FALSE(SomeoneConnected()) << "neither the script nor the game knocked on the held port";
}

}  // namespace
}  // namespace integ

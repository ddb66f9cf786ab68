// The real program, `lastwords --headless --script`, as a child process:
// the answer protocol, exit statuses, commands fed one at a time on
// standard input, screenshots, and the command line.
#include <SDL_image.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built program as a child process and judges it by its standard output, its log on
// standard error and its exit status. Child owns the process and the pipes; HostProgram gives each
// test a folder of its own and the usual arguments. Most tests go through runScript, which writes
// a script file, lets the child run to its end and splits the answers into lines. The interactive
// test talks to Child directly, sending one command and reading its answer before the next. Output
// must be drained before the exit status is collected, which finish() does.
const std::string kProgram = std::string(LW_TEST_BINARY_DIR) + "/lastwords";

// A running lastwords with its standard streams on pipes.
class Child {
 public:
  explicit Child(std::vector<std::string> args) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      // The child keeps only the three copies on 0, 1 and 2. Were it to keep in[1], it would hold
      // its own input open and never see the end of it.
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(kProgram.c_str()));
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(kProgram.c_str(), argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and buffers inherited from
      // the test process, and 127 shows up as the exit status.
      _exit(127);
    }
    // The parent drops the child's ends. With out[1] or err[1] still open here, reading would
    // never reach the end of the stream.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
  }
  ~Child() {
    closeInput();
    // A negative status_ means finish() has not collected the child, as when an assertion left the
    // test early; it is killed and reaped so that no process stays behind.
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }

  void send(const std::string& text) {
    ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // May be called repeatedly: the -1 keeps the descriptor from being closed twice. For a child
  // reading commands from standard input this is the end of its script.
  void closeInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }
  // The next line of standard output, or "<timeout>".
  std::string readLine(int timeoutMs = 30000) {
    // One deadline for the whole line, so output that trickles in does not start the time afresh.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
      // One read may bring several lines; what follows the first newline stays in buffer_ for the
      // next call.
      if (const size_t nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // The end of the stream gives "<timeout>" too, since pump returns false for both.
      if (left.count() <= 0 || !pump(static_cast<int>(left.count()))) return "<timeout>";
    }
  }
  // Reads everything to the end and waits for the exit status.
  int finish() {
    closeInput();
    while (pump(60000)) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    // Death by a signal is given as 128 plus its number, as shells do: SIGKILL, 9, becomes 137.
    // Either way the value is not negative, which tells the destructor the child is already
    // reaped.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }
  // Only what readLine has not taken yet; after finish() without any readLine it is the whole
  // output.
  std::string output() const { return buffer_; }
  const std::string& errors() const { return errors_; }

 private:
  // Reads what is there from stdout and stderr; false at the end of stdout.
  bool pump(int timeoutMs) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    // Once stderr has ended only the first entry is polled. A timeout and a poll error both count
    // as false.
    if (poll(fds, err_ >= 0 ? 2 : 1, timeoutMs) <= 0) return false;
    char chunk[4096];
    // POLLHUP matters as much as POLLIN: a closed pipe with nothing left reports only the hangup,
    // and the read that returns 0 is what reveals the end.
    if (err_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP))) {
      const ssize_t n = read(err_, chunk, sizeof chunk);
      if (n > 0) {
        errors_.append(chunk, static_cast<size_t>(n));
      } else {
        // Closed and set to -1 so that later polls leave it out; a pipe that has hung up would
        // wake every poll at once.
        close(err_);
        err_ = -1;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) {
        // Stdout has ended, but the log may still hold unread lines; they are read until stderr
        // ends too, so that errors() is complete.
        while (err_ >= 0 && pump(1000)) {
        }
        return false;
      }
      buffer_.append(chunk, static_cast<size_t>(n));
    }
    return true;
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  int status_ = -1;
  std::string buffer_, errors_;
};

class HostProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the test, so tests running side by side do not share scripts or saved data.
    dir_ = fs::path(LW_TEST_BINARY_DIR) /
           ("host-program-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since TearDown would not have run
    // then.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> args(const std::string& script) const {
    // The data folder lies inside dir_, so two runs within one test see the same saved settings,
    // while the next test starts afresh.
    return {"--headless", "--script", script, "--assets", LW_TEST_ASSET_DIR, "--data-dir", (dir_ / "data").string(),
            "--device-id", "test-device-7f3a"};
  }
  struct Result {
    int status;
    std::vector<std::string> lines;
    std::string errors;
  };
  Result runScript(const std::string& text) {
    const fs::path file = dir_ / "script.txt";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the child opens it.
    std::ofstream(file) << text;
    Child child(args(file.string()));
    const int status = child.finish();
    Result r{status, {}, child.errors()};
    std::istringstream out(child.output());
    for (std::string line; std::getline(out, line);) r.lines.push_back(line);
    return r;
  }

  fs::path dir_;
};

TEST_F(HostProgram, AnswersEveryCommandAndExitsZeroAtTheEnd) {
  const Result r = runScript("# a comment\n\nwait 0.1\ntexts\ndump\nkey menu\n");
  EXPECT_EQ(r.status, 0) << r.errors;
  ASSERT_FALSE(r.lines.empty());
  // Four commands give four answers; the comment and the blank line get none.
  EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "ok"), 4);
  EXPECT_EQ(r.lines.back(), "ok");
  // dump starts with the running scene at the top level.
  const auto scene = std::find_if(r.lines.begin(), r.lines.end(), [](const std::string& l) {
    return l.find("tag=") != std::string::npos;
  });
  ASSERT_NE(scene, r.lines.end());
  EXPECT_NE(scene->front(), ' ');
  EXPECT_TRUE(r.errors.find("simulated") != std::string::npos) << r.errors;
  // The device id passed on the command line must not turn up in the log.
  EXPECT_EQ(r.errors.find("test-device-7f3a"), std::string::npos);
}

TEST_F(HostProgram, TheSpeakSettingTurnsSpeechOnAsTheOptionDoes) {
  const Result off = runScript("wait 0.1\n");
  EXPECT_EQ(off.errors.find("speech:"), std::string::npos) << "silent, and says nothing of it";
  fs::create_directories(dir_ / "data");
  // Type, name and value are separated by tabs, below a header line. The second run uses the same
  // data folder and picks the setting up with no change to its arguments.
  std::ofstream(dir_ / "data" / "settings.txt") << "lastwords-settings 1\nint\tspeak\t1\n";
  const Result on = runScript("wait 0.1\n");
  EXPECT_EQ(on.status, 0) << on.errors;
  EXPECT_NE(on.errors.find("speech: headless, so no voice"), std::string::npos) << on.errors;
}

TEST_F(HostProgram, QuitEndsAtOnceWithZero) {
  const Result r = runScript("wait 0\nquit\nbogus\n");
  EXPECT_EQ(r.status, 0);
  // One answer for wait and one for quit. Had the script gone on, bogus would have added an error
  // line and made the status 1.
  EXPECT_EQ(r.lines, (std::vector<std::string>{"ok", "ok"}));
}

// On the desktop the back key on the intro asks first: a second press takes
// the question back, OK ends the game.
TEST_F(HostProgram, TheBackKeyOnTheIntroAsksBeforeTheGameEnds) {
  // The first press opens the question and the second closes it, which the texts listing shows.
  // The third opens it again and tapping OK ends the game, so the final wait can only answer with
  // an error, hence status 1.
  const Result r = runScript(
      "key back\nexpect-text 确定要退出游戏吗？ 2\nkey back\nwait 0.5\ntexts\n"
      "key back\ntap-text 确定 2\nwait 0.1\n");
  EXPECT_EQ(r.status, 1);
  ASSERT_GE(r.lines.size(), 6u);
  EXPECT_EQ(r.lines[0], "ok") << "the key asked, the game goes on";
  EXPECT_EQ(r.lines[1], "ok");
  // The first three answers belong to the commands before the wait; the search covers everything
  // after them, including the listing.
  EXPECT_EQ(std::find(r.lines.begin() + 3, r.lines.end(), "确定要退出游戏吗？"), r.lines.end())
      << "the second press closed the question";
  EXPECT_EQ(r.lines.back(), "error: the game has ended");
}

// The log keeps what a user or an operator needs; developers' tracing only
// with --verbose.
TEST_F(HostProgram, TracingLinesOnlyWithVerbose) {
  const fs::path file = dir_ / "script.txt";
  std::ofstream(file) << "wait 1.2\n";
  for (const bool verbose : {false, true}) {
    std::vector<std::string> a = args(file.string());
    if (verbose) a.push_back("--verbose");
    Child child(a);
    EXPECT_EQ(child.finish(), 0);
    const std::string log = child.errors();
    EXPECT_NE(log.find("payment is simulated"), std::string::npos) << log;
    // Comparing with verbose checks both ways: the line must be missing without the option and
    // present with it.
    EXPECT_EQ(log.find("Begin CMainAp::Build") != std::string::npos, verbose) << log;
    EXPECT_EQ(log.find("End Java Load") != std::string::npos, verbose) << log;
  }
}

TEST_F(HostProgram, TheFirstErrorEndsTheRunWithOne) {
  struct Case {
    std::string line, reasonPart;
  };
  // Each command fails for a different reason, and the text expected in the answer is the part
  // that helps a script's writer find the mistake. The 0.2 keeps commands that wait for something
  // from waiting long.
  for (const Case& c : std::vector<Case>{{"bogus 1 2", "unknown command"},
                                         {"wait forever", "SECONDS"},
                                         {"tap-text 没有这样的文字 0.2", "没有这样的文字"},
                                         {"tap-frame no_such_frame.png 0.2", "no_such_frame.png"},
                                         {"tap-field 40 0.2", "text field"},
                                         {"type 你好", "attached"},
                                         {"expect-text 不会出现的文字 0.2", "不会出现的文字"},
                                         {"screenshot /nonexistent-folder/shot.png", "shot.png"}}) {
    const Result r = runScript("wait 0\n" + c.line + "\nwait 0\n");
    EXPECT_EQ(r.status, 1) << c.line;
    // Two answers, not three: the wait after the failing line must not run.
    ASSERT_EQ(r.lines.size(), 2u) << c.line;
    EXPECT_EQ(r.lines[0], "ok");
    EXPECT_EQ(r.lines[1].rfind("error: ", 0), 0u) << r.lines[1];
    EXPECT_NE(r.lines[1].find(c.reasonPart), std::string::npos) << r.lines[1];
  }
}

TEST_F(HostProgram, ReadsCommandsOneAtATimeFromStandardInput) {
  Child child(args("-"));
  child.send("wait 0.1\n");
  EXPECT_EQ(child.readLine(), "ok");  // answered while standard input is still open
  child.send("texts\n");
  std::string line;
  // texts prints a varying number of lines before its closing answer. An error or a timeout also
  // ends the loop, so a broken child cannot hang the test.
  do {
    line = child.readLine();
  } while (line != "ok" && line != "<timeout>" && line.rfind("error: ", 0) != 0);
  EXPECT_EQ(line, "ok");
  child.send("expect-text 绝不出现 0.1\n");
  EXPECT_EQ(child.readLine().rfind("error: ", 0), 0u);
  EXPECT_EQ(child.finish(), 1);
}

TEST_F(HostProgram, ScreenshotOfTheFirstScreenIsA640By960PngThatShowsSomething) {
  const std::string shot = (dir_ / "first.png").string();
  const Result r = runScript("wait 2\ndump\nscreenshot " + shot + "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  SDL_Surface* loaded = IMG_Load(shot.c_str());
  ASSERT_NE(loaded, nullptr);
  // Converted to a known format of four bytes per pixel, so the loop below can read each pixel as
  // one Uint32.
  SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 640);
  EXPECT_EQ(png->h, 960);
  std::set<Uint32> colours;
  // Samples every seventh pixel each way. pitch counts bytes, so a quarter of it is the row length
  // in pixels. The mask drops alpha and the low four bits of each channel, so slight differences
  // in shade count as one colour: 0x12 and 0x1F both become 0x10.
  for (int y = 0; y < png->h; y += 7)
    for (int x = 0; x < png->w; x += 7)
      colours.insert(static_cast<const Uint32*>(png->pixels)[y * png->pitch / 4 + x] & 0xF0F0F0);
  SDL_FreeSurface(png);
  const bool draws = std::any_of(r.lines.begin(), r.lines.end(), [](const std::string& l) {
    return (l.find("Sprite") != std::string::npos && l.find("size=(0,0)") == std::string::npos) ||
           l.find("text=\"") != std::string::npos || l.find("ColorLayer") != std::string::npos;
  });
  // Judged from the dump: without a sized sprite, a text or a colour layer, a blank picture is
  // right and proves nothing, so the test is skipped instead of failed.
  if (!draws) GTEST_SKIP() << "the first screen has nothing to draw yet";
  EXPECT_GE(colours.size(), 4u) << "the screenshot is blank";
}

TEST_F(HostProgram, CommandLineErrorsGiveUsageAndTwo) {
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--payment", "free"}, {"--fps", "-5"}, {"--no-such-option"}, {"--script"}}) {
    Child child(bad);
    EXPECT_EQ(child.finish(), 2) << bad[0];
    EXPECT_NE(child.errors().find("usage: lastwords"), std::string::npos) << child.errors();
  }
  Child help({"--help"});
  EXPECT_EQ(help.finish(), 0);
  EXPECT_NE(help.output().find("--headless"), std::string::npos);

  // A script that cannot be opened is no usage error: the arguments are well formed, so the status
  // is 1 and the reason comes as an answer on standard output.
  Child missing(args((dir_ / "absent.txt").string()));
  EXPECT_EQ(missing.finish(), 1);
  EXPECT_EQ(missing.output().rfind("error: ", 0), 0u);
}

}  // namespace

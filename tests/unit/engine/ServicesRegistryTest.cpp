/*
 * Checks the service registry, the silent music player, the verbose switch of the log and the
 * default message box. The registry tests install their own services within a ScopedServices, use
 * them through Services and read the effect from the pointers they kept. Services and log settings
 * are shared by the whole process, so the tests that change them put them back: the scope does it
 * for services, a second SetLogSink() for the log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Services.h"

TEST(ServicesRegistry, InstalledServicesAreReachedAndRestored) {
  // Addresses are kept so that the end of the test can tell the very same objects are back, not
  // just equal ones.
  eng::FileAccess* defaultFiles = &eng::Services::files();
  eng::Settings* defaultSettings = &eng::Services::settings();
  {
    eng::ScopedServices scope;
    auto files = std::make_shared<eng::MemoryFileAccess>();
    files->add("a.dat", std::string_view("x"));
    auto settings = std::make_shared<eng::MemorySettings>();
    auto credentials = std::make_shared<eng::MemoryCredentialStore>();
    auto music = std::make_shared<eng::SilentMusicPlayer>();
    auto box = std::make_shared<eng::RecordingMessageBox>();
    eng::Services::setFiles(files);
    eng::Services::setSettings(settings);
    eng::Services::setCredentials(credentials);
    eng::Services::setMusic(music);
    eng::Services::setMessageBox(box);

    EXPECT_EQ(eng::Services::files().fullPath("a.dat"), "mem:/a.dat");
    eng::Services::settings().setInt("music", 0);
    // The fallback is 1, so a 0 can only come from the value stored through the registry.
    EXPECT_EQ(settings->getInt("music", 1), 0);
    eng::Services::credentials().set("pass", "p");
    EXPECT_EQ(credentials->get("pass"), "p");
    eng::Services::music().play("main.mp3", true);
    EXPECT_EQ(music->currentFile(), "main.mp3");
    eng::Services::messageBox().show("text", "Assert error");
    ASSERT_EQ(box->shown().size(), 1u);
    EXPECT_EQ(box->shown()[0].title, "Assert error");
  }
  EXPECT_EQ(&eng::Services::files(), defaultFiles);
  EXPECT_EQ(&eng::Services::settings(), defaultSettings);
  EXPECT_EQ(eng::Services::files().fullPath("a.dat"), "");
}

TEST(ServicesRegistry, SetReturnsThePreviousAndNullMeansDefault) {
  eng::ScopedServices scope;
  auto music = std::make_shared<eng::SilentMusicPlayer>();
  auto previous = eng::Services::setMusic(music);
  ASSERT_NE(previous, nullptr);
  // Setting null hands back the installed player and puts a default in its place.
  EXPECT_EQ(eng::Services::setMusic(nullptr), music);
  EXPECT_NE(&eng::Services::music(), music.get());
  eng::Services::music().play("x.mp3", true);  // a usable default, not null
  EXPECT_TRUE(eng::Services::music().isPlaying());
}

TEST(ServicesMusic, SilentPlayerTracksState) {
  eng::SilentMusicPlayer m;
  EXPECT_FALSE(m.isPlaying());
  m.pause();  // nothing to pause
  EXPECT_FALSE(m.isPaused());
  m.play("loading.mp3", true);
  EXPECT_TRUE(m.isPlaying());
  EXPECT_TRUE(m.isLooping());
  m.pause();
  EXPECT_TRUE(m.isPaused());
  EXPECT_TRUE(m.isPlaying());  // paused still counts: nobody restarts it over itself
  m.resume();
  EXPECT_FALSE(m.isPaused());
  m.play("main.mp3", false);
  EXPECT_EQ(m.currentFile(), "main.mp3");
  EXPECT_FALSE(m.isLooping());
  // Only the two play() calls count; resume() does not add one.
  EXPECT_EQ(m.playCount(), 2);
  m.stop();
  EXPECT_FALSE(m.isPlaying());
  EXPECT_EQ(m.currentFile(), "");
}

TEST(EngineLog, VerboseLinesOnlyWhileVerbose) {
  std::vector<std::string> lines;
  auto old = eng::SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
  eng::LogVerbose("trace %d", 1);
  eng::Log("kept %d", 2);
  // The switch is global, so it is turned off again below; "trace 1" and "trace 4" fall outside it
  // and are dropped.
  eng::SetVerboseLog(true);
  eng::LogVerbose("trace %d", 3);
  eng::SetVerboseLog(false);
  eng::LogVerbose("trace %d", 4);
  eng::SetLogSink(old);
  EXPECT_EQ(lines, (std::vector<std::string>{"kept 2", "trace 3"}));
}

TEST(ServicesMessageBox, DefaultBoxLogsAndReturns) {
  std::vector<std::string> lines;
  auto old = eng::SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
  eng::LogMessageBox().show("bad thing function:f line:3", "Assert error");
  // Restored before the ASSERT: a failed ASSERT leaves the test at once, and the sink would still
  // refer to the destroyed vector.
  eng::SetLogSink(old);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Assert error"), std::string::npos);
  EXPECT_NE(lines[0].find("bad thing function:f line:3"), std::string::npos);
}

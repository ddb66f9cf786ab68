/*
 * Checks the engine's key and value settings in two forms, one kept in memory and one backed by a
 * text file. The file tests get an emptied folder from freshDir, build a FileSettings on a path in
 * it, and judge the result through a second object or the raw bytes, so they see what reached the
 * disk and not what the first object remembers. LogCapture swaps the engine's log sink for its own
 * lifetime, so it must be built before the settings whose messages a test counts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;

namespace {

// Leftovers of an earlier run are deleted at the start, so two tests must not share a name, or one
// would wipe the other's files.
fs::path freshDir(const std::string& name) {
  const fs::path p = fs::path(LW_TEST_BINARY_DIR) / "tmp" / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The sink holds a pointer to this object, so the object must stay where it was built until its
// destructor puts the old sink back. The lines member is declared before old and so exists before
// the sink can append to it.
struct LogCapture {
  LogCapture() : old(eng::SetLogSink([this](std::string_view l) { lines.emplace_back(l); })) {}
  ~LogCapture() { eng::SetLogSink(old); }
  std::vector<std::string> lines;
  eng::LogSink old;
};

}  // namespace

TEST(ServicesSettings, DefaultsUntilSetAndSeparateKeySpaces) {
  eng::MemorySettings s;
  EXPECT_EQ(s.getInt("music", 1), 1);
  EXPECT_EQ(s.getString("acount", ""), "");
  s.setInt("music", 0);
  s.setString("acount", "player1");
  EXPECT_EQ(s.getInt("music", 1), 0);
  EXPECT_EQ(s.getString("acount", "x"), "player1");
  // A string key is not an integer key.
  EXPECT_EQ(s.getInt("acount", 7), 7);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(s.flushCount(), 1);
}

TEST(ServicesSettings, ValuesSurviveARestart) {
  const fs::path dir = freshDir("settings_restart");
  const fs::path file = dir / "data" / "settings.txt";  // folder made on flush
  {
    eng::FileSettings s(file);
    s.setInt("music", 0);
    // The smallest 32-bit int, written as a difference because 2147483648 does not fit an int
    // literal.
    s.setInt("ServerID", -2147483647 - 1);
    // Tab, line feed and backslash have a meaning in the file format itself, so they come back
    // intact only if flush escapes them.
    s.setString("acount", "名字\twith\ttabs\nand\\lines\r");
    // A stored empty string must stay distinct from a missing key: below it reads back as "" and
    // not as the default "x".
    s.setString("empty", "");
    ASSERT_TRUE(s.flush());
  }
  EXPECT_FALSE(fs::exists(dir / "data" / "settings.txt.tmp"));
  eng::FileSettings again(file);
  EXPECT_EQ(again.getInt("music", 1), 0);
  EXPECT_EQ(again.getInt("ServerID", 0), -2147483647 - 1);
  EXPECT_EQ(again.getString("acount", ""), "名字\twith\ttabs\nand\\lines\r");
  EXPECT_EQ(again.getString("empty", "x"), "");
  EXPECT_EQ(again.getString("never", "d"), "d");
}

TEST(ServicesSettings, UnflushedValuesAreNotWritten) {
  const fs::path file = freshDir("settings_unflushed") / "settings.txt";
  {
    eng::FileSettings s(file);
    s.setInt("music", 0);
    ASSERT_TRUE(s.flush());
    // Set after the flush and then dropped with the object: reading 0 and not 5 shows that
    // destruction does not save.
    s.setInt("music", 5);
  }
  EXPECT_EQ(eng::FileSettings(file).getInt("music", 1), 0);
}

TEST(ServicesSettings, CorruptFilesGiveDefaultsAndALogLine) {
  const fs::path dir = freshDir("settings_corrupt");
  const std::vector<std::string> corrupt = {
      "",                                                // no header
      "garbage\n",                                       // wrong header
      "lastwords-settings 1\nint\tmusic\t0",             // cut short: no final line feed
      "lastwords-settings 1\nint\tmusic\tzero\n",        // not a number
      "lastwords-settings 1\nint\tmusic\t99999999999\n", // out of range
      "lastwords-settings 1\nflt\tmusic\t0\n",           // unknown type
      "lastwords-settings 1\nstr\tacount\tbad\\q\n",     // bad escape
      "lastwords-settings 1\nstr\tacount\n",             // missing field
      "lastwords-settings 1\nint\tmusic\t0\nstr\t\tx\n", // empty key
  };
  for (size_t i = 0; i < corrupt.size(); ++i) {
    const fs::path file = dir / ("s" + std::to_string(i));
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before FileSettings reads it.
    std::ofstream(file, std::ios::binary) << corrupt[i];
    LogCapture log;
    eng::FileSettings s(file);
    // The last case has a valid music line of 0 ahead of its bad line, yet the default 1 is
    // expected: one bad line rejects the whole file.
    EXPECT_EQ(s.getInt("music", 1), 1) << i;
    EXPECT_EQ(s.getString("acount", "d"), "d") << i;
    ASSERT_EQ(log.lines.size(), 1u) << i;
    EXPECT_NE(log.lines[0].find("corrupt"), std::string::npos);
  }
  // A missing file is no fault: defaults, no log.
  LogCapture log;
  eng::FileSettings missing(dir / "none");
  EXPECT_EQ(missing.getInt("music", 1), 1);
  EXPECT_TRUE(log.lines.empty());
}

TEST(ServicesSettings, FlushReplacesTheFileWhole) {
  const fs::path file = freshDir("settings_replace") / "settings.txt";
  std::ofstream(file, std::ios::binary) << "lastwords-settings 1\nint\tmusic\t1\nstr\told\tvery long old value\n";
  eng::FileSettings s(file);
  s.setInt("music", 2);
  ASSERT_TRUE(s.flush());
  // The key this test never touched keeps its value and its place.
  EXPECT_EQ(readFile(file), "lastwords-settings 1\nint\tmusic\t2\nstr\told\tvery long old value\n");
}

TEST(ServicesSettings, FlushIntoAnUnwritablePlaceFails) {
  const fs::path dir = freshDir("settings_unwritable");
  std::ofstream(dir / "file") << "x";
  LogCapture log;
  eng::FileSettings s(dir / "file" / "settings.txt");  // parent is a file
  s.setInt("music", 0);
  EXPECT_FALSE(s.flush());
  EXPECT_FALSE(log.lines.empty());
}

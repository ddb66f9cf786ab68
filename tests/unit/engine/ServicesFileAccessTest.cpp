/*
 * Exercises file lookup and reading, on disk and in memory. Code first resolves a relative name to
 * a full path and then reads that path; an empty path means the name was not found or was refused.
 * Reading reports failure as an empty result too, so the two steps can be chained without a check
 * between them. The disk cases build real folders that are deleted with their test, and log lines
 * are caught by a sink that is put back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FileAccess.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test under the build tree, removed afterwards.
class TempDir {
 public:
  // Deleting first clears what an interrupted run may have left behind. Names must differ between
  // folders that are alive together, or one would wipe the other.
  explicit TempDir(const std::string& name) : path_(fs::path(LW_TEST_BINARY_DIR) / "tmp" / name) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  void write(const fs::path& rel, const std::string& bytes) const {
    fs::create_directories((path_ / rel).parent_path());
    // Binary mode keeps line ends as given. The stream is a temporary, so the file is closed and
    // complete when the statement ends.
    std::ofstream(path_ / rel, std::ios::binary) << bytes;
  }

 private:
  fs::path path_;
};

struct LogCapture {
  // The sink captures this object, so the previous one must be restored before the object goes.
  // The vector is declared ahead of old and therefore exists before the sink is installed.
  LogCapture() : old(eng::SetLogSink([this](std::string_view l) { lines.emplace_back(l); })) {}
  ~LogCapture() { eng::SetLogSink(old); }
  std::vector<std::string> lines;
  eng::LogSink old;
};

}  // namespace

TEST(ServicesFileAccess, FirstFolderOfTheSearchPathWins) {
  TempDir a("fa_first_a"), b("fa_first_b");
  a.write("only_a.dat", "A");
  b.write("both.dat", "from b");
  a.write("both.dat", "from a");
  b.write("sub/deep.xml", "<x/>");
  eng::DiskFileAccess files({a.path(), b.path()});

  // The file is in both folders, so the order given to the constructor decides, not the order of
  // writing.
  EXPECT_EQ(files.fullPath("both.dat"), (a.path() / "both.dat").string());
  EXPECT_EQ(files.fullPath("only_a.dat"), (a.path() / "only_a.dat").string());
  EXPECT_EQ(files.fullPath("sub/deep.xml"), (b.path() / "sub/deep.xml").string());
  EXPECT_EQ(files.fullPath("missing.dat"), "");
  // A folder is not a file.
  EXPECT_EQ(files.fullPath("sub"), "");
}

TEST(ServicesFileAccess, NamesThatLeaveTheirFolderAreRefusedAndLogged) {
  TempDir root("fa_escape");
  root.write("inner/ok.dat", "ok");
  // The target really exists, so an empty path for these names comes from the refusal and not from
  // a failed search.
  root.write("secret.txt", "no");
  eng::DiskFileAccess files({root.path() / "inner"});
  const std::vector<std::string> bad = {"../secret.txt", "a/../../secret.txt", "..", "/etc/passwd",
                                        (root.path() / "secret.txt").string(), "..\\secret.txt", ""};
  for (const auto& name : bad) {
    // A new capture for each name, so the count of one line belongs to that name alone.
    LogCapture log;
    EXPECT_EQ(files.fullPath(name), "") << name;
    if (!name.empty()) {
      EXPECT_EQ(log.lines.size(), 1u) << name;
    }
  }
  EXPECT_NE(files.fullPath("ok.dat"), "");
  // Dots that are not a ".." component are plain names.
  root.write("inner/a..b", "x");
  EXPECT_NE(files.fullPath("a..b"), "");
}

TEST(ServicesFileAccess, ReadsWholeFilesInBinary) {
  TempDir root("fa_read");
  // The explicit length is needed because the data starts with a zero byte, where a plain C string
  // would end.
  const std::string bytes("\x00\x01\r\n\xff tail", 9);
  root.write("bin.dat", bytes);
  root.write("empty.dat", "");
  eng::DiskFileAccess files({root.path()});

  const eng::Bytes got = files.readBinary(files.fullPath("bin.dat"));
  EXPECT_EQ(std::string(got.begin(), got.end()), bytes);
  // An empty file, a missing one, an empty path and a folder all give the same empty result, so
  // callers cannot tell them apart from it.
  EXPECT_TRUE(files.readBinary(files.fullPath("empty.dat")).empty());
  EXPECT_TRUE(files.readBinary((root.path() / "missing.dat").string()).empty());
  EXPECT_TRUE(files.readBinary("").empty());
  EXPECT_TRUE(files.readBinary(root.path().string()).empty());  // a folder
}

TEST(ServicesFileAccess, MemoryFilesBehaveLikeDiskFiles) {
  eng::MemoryFileAccess files;
  files.add("a.dat", std::string_view("abc"));
  files.add("sub/b.xml", eng::Bytes{1, 2});
  files.add("empty.dat", eng::Bytes{});

  EXPECT_EQ(files.fullPath("a.dat"), "mem:/a.dat");
  EXPECT_EQ(files.fullPath("missing"), "");
  EXPECT_EQ(files.fullPath("../a.dat"), "");
  EXPECT_EQ(files.readBinary(files.fullPath("a.dat")), (eng::Bytes{'a', 'b', 'c'}));
  // Reading takes the bare name as well as the mem:/ path that fullPath returns.
  EXPECT_EQ(files.readBinary("sub/b.xml"), (eng::Bytes{1, 2}));
  EXPECT_TRUE(files.readBinary("mem:/empty.dat").empty());
  files.remove("a.dat");
  EXPECT_TRUE(files.readBinary("mem:/a.dat").empty());
}

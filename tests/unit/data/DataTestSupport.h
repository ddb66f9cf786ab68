#pragma once
// Shared by the data tests: the fixture folder as the asset search path, and
// a log capture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Services.h"

namespace datatest {

inline std::filesystem::path FixtureDir() { return std::filesystem::path(LW_TEST_FIXTURE_DIR) / "data"; }
inline std::filesystem::path AssetDir() { return std::filesystem::path(LW_TEST_ASSET_DIR); }

// Full path of a fixture file (which need not exist).
inline std::string Fixture(const std::string& name) { return (FixtureDir() / name).string(); }

class LogCapture {
 public:
  LogCapture() : old_(eng::SetLogSink([this](std::string_view l) { lines.emplace_back(l); })) {}
  ~LogCapture() { eng::SetLogSink(old_); }
  bool Contains(const std::string& part) const {
    for (const auto& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;

 private:
  eng::LogSink old_;
};

// Packaged names resolve to files in `folder`; everything restored afterwards.
class WithAssets : public ::testing::Test {
 protected:
  void UseFolder(const std::filesystem::path& folder) {
    eng::Services::setFiles(std::make_shared<eng::DiskFileAccess>(std::vector<std::filesystem::path>{folder}));
  }
  void UseMemory(std::shared_ptr<eng::MemoryFileAccess> files) { eng::Services::setFiles(std::move(files)); }
  void SetUp() override { UseFolder(FixtureDir()); }

  eng::ScopedServices m_Scope;
};

}  // namespace datatest

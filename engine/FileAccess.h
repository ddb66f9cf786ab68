#pragma once
// Access to packaged files: a packaged name is looked up over a search path
// of asset folders, and a file is read whole, in binary.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

using Bytes = std::vector<unsigned char>;

class FileAccess {
 public:
  virtual ~FileAccess() = default;

  // Full path of a packaged name: the first folder of the search path that
  // holds it. Empty when no folder has it, or when the name is absolute or
  // has a ".." component (a packaged name never leaves its folder).
  virtual std::string fullPath(std::string_view name) const = 0;

  // The whole file at a full path; empty for a missing, unreadable or empty file.
  virtual Bytes readBinary(std::string_view fullPath) const = 0;
};

// True when `name` is relative and stays inside the folder it is joined to.
// Logs the refusal otherwise.
bool isSafePackagedName(std::string_view name);

// Files on disk under a list of asset folders, searched in order.
class DiskFileAccess final : public FileAccess {
 public:
  explicit DiskFileAccess(std::vector<std::filesystem::path> searchPath = {});

  void setSearchPath(std::vector<std::filesystem::path> folders) { folders_ = std::move(folders); }
  void addSearchFolder(std::filesystem::path folder) { folders_.push_back(std::move(folder)); }
  const std::vector<std::filesystem::path>& searchPath() const { return folders_; }

  std::string fullPath(std::string_view name) const override;
  Bytes readBinary(std::string_view fullPath) const override;

 private:
  std::vector<std::filesystem::path> folders_;
};

// Files held in memory, for tests. A name added as "a.dat" has the full path
// "mem:/a.dat"; readBinary also accepts a bare name.
class MemoryFileAccess final : public FileAccess {
 public:
  static constexpr std::string_view kRoot = "mem:/";

  void add(std::string name, Bytes bytes);
  void add(std::string name, std::string_view text);
  void remove(const std::string& name) { files_.erase(name); }

  std::string fullPath(std::string_view name) const override;
  Bytes readBinary(std::string_view fullPath) const override;

 private:
  std::map<std::string, Bytes, std::less<>> files_;
};

}  // namespace eng

#pragma once
// User settings: integers and strings by key, kept across runs.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace eng {

class Settings {
 public:
  virtual ~Settings() = default;

  virtual int getInt(std::string_view key, int fallback) const = 0;
  virtual void setInt(std::string_view key, int value) = 0;
  virtual std::string getString(std::string_view key, std::string_view fallback) const = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;
  // Makes the values set so far durable; false when that failed.
  virtual bool flush() = 0;
};

// The values themselves, shared by both implementations. Integers and strings
// live in separate key spaces: an integer read of a string key gives the default.
class SettingsValues : public Settings {
 public:
  int getInt(std::string_view key, int fallback) const override;
  void setInt(std::string_view key, int value) override;
  std::string getString(std::string_view key, std::string_view fallback) const override;
  void setString(std::string_view key, std::string_view value) override;

 protected:
  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, std::string, std::less<>> strings_;
};

// Kept in memory only, for tests; flush counts the calls.
class MemorySettings final : public SettingsValues {
 public:
  bool flush() override {
    ++flushes_;
    return true;
  }
  int flushCount() const { return flushes_; }

 private:
  int flushes_ = 0;
};

// Kept in a text file (format in docs/services.md). The file is read once at
// construction; a missing file gives defaults, a corrupt one gives defaults and
// a log line. flush writes a temporary file beside it and renames it over, so
// a crash mid-write leaves the previous file intact.
class FileSettings final : public SettingsValues {
 public:
  explicit FileSettings(std::filesystem::path file);

  bool flush() override;
  const std::filesystem::path& file() const { return file_; }

  // The file's text for a set of values, and back; parse returns false for
  // anything malformed and then leaves both maps empty.
  static std::string serialize(const std::map<std::string, int, std::less<>>& ints,
                               const std::map<std::string, std::string, std::less<>>& strings);
  static bool parse(std::string_view text, std::map<std::string, int, std::less<>>& ints,
                    std::map<std::string, std::string, std::less<>>& strings);

 private:
  void load();

  std::filesystem::path file_;
};

}  // namespace eng

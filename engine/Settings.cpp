/*
 * Stores settings in two maps and saves them as tab-separated text, one entry per line after a
 * header. FileSettings fills the maps once, in its constructor, through load and parse; after that
 * the getters and setters touch memory alone, and changes reach the disk when flush is called. The
 * writing and reading sides mirror each other, down to escape and unescape, so a change to the
 * format must be made in both.
 */
#include "engine/Settings.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "engine/Log.h"

namespace eng {
namespace {

// The first line of a file must equal this exactly; changing it makes existing files count as
// corrupt.
constexpr std::string_view kHeader = "lastwords-settings 1";

// Tabs, line ends and backslashes inside keys and values are escaped so each
// entry stays on one line with exactly three tab-separated fields.
std::string escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// Returns false for an unknown escape or a lone backslash at the end; out may then hold a partial
// result.
bool unescape(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return false;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

// For "int", tab, "volume", tab, "7" the tabs are at 3 and 10, so the key is the 6 characters from
// 4. A key seen twice keeps the later value.
bool parseLine(std::string_view line, std::map<std::string, int, std::less<>>& ints,
               std::map<std::string, std::string, std::less<>>& strings) {
  const size_t t1 = line.find('\t');
  if (t1 == std::string_view::npos) return false;
  const size_t t2 = line.find('\t', t1 + 1);
  if (t2 == std::string_view::npos || line.find('\t', t2 + 1) != std::string_view::npos) return false;
  const std::string_view type = line.substr(0, t1);
  std::string key, value;
  if (!unescape(line.substr(t1 + 1, t2 - t1 - 1), key) || key.empty()) return false;
  if (!unescape(line.substr(t2 + 1), value)) return false;
  if (type == "int") {
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole value must be a number in int range: "12x" stops before the end and an overflow
    // sets ec, and both fail.
    if (ec != std::errc() || end != value.data() + value.size() || value.empty()) return false;
    ints[key] = n;
    return true;
  }
  if (type == "str") {
    strings[key] = value;
    return true;
  }
  return false;
}

}  // namespace

int SettingsValues::getInt(std::string_view key, int fallback) const {
  const auto it = ints_.find(key);
  return it == ints_.end() ? fallback : it->second;
}

void SettingsValues::setInt(std::string_view key, int value) { ints_[std::string(key)] = value; }

std::string SettingsValues::getString(std::string_view key, std::string_view fallback) const {
  const auto it = strings_.find(key);
  return it == strings_.end() ? std::string(fallback) : it->second;
}

void SettingsValues::setString(std::string_view key, std::string_view value) {
  strings_[std::string(key)] = std::string(value);
}

FileSettings::FileSettings(std::filesystem::path file) : file_(std::move(file)) { load(); }

// The maps iterate in key order, so equal values give identical text.
std::string FileSettings::serialize(const std::map<std::string, int, std::less<>>& ints,
                                    const std::map<std::string, std::string, std::less<>>& strings) {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [key, value] : ints) out += "int\t" + escape(key) + "\t" + std::to_string(value) + "\n";
  for (const auto& [key, value] : strings) out += "str\t" + escape(key) + "\t" + escape(value) + "\n";
  return out;
}

bool FileSettings::parse(std::string_view text, std::map<std::string, int, std::less<>>& ints,
                         std::map<std::string, std::string, std::less<>>& strings) {
  ints.clear();
  strings.clear();
  bool first = true;
  bool ok = true;
  while (!text.empty() && ok) {
    const size_t end = text.find('\n');
    // Every line, the last included, ends with a line feed: a missing one
    // means the file was cut short.
    if (end == std::string_view::npos) {
      ok = false;
      break;
    }
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (first) {
      ok = line == kHeader;
      first = false;
    } else {
      ok = parseLine(line, ints, strings);
    }
  }
  if (first) ok = false;  // no header at all
  // One bad line discards everything, including entries already read, so the caller gets all or
  // nothing.
  if (!ok) {
    ints.clear();
    strings.clear();
  }
  return ok;
}

void FileSettings::load() {
  std::error_code ec;
  // An error from exists counts as a missing file too: defaults, and no log line.
  if (!std::filesystem::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (!in || !parse(buffer.str(), ints_, strings_)) {
    Log("settings: \"%s\" is unreadable or corrupt, using defaults", file_.string().c_str());
  }
}

bool FileSettings::flush() {
  const std::string text = serialize(ints_, strings_);
  std::filesystem::path temp = file_;
  temp += ".tmp";
  std::error_code ec;
  // The error code is not looked at here; without the directory the fopen below fails and is
  // reported.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) {
    Log("settings: cannot write \"%s\"", temp.string().c_str());
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // The call stands left of && so that it runs even after an earlier failure; fclose below must
  // run in every case to free the handle.
  ok = std::fflush(out) == 0 && ok;
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  ok = ::fsync(fileno(out)) == 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  if (ok) {
    std::filesystem::rename(temp, file_, ec);
    ok = !ec;
  }
  if (!ok) {
    std::filesystem::remove(temp, ec);
    Log("settings: cannot save \"%s\"", file_.string().c_str());
  }
  return ok;
}

}  // namespace eng

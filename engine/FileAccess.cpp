/*
 * Resolves packaged names to full paths and reads whole files, either from disk folders or from a
 * map in memory. Both variants pass a name through the same check first, so a refused name and a
 * missing file both come back as an empty path. The expected order is fullPath, then readBinary
 * with its result; an empty path simply reads as no bytes.
 */
#include "engine/FileAccess.h"

#include <array>
#include <fstream>
#include <system_error>

#include "engine/Log.h"

namespace eng {

bool isSafePackagedName(std::string_view name) {
  if (name.empty()) return false;
  const std::filesystem::path p{std::string(name)};
  // The first character is tested as well because path rules differ by host: on Windows "/a" has
  // no drive and is not absolute, and on POSIX a backslash is an ordinary character.
  if (p.is_absolute() || p.has_root_path() || name.front() == '/' || name.front() == '\\') {
    Log("file access: refused absolute name \"%.*s\"", static_cast<int>(name.size()), name.data());
    return false;
  }
  // Compared component by component, so "a..b" passes while "a/../b" is refused.
  for (const auto& part : p) {
    if (part == "..") {
      Log("file access: refused name leaving its folder \"%.*s\"", static_cast<int>(name.size()), name.data());
      return false;
    }
  }
  // Backslashes are separators on some hosts: treat "..\\" the same way.
  if (name.find("..\\") != std::string_view::npos || name.find("\\..") != std::string_view::npos) {
    Log("file access: refused name leaving its folder \"%.*s\"", static_cast<int>(name.size()), name.data());
    return false;
  }
  return true;
}

DiskFileAccess::DiskFileAccess(std::vector<std::filesystem::path> searchPath) : folders_(std::move(searchPath)) {}

std::string DiskFileAccess::fullPath(std::string_view name) const {
  if (!isSafePackagedName(name)) return {};
  for (const auto& folder : folders_) {
    const std::filesystem::path candidate = folder / std::filesystem::path(std::string(name));
    // With an error_code, a missing or unreachable candidate counts as false instead of throwing,
    // and the search moves on to the next folder.
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
  }
  return {};
}

Bytes DiskFileAccess::readBinary(std::string_view fullPath) const {
  if (fullPath.empty()) return {};
  const std::filesystem::path path{std::string(fullPath)};
  std::error_code ec;
  // Folders open fine on some systems and report nonsense sizes.
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  // Read to the end rather than trust a size taken beforehand.
  Bytes bytes;
  std::array<char, 64 * 1024> chunk{};
  while (in) {
    in.read(chunk.data(), chunk.size());
    // The last read usually comes up short and ends the loop, so gcount decides how much of the
    // chunk is valid. A file of 70000 bytes arrives as 65536 and then 4464.
    bytes.insert(bytes.end(), chunk.data(), chunk.data() + in.gcount());
  }
  return bytes;
}

void MemoryFileAccess::add(std::string name, Bytes bytes) { files_[std::move(name)] = std::move(bytes); }

void MemoryFileAccess::add(std::string name, std::string_view text) {
  add(std::move(name), Bytes(text.begin(), text.end()));
}

std::string MemoryFileAccess::fullPath(std::string_view name) const {
  if (!isSafePackagedName(name)) return {};
  // The map's transparent comparator lets a string_view be looked up without building a string.
  if (files_.find(name) == files_.end()) return {};
  return std::string(kRoot) + std::string(name);
}

Bytes MemoryFileAccess::readBinary(std::string_view fullPath) const {
  if (fullPath.starts_with(kRoot)) fullPath.remove_prefix(kRoot.size());
  const auto it = files_.find(fullPath);
  return it == files_.end() ? Bytes{} : it->second;
}

}  // namespace eng

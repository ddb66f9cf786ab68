/*
 * Derives a stable identifier by hashing a machine name and a user name together. localDeviceId
 * gathers the two, each from a chain of fallbacks, and deriveDeviceId turns them into text. A
 * change to the sources, their order or the hash input gives existing users a different
 * identifier.
 */
#include "desktop/DeviceId.h"

#include <pwd.h>
#include <sodium.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>

namespace desk {
namespace {

// Not a secret: it only separates this application's identifiers from any
// other program hashing the same machine id.
constexpr std::string_view kAppKey = "lastwords device identifier v1";

// A file that cannot be opened gives the same empty string as a blank one, so the caller moves on
// to its next source.
std::string firstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

std::string machineId() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string id = firstLine(path);
    if (!id.empty()) return id;
  }
  std::array<char, 256> host{};
  // The last byte is held back and stays zero, as gethostname may leave a cut name unterminated.
  if (gethostname(host.data(), host.size() - 1) == 0) return host.data();
  return "unknown-machine";
}

std::string userName() {
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return pw->pw_name;
  if (const char* user = std::getenv("USER"); user && *user) return user;
  return std::to_string(getuid());
}

}  // namespace

std::string deriveDeviceId(std::string_view machine, std::string_view user) {
  // Only a negative result is a failure; 1 means already initialised.
  if (sodium_init() < 0) return {};
  // Length-prefixed parts, so ("ab", "c") and ("a", "bc") differ.
  std::string input = std::to_string(machine.size()) + ":" + std::string(machine) + std::to_string(user.size()) +
                      ":" + std::string(user);
  // For ("ab", "c") the input is 2:ab1:c.
  std::array<unsigned char, 16> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                     reinterpret_cast<const unsigned char*>(kAppKey.data()), kAppKey.size());
  // Two digits per byte, plus the terminator sodium_bin2hex writes.
  std::array<char, hash.size() * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
  return std::string(hex.data(), hash.size() * 2);
}

std::string localDeviceId() { return deriveDeviceId(machineId(), userName()); }

}  // namespace desk

#pragma once
// Password hashing (argon2id, salted, libsodium's string form) and keyed
// hashing of device identifiers, so neither is ever stored in clear.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace srv {

// Room for a stored hash string and its terminating NUL.
constexpr std::size_t kHashTextBytes = 128;

class PasswordHasher {
 public:
  PasswordHasher(unsigned long long opsLimit, std::size_t memLimit);
  // Empty on failure (out of memory).
  std::string hash(std::string_view password) const;
  bool verify(std::string_view stored, std::string_view password) const;
  // The same without allocating: `out` gets the NUL-terminated string; false on failure.
  bool hashInto(std::span<char, kHashTextBytes> out, std::string_view password) const;

 private:
  unsigned long long opsLimit_;
  std::size_t memLimit_;
};

using DeviceHash = std::array<uint8_t, 32>;
DeviceHash HashDeviceId(std::span<const uint8_t, 32> salt, std::string_view deviceId);

// Must run once before any other libsodium call; false when libsodium cannot start.
bool InitCrypto();

// 64 bits from the system's secure random source (InitCrypto first).
uint64_t RandomU64();

}  // namespace srv

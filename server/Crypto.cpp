/*
 * Wraps libsodium for password hashing, random numbers and keyed device hashes. hash() and
 * hashInto() make a self-describing string that verify() later checks a password against; the only
 * state kept is the two cost limits.
 */
#include "server/Crypto.h"

#include <sodium.h>

#include <algorithm>

namespace srv {
namespace {
// An empty view may carry a null pointer, which libsodium does not accept.
const char* Bytes(std::string_view text) { return text.empty() ? "" : text.data(); }
}  // namespace

bool InitCrypto() { return sodium_init() >= 0; }

uint64_t RandomU64() {
  uint64_t v = 0;
  randombytes_buf(&v, sizeof v);
  return v;
}

PasswordHasher::PasswordHasher(unsigned long long opsLimit, std::size_t memLimit)
    : opsLimit_(opsLimit), memLimit_(memLimit) {}

static_assert(kHashTextBytes == crypto_pwhash_STRBYTES);

std::string PasswordHasher::hash(std::string_view password) const {
  std::array<char, kHashTextBytes> out{};
  if (!hashInto(out, password)) return {};
  return out.data();
}

// libsodium draws a fresh salt on each call, so one password gives different strings; salt and
// limits are stored in the string, which is why verify() passes neither.
bool PasswordHasher::hashInto(std::span<char, kHashTextBytes> out, std::string_view password) const {
  return crypto_pwhash_str(out.data(), Bytes(password), password.size(), opsLimit_, memLimit_) == 0;
}

bool PasswordHasher::verify(std::string_view stored, std::string_view password) const {
  // Copied to a terminated buffer on the stack: this runs where nothing may allocate.
  std::array<char, kHashTextBytes> text{};
  // A 127-byte string still leaves room for its NUL in the zero-filled buffer; 128 bytes would
  // not.
  if (stored.empty() || stored.size() >= text.size()) return false;
  std::copy(stored.begin(), stored.end(), text.begin());
  return crypto_pwhash_str_verify(text.data(), Bytes(password), password.size()) == 0;
}

DeviceHash HashDeviceId(std::span<const uint8_t, 32> salt, std::string_view deviceId) {
  DeviceHash out{};
  crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(Bytes(deviceId)),
                     deviceId.size(), salt.data(), salt.size());
  return out;
}

}  // namespace srv

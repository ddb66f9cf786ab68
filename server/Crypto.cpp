#include "server/Crypto.h"

#include <sodium.h>

namespace srv {
namespace {
// An empty view may carry a null pointer, which libsodium does not accept.
const char* Bytes(std::string_view text) { return text.empty() ? "" : text.data(); }
}  // namespace

bool InitCrypto() { return sodium_init() >= 0; }

PasswordHasher::PasswordHasher(unsigned long long opsLimit, std::size_t memLimit)
    : opsLimit_(opsLimit), memLimit_(memLimit) {}

std::string PasswordHasher::hash(std::string_view password) const {
  char out[crypto_pwhash_STRBYTES] = {};
  if (crypto_pwhash_str(out, Bytes(password), password.size(), opsLimit_, memLimit_) != 0) return {};
  return out;
}

bool PasswordHasher::verify(const std::string& stored, std::string_view password) const {
  if (stored.empty() || stored.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(stored.c_str(), Bytes(password), password.size()) == 0;
}

DeviceHash HashDeviceId(std::span<const uint8_t, 32> salt, std::string_view deviceId) {
  DeviceHash out{};
  crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(Bytes(deviceId)),
                     deviceId.size(), salt.data(), salt.size());
  return out;
}

}  // namespace srv

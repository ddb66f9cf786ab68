/*
 * Holds secrets in a map in memory that goes with the object; set() replaces an earlier value, and
 * erase() of an unknown key still returns true.
 */
#include "engine/Credentials.h"

namespace eng {

std::string MemoryCredentialStore::get(std::string_view key) const {
  const auto it = secrets_.find(key);
  return it == secrets_.end() ? std::string() : it->second;
}

bool MemoryCredentialStore::set(std::string_view key, std::string_view secret) {
  secrets_[std::string(key)] = std::string(secret);
  return true;
}

bool MemoryCredentialStore::erase(std::string_view key) {
  const auto it = secrets_.find(key);
  if (it != secrets_.end()) secrets_.erase(it);
  return true;
}

}  // namespace eng

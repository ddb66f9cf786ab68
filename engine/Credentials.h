#pragma once
// Protected storage for secrets (the account password). A secret is never
// written in clear text: the desktop host's store is the system keyring
// (desktop/KeyringCredentialStore), and without one nothing is stored at all.
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // The secret stored under `key`, empty when there is none.
  virtual std::string get(std::string_view key) const = 0;
  // False when the secret could not be stored.
  virtual bool set(std::string_view key, std::string_view secret) = 0;
  // True when nothing is stored under `key` afterwards.
  virtual bool erase(std::string_view key) = 0;
};

class MemoryCredentialStore final : public CredentialStore {
 public:
  std::string get(std::string_view key) const override;
  bool set(std::string_view key, std::string_view secret) override;
  bool erase(std::string_view key) override;

 private:
  std::map<std::string, std::string, std::less<>> secrets_;
};

}  // namespace eng

#pragma once
#include <string>
#include <string_view>

#include "engine/Credentials.h"

namespace desk {

// The desktop system keyring (Secret Service, through libsecret), entries
// labelled by application and key. When no keyring service answers, or the
// build has no libsecret, get gives "", set stores nothing and returns false,
// and each refusal logs one line that names the key, never the secret.
class KeyringCredentialStore final : public eng::CredentialStore {
 public:
  explicit KeyringCredentialStore(std::string application = "lastwords");

  // Whether a keyring service answered; asked once, on first use.
  bool available() const;

  std::string get(std::string_view key) const override;
  bool set(std::string_view key, std::string_view secret) override;
  bool erase(std::string_view key) override;

 private:
  std::string application_;
  mutable int available_ = -1;  // unknown until first asked
};

}  // namespace desk

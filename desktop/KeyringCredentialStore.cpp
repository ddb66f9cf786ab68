/*
 * Reads, stores and erases secrets through libsecret's blocking calls when LW_HAVE_LIBSECRET is
 * defined; otherwise the same methods compile to fixed answers. get, set and erase first ask
 * available(), which probes the service once and keeps the result for the life of the object. An
 * entry is found by its application and key attributes, so the three calls must pass the same pair
 * and schema.
 */
#include "desktop/KeyringCredentialStore.h"

#include <cstdlib>

#include "engine/Log.h"

#ifdef LW_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace desk {

#ifdef LW_HAVE_LIBSECRET
namespace {

// The attribute list ends at the null name. The two names must match those passed to the lookup,
// store and clear calls.
const SecretSchema* schema() {
  static const SecretSchema s = {
      "org.lastwords.Credential",
      SECRET_SCHEMA_NONE,
      {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

// Without a session bus libsecret would try to autolaunch one (which needs
// X11); that is never a keyring, so skip it and answer "none" at once.
bool sessionBusKnown() {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return bus && *bus;
}

// Takes ownership of `error` and frees it; null is allowed and gives the fallback text. The key is
// a view with no promised terminator, so it is printed with an explicit length.
void logError(const char* what, std::string_view key, GError* error) {
  eng::Log("credentials: could not %s \"%.*s\" in the keyring: %s", what, static_cast<int>(key.size()), key.data(),
      error ? error->message : "no keyring service");
  if (error) g_error_free(error);
}

}  // namespace
#endif

KeyringCredentialStore::KeyringCredentialStore(std::string application) : application_(std::move(application)) {}

bool KeyringCredentialStore::available() const {
  // -1 is not asked yet, 0 is no, 1 is yes. A keyring that starts after the first call goes
  // unnoticed by this object.
  if (available_ >= 0) return available_ == 1;
#ifdef LW_HAVE_LIBSECRET
  // Set before the probe, so each way it can fail already leaves a final answer.
  available_ = 0;
  if (sessionBusKnown()) {
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (service) {
      available_ = 1;
      g_object_unref(service);
    }
    if (error) g_error_free(error);
  }
#else
  available_ = 0;
#endif
  if (available_ == 0) eng::Log("credentials: no system keyring answers; secrets will not be stored");
  return available_ == 1;
}

std::string KeyringCredentialStore::get([[maybe_unused]] std::string_view key) const {
  if (!available()) return {};
#ifdef LW_HAVE_LIBSECRET
  // The C call needs a terminated string, which a view does not promise; hence the copy.
  const std::string k(key);
  GError* error = nullptr;
  gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "application", application_.c_str(), "key",
                                              k.c_str(), nullptr);
  if (error) {
    logError("read", key, error);
    return {};
  }
  // Null without an error means no such entry, which the caller sees as "" just like a failed
  // read.
  if (!secret) return {};
  std::string out(secret);
  secret_password_free(secret);
  return out;
#else
  return {};
#endif
}

bool KeyringCredentialStore::set(std::string_view key, [[maybe_unused]] std::string_view secret) {
  if (!available()) {
    eng::Log("credentials: \"%.*s\" not stored (no keyring)", static_cast<int>(key.size()), key.data());
    return false;
  }
#ifdef LW_HAVE_LIBSECRET
  const std::string k(key);
  const std::string s(secret);
  const std::string label = application_ + " " + k;
  GError* error = nullptr;
  const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), s.c_str(),
                                                 nullptr, &error, "application", application_.c_str(), "key",
                                                 k.c_str(), nullptr);
  if (!ok || error) {
    logError("store", key, error);
    return false;
  }
  return true;
#else
  (void)secret;
  return false;
#endif
}

bool KeyringCredentialStore::erase([[maybe_unused]] std::string_view key) {
  if (!available()) return true;  // nothing was ever stored
#ifdef LW_HAVE_LIBSECRET
  const std::string k(key);
  GError* error = nullptr;
  secret_password_clear_sync(schema(), nullptr, &error, "application", application_.c_str(), "key", k.c_str(),
                             nullptr);
  // Only an error counts as failure. The call's own result, which is false when nothing matched,
  // is ignored, so erasing an absent key succeeds.
  if (error) {
    logError("erase", key, error);
    return false;
  }
  return true;
#else
  return true;
#endif
}

}  // namespace desk

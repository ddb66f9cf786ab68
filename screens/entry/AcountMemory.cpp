/*
 * Keeps the account name in the settings and the password in the credential store, and reads them
 * back as a pair.
 */
#include "screens/entry/AcountMemory.h"

#include "engine/Log.h"
#include "engine/Services.h"

AcountMemory AcountMemory::Recall() {
  AcountMemory memory;
  memory.m_strAcount = eng::Services::settings().getString(kAcountKey, "");
  memory.m_strPass = eng::Services::credentials().get(kPassKey);
  return memory;
}

bool AcountMemory::Remember(std::string_view acount, std::string_view pass) {
  eng::Services::settings().setString(kAcountKey, acount);
  const bool stored = eng::Services::credentials().set(kPassKey, pass);
  if (!stored) {
    // Never leave an older account's password to be offered with this name.
    eng::Services::credentials().erase(kPassKey);
    eng::Log("AcountMemory: the password is not remembered (no protected storage)");
  }
  // Flushed even when the password was refused, so the new account name is still written out.
  eng::Services::settings().flush();
  return stored;
}

#pragma once
// The account and password of the last successful registration, kept
// between runs: the account name as the user setting "acount", the password
// only in the platform's protected credential storage (entry "pass"),
// never in the settings file.
#include <string>
#include <string_view>

struct AcountMemory {
  static constexpr const char* kAcountKey = "acount";
  static constexpr const char* kPassKey = "pass";

  // Both remembered values; empty texts when none.
  static AcountMemory Recall();
  // Stores both and flushes the settings. False when the protected store
  // refused the password (the account name is kept in any case).
  static bool Remember(std::string_view acount, std::string_view pass);

  std::string m_strAcount;
  std::string m_strPass;
};

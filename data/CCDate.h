#pragma once
// A date (decimal yyyymmdd) and a time of day (decimal hhmmss) with their
// display forms. Never reads the clock: the owner writes the two numbers.
#include <cstdint>

class CCDate {
 public:
  CCDate();

  int GetDate() const { return m_nDate; }
  int GetTime() const { return m_nTime; }
  // "%d-%02d-%02d" of year, month, day.
  const char* GetStrDate();
  // "%02d:%02d:%02d" of hours, minutes, seconds.
  const char* GetStrTime();

  int32_t m_nDate;
  int32_t m_nTime;
  char m_szDate[32];
  char m_szTime[32];
};

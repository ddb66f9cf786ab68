#include "data/CCDate.h"

#include <cstdio>
#include <cstring>

CCDate::CCDate() : m_nDate(0), m_nTime(0) {
  std::memset(m_szDate, 0, sizeof m_szDate);
  std::memset(m_szTime, 0, sizeof m_szTime);
}

const char* CCDate::GetStrDate() {
  std::memset(m_szDate, 0, sizeof m_szDate);
  std::snprintf(m_szDate, sizeof m_szDate, "%d-%02d-%02d", m_nDate / 10000, m_nDate % 10000 / 100, m_nDate % 100);
  return m_szDate;
}

const char* CCDate::GetStrTime() {
  std::memset(m_szTime, 0, sizeof m_szTime);
  std::snprintf(m_szTime, sizeof m_szTime, "%02d:%02d:%02d", m_nTime / 10000, m_nTime % 10000 / 100, m_nTime % 100);
  return m_szTime;
}

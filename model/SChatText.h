#pragma once
// One line of the chat and event log.
#include <cstdint>
#include <cstring>

struct SChatText {
  int32_t m_nType;  // channel; -1: empty line
  int32_t m_nKind;  // colours the line
  char m_szText[128];
  SChatText() { Clear(); }
  void Clear() {
    m_nType = -1;
    m_nKind = -1;
    std::memset(m_szText, 0, sizeof m_szText);
  }
};

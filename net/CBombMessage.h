#pragma once
// One protocol message: a body plus address fields that this client leaves
// empty (-1 for numbers).
#include <array>
#include <cstdint>

#include "net/CByteData.h"

class CBombMessage {
 public:
  explicit CBombMessage(unsigned long fromId = static_cast<unsigned long>(-1));
  CBombMessage(const CBombMessage&) = default;

  void Clear();
  // Appends the source body to this one (callers clear first).
  CBombMessage& operator=(const CBombMessage& src);

  const char* GetIP() const { return m_szIP.data(); }
  int GetPort() const { return m_nPort; }
  uint32_t GetFromID() const { return m_dwFromID; }
  void SetFromID(unsigned long id) { m_dwFromID = static_cast<uint32_t>(id); }

  CByteData m_ByteData;

 private:
  std::array<char, 20> m_szIP{};
  int m_nPort = -1;
  uint32_t m_dwFromID = UINT32_MAX;
};

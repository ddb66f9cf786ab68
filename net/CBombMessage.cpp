/*
 * Resets, stamps and assigns messages; assignment replaces the address fields but adds the source
 * body after the one already held.
 */
#include "net/CBombMessage.h"

CBombMessage::CBombMessage(unsigned long fromId) {
  Clear();
  SetFromID(fromId);
}

void CBombMessage::Clear() {
  m_szIP.fill(0);
  m_nPort = -1;
  m_dwFromID = UINT32_MAX;
  m_ByteData.ClearData();
}

CBombMessage& CBombMessage::operator=(const CBombMessage& src) {
  // Without this test, self-assignment would append the body to itself.
  if (this == &src) return *this;
  m_szIP = src.m_szIP;
  m_nPort = src.m_nPort;
  m_dwFromID = src.m_dwFromID;
  m_ByteData.Add(src.m_ByteData.GetData(), src.m_ByteData.GetSize());
  return *this;
}

/*
 * Keeps a message body in an array inside the object, so copying the object copies its bytes.
 * Fields carry no type or length marks, so a receiver must read them in the order and widths in
 * which they were appended. The size marks the end of the written bytes and the position the next
 * one to read.
 */
#include "net/CByteData.h"

#include "net/ByteCursor.h"

void CByteData::ClearData() {
  m_Data.fill(0);
  m_nSize = 0;
  m_nPos = 0;
}

bool CByteData::SetSize(int n) {
  if (n < 0 || n > kCapacity) return false;
  // The position stays as it is; if it lies past n, reads yield 0 or nothing until SetPos brings
  // it back.
  m_nSize = n;
  return true;
}

void CByteData::SetPos(int n) { m_nPos = std::clamp(n, 0, m_nSize); }

bool CByteData::Add(char v) { return bytes::Append(m_Data.data(), m_nSize, kCapacity, v); }
// Without the cast the int overload would be chosen and four bytes written where GetBool reads
// one.
bool CByteData::Add(bool v) { return Add(static_cast<char>(v ? 1 : 0)); }
bool CByteData::Add(short v) { return bytes::Append(m_Data.data(), m_nSize, kCapacity, v); }
bool CByteData::Add(int v) { return bytes::Append(m_Data.data(), m_nSize, kCapacity, static_cast<int32_t>(v)); }
bool CByteData::Add(unsigned long v) {
  return bytes::Append(m_Data.data(), m_nSize, kCapacity, static_cast<uint32_t>(v));
}
bool CByteData::Add(float v) { return bytes::Append(m_Data.data(), m_nSize, kCapacity, v); }
bool CByteData::Add(const void* src, int len) { return bytes::AppendRaw(m_Data.data(), m_nSize, kCapacity, src, len); }
// The unnamed bool only selects this overload; neither a length nor a terminator is added to the
// text.
bool CByteData::Add(const char* text, int len, bool) { return Add(static_cast<const void*>(text), len); }

bool CByteData::GetBool() { return bytes::Read<uint8_t>(m_Data.data(), m_nSize, m_nPos) != 0; }
// Read as unsigned, so a byte of 0xFF gives 255 and not -1.
int CByteData::GetChar() { return bytes::Read<uint8_t>(m_Data.data(), m_nSize, m_nPos); }
short CByteData::GetShort() { return bytes::Read<int16_t>(m_Data.data(), m_nSize, m_nPos); }
int CByteData::GetInt() { return bytes::Read<int32_t>(m_Data.data(), m_nSize, m_nPos); }
uint32_t CByteData::GetDWORD() { return bytes::Read<uint32_t>(m_Data.data(), m_nSize, m_nPos); }
float CByteData::GetFLOAT() { return bytes::Read<float>(m_Data.data(), m_nSize, m_nPos); }
long CByteData::Get(void* dst, long max) { return bytes::ReadRaw(m_Data.data(), m_nSize, m_nPos, dst, max); }
int CByteData::GetStr(char* dst, int len, bool, int dstCap) {
  return bytes::ReadText(m_Data.data(), m_nSize, m_nPos, dst, len, dstCap);
}

/*
 * Reads and appends typed values in an array that belongs to the caller, which must outlive its
 * use here. SetData attaches the array with size 0, so bytes already in it become readable only
 * after SetSize. Appends write at the size and reads advance the position. A failed append returns
 * false, but a failed fixed-size read gives 0 and stays put, just like a stored 0 by its value.
 */
#include "net/CBombMemoryStream.h"

#include <climits>

#include "net/ByteCursor.h"

void CBombMemoryStream::SetData(unsigned char* bytes, unsigned long capacity) {
  m_pData = bytes;
  // Sizes and positions are ints, hence the INT_MAX limit; a null array gets capacity 0, which
  // makes every append of a value fail.
  m_nMaxSize = bytes ? static_cast<uint32_t>(std::min<unsigned long>(capacity, INT_MAX)) : 0;
  m_nSize = 0;
  m_nPos = 0;
}

bool CBombMemoryStream::SetSize(int n) {
  if (n < 0 || n > Capacity()) return false;
  m_nSize = n;
  // With size 100 and position 80, SetSize(50) moves the position to 50, so it never lies past the
  // end.
  m_nPos = std::min(m_nPos, m_nSize);
  return true;
}

void CBombMemoryStream::SetPos(int n) { m_nPos = std::clamp(n, 0, m_nSize); }

bool CBombMemoryStream::Add(char v) { return bytes::Append(m_pData, m_nSize, Capacity(), v); }
bool CBombMemoryStream::Add(bool v) { return Add(static_cast<char>(v ? 1 : 0)); }
bool CBombMemoryStream::Add(short v) { return bytes::Append(m_pData, m_nSize, Capacity(), v); }
bool CBombMemoryStream::Add(unsigned short v) { return bytes::Append(m_pData, m_nSize, Capacity(), v); }
bool CBombMemoryStream::Add(int v) { return bytes::Append(m_pData, m_nSize, Capacity(), static_cast<int32_t>(v)); }
bool CBombMemoryStream::Add(unsigned long v) {
  // Narrowed to 32 bits because unsigned long has 8 bytes on some platforms; higher bits are
  // dropped.
  return bytes::Append(m_pData, m_nSize, Capacity(), static_cast<uint32_t>(v));
}
bool CBombMemoryStream::Add(float v) { return bytes::Append(m_pData, m_nSize, Capacity(), v); }
bool CBombMemoryStream::Add(const void* src, int len) { return bytes::AppendRaw(m_pData, m_nSize, Capacity(), src, len); }

bool CBombMemoryStream::GetBool() { return bytes::Read<uint8_t>(m_pData, m_nSize, m_nPos) != 0; }
int CBombMemoryStream::GetChar() { return bytes::Read<uint8_t>(m_pData, m_nSize, m_nPos); }
short CBombMemoryStream::GetShort() { return bytes::Read<int16_t>(m_pData, m_nSize, m_nPos); }
int CBombMemoryStream::GetInt() { return bytes::Read<int32_t>(m_pData, m_nSize, m_nPos); }
uint32_t CBombMemoryStream::GetDWORD() { return bytes::Read<uint32_t>(m_pData, m_nSize, m_nPos); }
float CBombMemoryStream::GetFLOAT() { return bytes::Read<float>(m_pData, m_nSize, m_nPos); }
long CBombMemoryStream::Get(void* dst, long max) { return bytes::ReadRaw(m_pData, m_nSize, m_nPos, dst, max); }
int CBombMemoryStream::GetStr(char* dst, int len, int dstCap) {
  return bytes::ReadText(m_pData, m_nSize, m_nPos, dst, len, dstCap);
}

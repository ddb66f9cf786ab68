#pragma once
// Typed reads and appends over a byte array the stream does not own.
#include <cstdint>

class CBombMemoryStream {
 public:
  CBombMemoryStream() = default;
  CBombMemoryStream(const CBombMemoryStream&) = delete;
  CBombMemoryStream& operator=(const CBombMemoryStream&) = delete;

  void SetData(unsigned char* bytes, unsigned long capacity);
  unsigned char* GetData() const { return m_pData; }
  bool SetSize(int n);
  int GetSize() const { return m_nSize; }
  void SetPos(int n);
  int GetPos() const { return m_nPos; }

  bool Add(char v);
  bool Add(bool v);
  bool Add(short v);
  bool Add(unsigned short v);
  bool Add(int v);
  bool Add(unsigned long v);  // 4 bytes
  bool Add(float v);
  bool Add(const void* src, int len);

  bool GetBool();
  int GetChar();
  short GetShort();
  int GetInt();
  int GetLong() { return GetInt(); }
  uint32_t GetDWORD();
  float GetFLOAT();
  long Get(void* dst, long max);
  // A fixed text field of `len` bytes, at most `dstCap` of them stored.
  int GetStr(char* dst, int len, int dstCap);

 private:
  int Capacity() const { return static_cast<int>(m_nMaxSize); }

  unsigned char* m_pData = nullptr;
  uint32_t m_nMaxSize = 0;
  int m_nSize = 0;
  int m_nPos = 0;
};

#pragma once
// The 1000-byte body of one protocol message, with typed appends and reads.
#include <array>
#include <cstdint>

class CByteData {
 public:
  static constexpr int kCapacity = 1000;

  CByteData() { ClearData(); }

  void ClearData();
  unsigned char* GetData() { return m_Data.data(); }
  const unsigned char* GetData() const { return m_Data.data(); }
  int GetSize() const { return m_nSize; }
  int GetPos() const { return m_nPos; }
  bool SetSize(int n);
  void SetPos(int n);

  bool Add(char v);
  bool Add(bool v);
  bool Add(short v);
  bool Add(int v);
  bool Add(unsigned long v);  // 4 bytes on the wire
  bool Add(float v);
  bool Add(const void* src, int len);
  bool AddData(const void* src, int len) { return Add(src, len); }
  bool Add(const char* text, int len, bool isText);

  bool GetBool();
  int GetChar();
  short GetShort();
  int GetInt();
  int GetLong() { return GetInt(); }
  uint32_t GetDWORD();
  float GetFLOAT();
  long Get(void* dst, long max);
  // Reads a text field of `len` bytes into `dst`, writing at most `dstCap`
  // bytes; the bytes beyond are skipped. No terminator is written.
  int GetStr(char* dst, int len, bool isText, int dstCap);
  // The same into a fixed buffer, keeping its last byte for the terminator.
  template <std::size_t N>
  int GetStr(char (&dst)[N], int len) {
    return GetStr(dst, len, true, static_cast<int>(N) - 1);
  }

 private:
  std::array<unsigned char, kCapacity> m_Data{};
  int m_nSize = 0;
  int m_nPos = 0;
};

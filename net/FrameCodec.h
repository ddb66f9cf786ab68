#pragma once
// The wire frame shared by the client and the reference server: a 32-byte
// header, then the message body (int32 message ID, then the payload), all
// little-endian. The client scrambles from byte 6 on; the receiver reads only
// the frame length (offset 2) and the scramble base (offset 4).
#include <array>
#include <cstdint>
#include <span>

inline constexpr int kFrameHeaderSize = 32;
inline constexpr int kFrameMaxSize = 1000;  // the receive buffer
inline constexpr int kFrameMaxBody = kFrameMaxSize - kFrameHeaderSize;  // 968
inline constexpr int kFrameScrambleBase = 1;
inline constexpr int kFrameScrambleFrom = 6;  // bytes 0..5 travel in the clear

// Scrambles / unscrambles each byte on its own with k = |key mod 255|.
void NFX_EnCode(std::span<uint8_t> bytes, int key);
void NFX_DeCode(std::span<uint8_t> bytes, int key);
inline void NFX_EnCode(uint8_t* bytes, int n, int key) {
  if (bytes && n > 0) NFX_EnCode(std::span<uint8_t>(bytes, static_cast<size_t>(n)), key);
}
inline void NFX_DeCode(uint8_t* bytes, int n, int key) {
  if (bytes && n > 0) NFX_DeCode(std::span<uint8_t>(bytes, static_cast<size_t>(n)), key);
}

// One whole frame, built in a fixed buffer.
struct SFrame {
  std::array<uint8_t, kFrameMaxSize> m_Data{};
  int m_nSize = 0;
  std::span<const uint8_t> Bytes() const { return {m_Data.data(), static_cast<size_t>(m_nSize)}; }
};

// Frames `body`; false (and an empty frame) when it is longer than 968 bytes.
bool BuildFrame(std::span<const uint8_t> body, bool scramble, SFrame& out);

// Cuts frames out of a byte stream read in arbitrary pieces. The bytes go into
// a fixed 1000-byte buffer (FreeSpace, then Commit); Next yields one body at a
// time, unscrambled when asked, in a work area valid until the next call.
class FrameCutter {
 public:
  enum class Status { Body, NeedMore, BadLength };
  struct Result {
    Status status;
    std::span<const uint8_t> body;  // set for Status::Body
  };

  explicit FrameCutter(bool decode = true) : m_bDecode(decode) {}

  void Reset();
  void SetDecode(bool decode) { m_bDecode = decode; }

  // Room after the bytes already held; empty when the buffer is full.
  std::span<uint8_t> FreeSpace();
  // Records that `n` bytes were written into FreeSpace().
  void Commit(int n);
  // Copies as much of `bytes` as fits; returns the count taken.
  int Append(std::span<const uint8_t> bytes);

  // The next whole frame's body, NeedMore until one is complete, or BadLength
  // when the length field cannot describe a frame (below 32 or above 1000).
  // A bad length stays reported until Reset.
  Result Next();

  int Held() const { return m_nRecvLen; }

 private:
  std::array<uint8_t, kFrameMaxSize> m_RecvBuf{};
  std::array<uint8_t, 1024> m_Work{};
  int m_nRecvLen = 0;
  bool m_bDecode = true;
};

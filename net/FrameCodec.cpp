/*
 * Packs message bodies into frames and cuts them out of a received stream again. BuildFrame writes
 * the header and body and then scrambles from byte 6 on. On the other side bytes enter FrameCutter
 * through Append, or through FreeSpace and Commit, and Next removes one frame at a time. Both ends
 * derive the key as frame length minus base, which is why those two fields must stay readable.
 */
#include "net/FrameCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The remainder of a signed division, made positive: 0..254.
int ScrambleStep(int key) { return std::abs(key % 255); }

void PutU16(uint8_t* at, int value) {
  const auto v = static_cast<uint16_t>(value);
  std::memcpy(at, &v, sizeof v);  // the machine is little-endian
}

int GetU16(const uint8_t* at) {
  uint16_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

}  // namespace

void NFX_EnCode(std::span<uint8_t> bytes, int key) {
  const int k = ScrambleStep(key);
  // With key 41, byte 10 becomes 255 - 51 = 204, and NFX_DeCode turns it back with 255 - 204 - 41
  // = 10.
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(255 - ((b + k) & 0xFF));
}

void NFX_DeCode(std::span<uint8_t> bytes, int key) {
  const int k = ScrambleStep(key);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(((255 - b) - k) & 0xFF);
}

bool BuildFrame(std::span<const uint8_t> body, bool scramble, SFrame& out) {
  out.m_Data.fill(0);
  out.m_nSize = 0;
  if (body.size() > static_cast<size_t>(kFrameMaxBody)) return false;
  const int b = static_cast<int>(body.size());
  const int length = b + kFrameHeaderSize;
  uint8_t* f = out.m_Data.data();
  PutU16(f + 2, length);
  PutU16(f + 4, kFrameScrambleBase);
  PutU16(f + 6, b + 24);
  PutU16(f + 10, b + 24);
  if (b > 0) std::memcpy(f + kFrameHeaderSize, body.data(), body.size());
  if (scramble) {
    // An 8-byte body makes a frame of 40 bytes, so the key is 40 - 1 = 39.
    NFX_EnCode(std::span<uint8_t>(f + kFrameScrambleFrom, static_cast<size_t>(length - kFrameScrambleFrom)),
               length - kFrameScrambleBase);
  }
  out.m_nSize = length;
  return true;
}

void FrameCutter::Reset() {
  m_RecvBuf.fill(0);
  m_nRecvLen = 0;
}

std::span<uint8_t> FrameCutter::FreeSpace() {
  return std::span<uint8_t>(m_RecvBuf).subspan(static_cast<size_t>(m_nRecvLen));
}

void FrameCutter::Commit(int n) {
  if (n > 0) m_nRecvLen = std::min(kFrameMaxSize, m_nRecvLen + n);
}

int FrameCutter::Append(std::span<const uint8_t> bytes) {
  const auto room = FreeSpace();
  const size_t n = std::min(room.size(), bytes.size());
  if (n > 0) std::memcpy(room.data(), bytes.data(), n);
  Commit(static_cast<int>(n));
  return static_cast<int>(n);
}

FrameCutter::Result FrameCutter::Next() {
  // The length occupies bytes 2 and 3, so it cannot be read before four bytes are held.
  if (m_nRecvLen < 4) return {Status::NeedMore, {}};
  const int length = GetU16(m_RecvBuf.data() + 2);
  // Tested before waiting for more bytes, since a frame longer than the buffer could never become
  // complete.
  if (length < kFrameHeaderSize || length > kFrameMaxSize) return {Status::BadLength, {}};
  if (m_nRecvLen < length) return {Status::NeedMore, {}};
  const int base = GetU16(m_RecvBuf.data() + 4);
  const size_t bodyLen = static_cast<size_t>(length - kFrameHeaderSize);

  m_Work.fill(0);
  // The body is copied out first because the shift below overwrites its place in the receive
  // buffer.
  std::memcpy(m_Work.data(), m_RecvBuf.data() + kFrameHeaderSize, bodyLen);
  const int rest = m_nRecvLen - length;
  // The two ranges can overlap, which memmove allows and memcpy does not.
  if (rest > 0) std::memmove(m_RecvBuf.data(), m_RecvBuf.data() + length, static_cast<size_t>(rest));
  m_nRecvLen = rest;

  std::span<uint8_t> body(m_Work.data(), bodyLen);
  if (m_bDecode) NFX_DeCode(body, length - base);
  return {Status::Body, body};
}

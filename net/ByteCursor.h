#pragma once
// Typed little-endian appends and bounds-checked reads over a byte range,
// shared by the message body and the file stream.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace bytes {

// Appends the value's bytes at `size` if `capacity` allows; no partial write.
template <typename T>
bool Append(uint8_t* data, int& size, int capacity, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (size < 0 || static_cast<long>(size) + static_cast<long>(sizeof(T)) > capacity) return false;
  std::memcpy(data + size, &value, sizeof(T));  // the machine is little-endian
  size += static_cast<int>(sizeof(T));
  return true;
}

inline bool AppendRaw(uint8_t* data, int& size, int capacity, const void* src, int len) {
  if (len < 0 || size < 0 || static_cast<long>(size) + len > capacity) return false;
  if (len > 0) std::memcpy(data + size, src, static_cast<size_t>(len));
  size += len;
  return true;
}

// Reads a value at `pos` if it fits below `size`; otherwise 0 and `pos` stays.
template <typename T>
T Read(const uint8_t* data, int size, int& pos) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (pos < 0 || static_cast<long>(pos) + static_cast<long>(sizeof(T)) > size) return T{};
  T value;
  std::memcpy(&value, data + pos, sizeof(T));
  pos += static_cast<int>(sizeof(T));
  return value;
}

// Copies min(max, size - pos) bytes; returns the count.
inline long ReadRaw(const uint8_t* data, int size, int& pos, void* dst, long max) {
  const long n = std::min<long>(max, static_cast<long>(size) - pos);
  if (n <= 0) return 0;
  std::memcpy(dst, data + pos, static_cast<size_t>(n));
  pos += static_cast<int>(n);
  return n;
}

// A text field of `len` bytes into a buffer of `cap` bytes: copies what fits,
// skips the rest so the following fields stay aligned; returns the count copied.
inline int ReadText(const uint8_t* data, int size, int& pos, char* dst, int len, int cap) {
  const long avail = std::min<long>(len, static_cast<long>(size) - pos);
  if (avail <= 0 || cap <= 0) {
    if (avail > 0) pos += static_cast<int>(avail);
    return 0;
  }
  const long n = std::min<long>(avail, cap);
  std::memcpy(dst, data + pos, static_cast<size_t>(n));
  pos += static_cast<int>(avail);
  return static_cast<int>(n);
}

}  // namespace bytes

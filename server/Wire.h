#pragma once
// Reading request bodies strictly (any field past the end makes the whole
// request unreadable) and writing answer bodies within one frame.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "net/FrameCodec.h"

namespace srv {

class BodyReader {
 public:
  explicit BodyReader(std::span<const uint8_t> body) : body_(body) {}

  int32_t i32() {
    int32_t v = 0;
    if (take(4)) std::memcpy(&v, body_.data() + pos_ - 4, 4);
    return v;
  }
  uint32_t u32() { return static_cast<uint32_t>(i32()); }
  // `n` raw bytes; fails (and yields empty) for a negative n or one past the end.
  std::string_view bytes(int32_t n) {
    if (n < 0 || !take(static_cast<size_t>(n))) {
      ok_ = false;
      return {};
    }
    return {reinterpret_cast<const char*>(body_.data() + pos_ - n), static_cast<size_t>(n)};
  }
  bool ok() const { return ok_; }
  size_t remaining() const { return body_.size() - pos_; }

 private:
  bool take(size_t n) {
    if (!ok_ || body_.size() - pos_ < n) {
      ok_ = false;
      return false;
    }
    pos_ += n;
    return true;
  }

  std::span<const uint8_t> body_;
  size_t pos_ = 0;
  bool ok_ = true;
};

class BodyWriter {
 public:
  explicit BodyWriter(uint32_t id) { u32(id); }

  BodyWriter& i32(int32_t v) { return raw(&v, 4); }
  BodyWriter& u32(uint32_t v) { return raw(&v, 4); }
  BodyWriter& u8(uint8_t v) { return raw(&v, 1); }
  // A fixed-width text field: the bytes, cut to width - 1, zero-padded.
  BodyWriter& fixedText(std::string_view text, size_t width) {
    const size_t n = std::min(text.size(), width - 1);
    raw(text.data(), n);
    static constexpr std::array<uint8_t, 256> zeros{};
    for (size_t left = width - n; left > 0;) {
      const size_t k = std::min(left, zeros.size());
      raw(zeros.data(), k);
      left -= k;
    }
    return *this;
  }
  BodyWriter& bytes(std::string_view text) { return raw(text.data(), text.size()); }

  // False when a field did not fit in one frame's body.
  bool ok() const { return ok_; }
  std::span<const uint8_t> body() const { return {data_.data(), size_}; }

 private:
  BodyWriter& raw(const void* p, size_t n) {
    if (size_ + n > data_.size()) {
      ok_ = false;
      return *this;
    }
    std::memcpy(data_.data() + size_, p, n);  // the machine is little-endian
    size_ += n;
    return *this;
  }

  std::array<uint8_t, kFrameMaxBody> data_{};
  size_t size_ = 0;
  bool ok_ = true;
};

}  // namespace srv

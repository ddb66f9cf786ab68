#pragma once
// The one bounded codec of message bodies, used by the client and the server.
// BodyWriter lays a body out within one frame; BodyReader reads it back under
// one of two policies for fields past the end (see Past).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "net/FrameCodec.h"

namespace wire {

// What a read past the end of the body does.
enum class Past {
  Zeros,   // the field reads as zeros (a text as what is left) and reading goes on
  Refuse,  // the whole body is unreadable from there on
};

class BodyReader {
 public:
  explicit BodyReader(std::span<const uint8_t> body, Past past = Past::Refuse)
      : body_(body), past_(past) {}

  int32_t i32() { return scalar<int32_t>(); }
  uint32_t u32() { return scalar<uint32_t>(); }
  uint8_t u8() { return scalar<uint8_t>(); }

  // `n` raw bytes. Refusing: fails (and yields empty) for a negative n or one
  // past the end. Zeros: yields what is left of the n bytes.
  std::string_view bytes(int32_t n) {
    if (n < 0 || !ok_) return fail({});
    const size_t want = static_cast<size_t>(n);
    const size_t got = std::min(want, remaining());
    if (got < want && past_ == Past::Refuse) return fail({});
    const std::string_view s(reinterpret_cast<const char*>(body_.data() + pos_), got);
    pos_ += got;
    return s;
  }

  bool ok() const { return ok_; }
  bool lenient() const { return past_ == Past::Zeros; }
  size_t remaining() const { return body_.size() - pos_; }
  size_t consumed() const { return pos_; }
  // For a strict reader: fail from here on.
  void refuse() {
    if (past_ == Past::Refuse) ok_ = false;
  }

 private:
  template <class T>
  T scalar() {
    T v{};
    if (!ok_ || remaining() < sizeof(T)) {
      // A short field is zero and consumes nothing, so what follows still reads.
      if (past_ == Past::Refuse) ok_ = false;
      return v;
    }
    std::memcpy(&v, body_.data() + pos_, sizeof(T));  // the machine is little-endian
    pos_ += sizeof(T);
    return v;
  }
  std::string_view fail(std::string_view v) {
    if (past_ == Past::Refuse) ok_ = false;
    return v;
  }

  std::span<const uint8_t> body_;
  Past past_;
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
  // Marks the body as not sendable (a field broke its limit).
  void spoil() { ok_ = false; }

  // False when a field did not fit in one frame's body.
  bool ok() const { return ok_; }
  // The whole body, the message ID first.
  std::span<const uint8_t> body() const { return {data_.data(), size_}; }

 private:
  BodyWriter& raw(const void* p, size_t n) {
    if (size_ + n > data_.size()) {
      ok_ = false;
      return *this;
    }
    if (n > 0) std::memcpy(data_.data() + size_, p, n);  // the machine is little-endian
    size_ += n;
    return *this;
  }

  std::array<uint8_t, kFrameMaxBody> data_{};
  size_t size_ = 0;
  bool ok_ = true;
};

}  // namespace wire

#pragma once
// Encoding and decoding of the bodies described in net/MsgBodies.h through
// the bounded codec of net/BodyCodec.h, and the body type of each message ID.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/BodyCodec.h"
#include "net/MsgBodies.h"
#include "net/MsgCatalogue.h"

namespace body {

// BodyOf<MSG_STOC_Player_Info>::type is body::PlayerInfo.
template <uint32_t Id>
struct BodyOf;
#define LW_MSG_BODY_OF(id, name, shape) \
  template <>                           \
  struct BodyOf<id> {                   \
    using type = shape;                 \
  };
LW_STOC_MESSAGES(LW_MSG_BODY_OF)
LW_CTOS_MESSAGES(LW_MSG_BODY_OF)
#undef LW_MSG_BODY_OF
template <uint32_t Id>
using BodyOfT = typename BodyOf<Id>::type;

class Writer {
 public:
  explicit Writer(wire::BodyWriter& w) : w_(w) {}
  void i32(const int32_t& v) { w_.i32(v); }
  void u32(const uint32_t& v) { w_.u32(v); }
  void u8(const uint8_t& v) { w_.u8(v); }
  void fixed(const std::string& s, size_t width) { w_.fixedText(s, width); }
  void length(const std::string& s) { w_.i32(static_cast<int32_t>(s.size())); }
  void bytes(const std::string& s, size_t limit) {
    if (s.size() > limit) w_.spoil();
    w_.bytes(s);
  }
  template <class E>
  void group(std::vector<E>& items, size_t max, int32_t*) {
    if (items.size() > max) w_.spoil();
    w_.i32(static_cast<int32_t>(items.size()));
    for (E& e : items) Fields(*this, e);
  }
  void optional(const std::optional<int32_t>& v) {
    if (v) w_.i32(*v);
  }

 private:
  wire::BodyWriter& w_;
};

// Reads under the reader's policy. Lenient (the client): a text gets what is
// left of its bytes, a zero inside it ends it; a group reads its entries up to
// its limit while four bytes are left. Strict (the server): a text or group
// past its limit or past the end fails the whole body.
class Reader {
 public:
  explicit Reader(wire::BodyReader& r) : r_(r) {}
  void i32(int32_t& v) { v = r_.i32(); }
  void u32(uint32_t& v) { v = r_.u32(); }
  void u8(uint8_t& v) { v = r_.u8(); }
  void fixed(std::string& s, size_t width) { s = UpToZero(r_.bytes(static_cast<int32_t>(width))); }
  void length(std::string& s) {
    if (pending_ < kPendingMax) lengths_[pending_++] = {&s, r_.i32()};
  }
  void bytes(std::string& s, size_t limit) {
    int32_t n = 0;
    for (size_t i = 0; i < pending_; ++i)
      if (lengths_[i].text == &s) n = lengths_[i].n;
    if (n > 0 && static_cast<size_t>(n) > limit) r_.refuse();
    const auto raw = r_.bytes(n < 0 && r_.lenient() ? 0 : n);
    s = r_.lenient() ? UpToZero(raw) : std::string(raw);
  }
  template <class E>
  void group(std::vector<E>& items, size_t max, int32_t* announced) {
    const int32_t n = r_.i32();
    if (announced) *announced = n;
    items.clear();
    if (!r_.lenient() && (n < 0 || static_cast<size_t>(n) > max)) return r_.refuse();
    for (int32_t k = 0; k < n && static_cast<size_t>(k) < max && r_.ok(); ++k) {
      if (r_.lenient() && r_.remaining() < 4) break;
      Fields(*this, items.emplace_back());
    }
  }
  void optional(std::optional<int32_t>& v) {
    v.reset();
    if (r_.remaining() >= 4) v = r_.i32();
  }

 private:
  static std::string UpToZero(std::string_view raw) {
    return std::string(raw.substr(0, raw.find('\0')));
  }

  struct Length {
    const std::string* text = nullptr;
    int32_t n = 0;
  };
  static constexpr size_t kPendingMax = 4;
  wire::BodyReader& r_;
  Length lengths_[kPendingMax];
  size_t pending_ = 0;
};

template <class B>
wire::BodyWriter Encode(uint32_t id, const B& b) {
  wire::BodyWriter w(id);
  Writer v(w);
  Fields(v, const_cast<B&>(b));  // the writer only reads the fields
  return w;
}

// The body of message `Id`, checked at compile time.
template <uint32_t Id>
wire::BodyWriter Encode(const BodyOfT<Id>& b) {
  return Encode(Id, b);
}

// Reads `b` from `r`; false when a strict reader refused it.
template <class B>
bool Decode(wire::BodyReader& r, B& b) {
  Reader v(r);
  Fields(v, b);
  return r.ok();
}

// A client's reading of a body that follows the message ID in `bytes`.
template <class B>
B DecodeLenient(std::span<const uint8_t> bytes) {
  wire::BodyReader r(bytes, wire::Past::Zeros);
  B b;
  Decode(r, b);
  return b;
}

}  // namespace body

#pragma once
// Visitors of the message bodies for tests and fuzz seeds: Sampler fills a
// body with values that tell each field from its neighbours, Flatten lists
// its fields in wire order as text, so two bodies compare field by field.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/MsgCodec.h"

namespace body {

class Sampler {
 public:
  explicit Sampler(int32_t seed) : next_(seed) {}
  void i32(int32_t& v) { v = next_++; }
  void u32(uint32_t& v) { v = 0x80000000u + static_cast<uint32_t>(next_++); }
  void u8(uint8_t& v) { v = static_cast<uint8_t>(next_++ | 1); }
  void fixed(std::string& s, size_t width) { s = Word(width - 1); }
  void length(std::string&) {}
  void bytes(std::string& s, size_t) { s = Word(40); }
  template <class E>
  void group(std::vector<E>& items, size_t, int32_t* announced) {
    items.resize(2);
    for (E& e : items) Fields(*this, e);
    if (announced) *announced = 2;
  }
  void optional(std::optional<int32_t>& v) { v = next_++; }

 private:
  // A text of up to `room` bytes that names the field: "f12-abc...".
  std::string Word(size_t room) {
    std::string s = "f" + std::to_string(next_++) + "-";
    for (char c = 'a'; s.size() < std::min<size_t>(room, 12); ++c) s += c;
    return s.substr(0, room);
  }
  int32_t next_;
};

class Flatten {
 public:
  std::vector<std::string> fields;
  void i32(const int32_t& v) { fields.push_back(std::to_string(v)); }
  void u32(const uint32_t& v) { fields.push_back(std::to_string(v)); }
  void u8(const uint8_t& v) { fields.push_back(std::to_string(v)); }
  void fixed(const std::string& s, size_t) { fields.push_back('"' + s + '"'); }
  void length(const std::string&) {}
  void bytes(const std::string& s, size_t) { fields.push_back('"' + s + '"'); }
  template <class E>
  void group(std::vector<E>& items, size_t, int32_t*) {
    fields.push_back("count " + std::to_string(items.size()));
    for (E& e : items) Fields(*this, e);
  }
  void optional(const std::optional<int32_t>& v) {
    fields.push_back(v ? std::to_string(*v) : "none");
  }
};

template <class B>
B Sample(int32_t seed) {
  B b{};
  Sampler s(seed);
  Fields(s, b);
  return b;
}

template <class B>
std::vector<std::string> FieldsOf(const B& b) {
  Flatten f;
  Fields(f, const_cast<B&>(b));
  return std::move(f.fields);
}

// One row per message: its ID, name and a sample body encoded.
struct SampleFrame {
  uint32_t id;
  const char* name;
  std::vector<uint8_t> body;  // the message ID first
};

inline std::vector<SampleFrame> SampleFrames() {
  std::vector<SampleFrame> out;
#define LW_SAMPLE_ROW(id, name, shape)                                                  \
  {                                                                                     \
    const auto w = Encode(id, Sample<shape>(static_cast<int32_t>(id % 1000)));          \
    out.push_back({id, #name, std::vector<uint8_t>(w.body().begin(), w.body().end())}); \
  }
  LW_STOC_MESSAGES(LW_SAMPLE_ROW)
  LW_CTOS_MESSAGES(LW_SAMPLE_ROW)
#undef LW_SAMPLE_ROW
  return out;
}

}  // namespace body

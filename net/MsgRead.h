#pragma once
// A received message's body read through the catalogue, as the client reads:
// a field past the end of the body is zero, a text is what is left of it.
#include <algorithm>
#include <cstddef>
#include <span>

#include "net/CBombMessage.h"
#include "net/MsgCodec.h"

// The body of message `Id` from the read position on (behind the ID); the
// position moves past what was read.
template <uint32_t Id>
body::BodyOfT<Id> ReadBody(CBombMessage& msg) {
  CByteData& d = msg.m_ByteData;
  const int pos = std::clamp(d.GetPos(), 0, d.GetSize());
  wire::BodyReader r(
      std::span<const uint8_t>(d.GetData() + pos, static_cast<size_t>(d.GetSize() - pos)),
      wire::Past::Zeros);
  body::BodyOfT<Id> b;
  body::Decode(r, b);
  d.SetPos(pos + static_cast<int>(r.consumed()));
  return b;
}

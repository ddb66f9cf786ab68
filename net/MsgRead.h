#pragma once
// A received message's body read through the catalogue, as the client reads:
// a field past the end of the body is zero, a text is what is left of it.
#include <algorithm>
#include <cstddef>
#include <span>

#include "net/CBombMessage.h"
#include "net/MsgCodec.h"

// The body of message `Id` from the read position on (behind the ID).
template <uint32_t Id>
body::BodyOfT<Id> ReadBody(const CBombMessage& msg) {
  const CByteData& d = msg.m_ByteData;
  const int pos = std::clamp(d.GetPos(), 0, d.GetSize());
  return body::DecodeLenient<body::BodyOfT<Id>>(
      std::span<const uint8_t>(d.GetData() + pos, static_cast<size_t>(d.GetSize() - pos)));
}

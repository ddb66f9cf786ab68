/*
 * Checks the frame format from both ends: the scrambler alone, BuildFrame wrapping a body, and
 * FrameCutter recovering bodies from a byte stream. A frame is a 32-byte header plus a body of up
 * to 968 bytes, with its total length at byte 2 and a scramble base at byte 4. The key is the
 * length minus that base, and scrambling starts at byte 6. The cutter is fed through Append and
 * asked through Next, which yields a body, a request for more, or a length error that lasts until
 * Reset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/FrameCodec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads a 16-bit field with the low byte first, as the frame header stores its lengths.
int U16(std::span<const uint8_t> f, int at) { return f[static_cast<size_t>(at)] | (f[static_cast<size_t>(at) + 1] << 8); }

Bytes Frame(const Bytes& body, bool scramble = true) {
  SFrame f;
  EXPECT_TRUE(BuildFrame(body, scramble, f));
  return Bytes(f.Bytes().begin(), f.Bytes().end());
}

Bytes Body(FrameCutter::Result r) { return Bytes(r.body.begin(), r.body.end()); }

}  // namespace

TEST(Scrambler, SpecimenByteAndInverse) {
  uint8_t b = 0x10;
  NFX_EnCode(&b, 1, 35);
  // The step is 35, so 0x10 becomes 255 - (16 + 35) = 204, which is 0xCC.
  EXPECT_EQ(b, 0xCC);
  NFX_DeCode(&b, 1, 35);
  EXPECT_EQ(b, 0x10);
}

TEST(Scrambler, StepIsKeyModulo255) {
  // k = 0 for 255: a byte b becomes 255 - b; k = 1 for 256: 255 - (b + 1).
  struct Case { int key; uint8_t in, out; };
  // The sum wraps at 256: 0xFF with step 1 gives 0, hence 0xFF again. Key 510 is twice 255, so its
  // step is 0. A negative key counts by its magnitude: -36 turns 0x10 into 255 - (16 + 36) = 203,
  // or 0xCB.
  for (const Case c : {Case{255, 0x00, 0xFF}, Case{255, 0x10, 0xEF}, Case{256, 0x00, 0xFE},
                       Case{256, 0xFF, 0xFF}, Case{0, 0x7F, 0x80}, Case{510, 0x01, 0xFE},
                       Case{-36, 0x10, 0xCB}}) {
    uint8_t b = c.in;
    NFX_EnCode(&b, 1, c.key);
    EXPECT_EQ(b, c.out) << "key " << c.key;
  }
}

TEST(Scrambler, RoundTripsEveryByteUnderEveryKey) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  // Keys are sampled 7 apart, covering negative values and several multiples of 255.
  for (int key = -600; key <= 1100; key += 7) {
    Bytes b = all;
    NFX_EnCode(b, key);
    NFX_DeCode(b, key);
    ASSERT_EQ(b, all) << "key " << key;
  }
}

TEST(FrameCodec, MessageWithoutPayloadIsA36ByteFrame) {
  const Bytes body = {0x10, 0x27, 0x0E, 0x00};  // message ID 920592 + nothing
  const Bytes f = Frame(body);
  ASSERT_EQ(f.size(), 36u);
  EXPECT_EQ(U16(f, 0), 0);
  EXPECT_EQ(U16(f, 2), 36);
  // This is the scramble base; the key follows as 36 - 1 = 35.
  EXPECT_EQ(U16(f, 4), 1);
  // Bytes 6..35 are scrambled with k = 35: the header's zeros become 255 - 35.
  Bytes clear(f.begin() + 6, f.end());
  NFX_DeCode(clear, 35);
  EXPECT_EQ(U16(clear, 0), 28);  // inner length B + 24
  EXPECT_EQ(U16(clear, 2), 0);
  EXPECT_EQ(U16(clear, 4), 28);
  for (size_t i = 6; i < 26; ++i) EXPECT_EQ(clear[i], 0) << i;
  EXPECT_EQ(Bytes(clear.begin() + 26, clear.end()), body);
  // Byte 32 is the first body byte, after 6 clear and 26 scrambled header bytes.
  EXPECT_EQ(f[32], 0xCC);  // 0x10 as sent
  EXPECT_EQ(f[8], 255 - 35);
}

TEST(FrameCodec, UnscrambledFrameCarriesTheBodyAsIs) {
  const Bytes f = Frame({1, 2, 3, 4, 5}, false);
  EXPECT_EQ(U16(f, 6), 29);
  EXPECT_EQ(Bytes(f.begin() + 32, f.end()), (Bytes{1, 2, 3, 4, 5}));
}

TEST(FrameCodec, RefusesABodyOver968Bytes) {
  SFrame f;
  EXPECT_TRUE(BuildFrame(Bytes(968, 7), true, f));
  // 968 body bytes and the 32-byte header reach the 1000-byte limit exactly.
  EXPECT_EQ(f.m_nSize, 1000);
  EXPECT_FALSE(BuildFrame(Bytes(969, 7), true, f));
  // A refusal also resets the size, so the 1000 left by the previous call cannot pass for a valid
  // frame.
  EXPECT_EQ(f.m_nSize, 0);
}

TEST(FrameCutter, DeliversABodyOnlyOnceItsFrameIsWhole) {
  const Bytes body = {0x2D, 0x0A, 0x0E, 0x00, 9, 8, 7};
  const Bytes f = Frame(body);
  FrameCutter cut;
  // Three pieces, as three reads: nothing until the third.
  const size_t a = 3, b = 20;
  // The frame is 39 bytes long. The first 3 bytes end inside the length field, and the first 20
  // give the length but not the whole frame.
  cut.Append({f.data(), a});
  EXPECT_EQ(cut.Next().status, FrameCutter::Status::NeedMore);
  cut.Append({f.data() + a, b - a});
  EXPECT_EQ(cut.Next().status, FrameCutter::Status::NeedMore);
  cut.Append({f.data() + b, f.size() - b});
  const auto r = cut.Next();
  ASSERT_EQ(r.status, FrameCutter::Status::Body);
  EXPECT_EQ(Body(r), body);
  EXPECT_EQ(cut.Held(), 0);
  EXPECT_EQ(cut.Next().status, FrameCutter::Status::NeedMore);
}

TEST(FrameCutter, SeveralFramesInOneReadComeOutInOrder) {
  Bytes stream;
  // An empty body sits among the others to show that a bare header does not stop the cutting. The
  // frames add up to 36 + 37 + 32 + 332 = 437 bytes, so one Append takes them all.
  const std::vector<Bytes> bodies = {{1, 0, 0, 0}, {2, 0, 0, 0, 0xAA}, {}, Bytes(300, 0x55)};
  for (const auto& b : bodies) {
    const Bytes f = Frame(b);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  FrameCutter cut;
  ASSERT_EQ(cut.Append(stream), static_cast<int>(stream.size()));
  for (const auto& b : bodies) {
    const auto r = cut.Next();
    ASSERT_EQ(r.status, FrameCutter::Status::Body);
    EXPECT_EQ(Body(r), b);
  }
  EXPECT_EQ(cut.Next().status, FrameCutter::Status::NeedMore);
}

TEST(FrameCutter, ThreeBytesWaitForMore) {
  FrameCutter cut;
  const Bytes f = Frame({5, 0, 0, 0});
  cut.Append({f.data(), 3});
  EXPECT_EQ(cut.Next().status, FrameCutter::Status::NeedMore);
  EXPECT_EQ(cut.Held(), 3);
}

TEST(FrameCutter, A32ByteFrameHasAnEmptyBody) {
  FrameCutter cut;
  cut.Append(Frame({}));
  const auto r = cut.Next();
  ASSERT_EQ(r.status, FrameCutter::Status::Body);
  EXPECT_TRUE(r.body.empty());
}

TEST(FrameCutter, UsesTheScrambleBaseOfTheReceivedFrame) {
  // A peer may send another base F: the key is L - F.
  Bytes f(40, 0);
  // Bytes 6 to 31 stay zero, so the body length has to come from the outer field alone: 40 - 32 =
  // 8.
  f[2] = 40;
  f[4] = 7;
  Bytes body = {1, 2, 3, 4, 5, 6, 7, 8};
  NFX_EnCode(body, 40 - 7);
  std::copy(body.begin(), body.end(), f.begin() + 32);
  FrameCutter cut;
  cut.Append(f);
  EXPECT_EQ(Body(cut.Next()), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(FrameCutter, LengthFieldOutsideTheFrameLimitsIsAnError) {
  // Valid lengths run from 32 to 1000; 31 and 1001 lie just outside.
  for (int length : {0, 4, 31, 1001, 0xFFFF}) {
    FrameCutter cut;
    Bytes head(8, 0);
    head[2] = static_cast<uint8_t>(length & 0xFF);
    head[3] = static_cast<uint8_t>(length >> 8);
    cut.Append(head);
    // Only 8 bytes are held, so the length is judged before the rest of the frame arrives.
    EXPECT_EQ(cut.Next().status, FrameCutter::Status::BadLength) << length;
    EXPECT_EQ(cut.Next().status, FrameCutter::Status::BadLength) << "stays bad";
    cut.Reset();
    EXPECT_EQ(cut.Next().status, FrameCutter::Status::NeedMore);
  }
}

TEST(FrameCutter, AFullBufferTakesNoMoreAndAMaximalFrameFits) {
  FrameCutter cut;
  const Bytes f = Frame(Bytes(968, 3));
  EXPECT_EQ(cut.Append(f), 1000);
  EXPECT_TRUE(cut.FreeSpace().empty());
  EXPECT_EQ(cut.Append(Bytes{1}), 0);
  const auto r = cut.Next();
  ASSERT_EQ(r.status, FrameCutter::Status::Body);
  EXPECT_EQ(r.body.size(), 968u);
  // Taking the body out frees the whole buffer for the next read.
  EXPECT_EQ(cut.FreeSpace().size(), 1000u);
}

TEST(FrameCutter, WithoutDecodingTheBodyIsLeftAsReceived) {
  FrameCutter cut(false);
  cut.Append(Frame({1, 2, 3, 4}, false));
  EXPECT_EQ(Body(cut.Next()), (Bytes{1, 2, 3, 4}));
}

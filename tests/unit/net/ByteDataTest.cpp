/*
 * Pins down the byte buffer that carries a message body: it holds at most 1000 bytes, appends go
 * to the end, and typed little-endian reads advance a separate position. The same reads are then
 * tried through a message that owns such a buffer and through a stream laid over a caller's array.
 * A typed read or append that does not fit is refused whole, leaving size and position as they
 * were.
 */
#include <gtest/gtest.h>

#include <array>

#include "net/CBombMemoryStream.h"
#include "net/CBombMessage.h"
#include "net/CByteData.h"

TEST(ByteData, FillsExactlyToCapacityThenRefusesEveryWidth) {
  CByteData d;
  // 250 ints of 4 bytes make exactly 1000, so even a single char must fail next.
  for (int i = 0; i < 250; ++i) ASSERT_TRUE(d.Add(i));
  EXPECT_EQ(d.GetSize(), 1000);
  EXPECT_FALSE(d.Add(char{1}));
  EXPECT_FALSE(d.Add(short{1}));
  EXPECT_FALSE(d.Add(1));
  EXPECT_FALSE(d.Add(1.0f));
  EXPECT_EQ(d.GetSize(), 1000);
}

TEST(ByteData, AppendThatDoesNotFitWritesNothing) {
  CByteData d;
  ASSERT_TRUE(d.SetSize(998));
  const char three[3] = {1, 2, 3};
  EXPECT_FALSE(d.Add(three, 3));
  EXPECT_EQ(d.GetSize(), 998);
  EXPECT_EQ(d.GetData()[998], 0);
  EXPECT_FALSE(d.SetSize(1001));
  EXPECT_FALSE(d.SetSize(-1));
}

TEST(ByteData, ShortReadReturnsZeroAndKeepsPosition) {
  CByteData d;
  const unsigned char raw[3] = {0xFF, 0xFF, 0x07};
  d.Add(raw, 3);
  // Three bytes cannot make an int: the result is 0 and nothing is consumed, so the short still
  // reads FF FF as -1.
  EXPECT_EQ(d.GetInt(), 0);
  EXPECT_EQ(d.GetPos(), 0);
  EXPECT_EQ(d.GetShort(), -1);
  EXPECT_EQ(d.GetChar(), 7);
  EXPECT_EQ(d.GetChar(), 0);
  EXPECT_EQ(d.GetPos(), 3);
}

TEST(ByteData, LittleEndianRoundTrip) {
  CByteData d;
  d.Add(0x12345678);
  d.Add(static_cast<unsigned long>(0xFFFFFFFFu));
  d.Add(short{-2});
  d.Add(2.5f);
  d.Add(true);
  EXPECT_EQ(d.GetData()[0], 0x78);
  EXPECT_EQ(d.GetData()[3], 0x12);
  EXPECT_EQ(d.GetInt(), 0x12345678);
  EXPECT_EQ(d.GetDWORD(), 0xFFFFFFFFu);
  EXPECT_EQ(d.GetShort(), -2);
  EXPECT_FLOAT_EQ(d.GetFLOAT(), 2.5f);
  EXPECT_TRUE(d.GetBool());
}

TEST(ByteData, GetCopiesWhatIsLeft) {
  CByteData d;
  d.Add(7);
  std::array<char, 10> dst{};
  EXPECT_EQ(d.Get(dst.data(), 10), 4);
  EXPECT_EQ(d.Get(dst.data(), 10), 0);
}

TEST(ByteData, GetStrNeverPassesItsBufferAndSkipsTheRest) {
  CByteData d;
  d.Add("abcdefgh", 8, true);
  d.Add(42);
  char name[5] = {};
  // The text is 8 bytes and the buffer 5: four characters are kept, yet the position moves past
  // all eight.
  EXPECT_EQ(d.GetStr(name, 8), 4);
  EXPECT_STREQ(name, "abcd");
  EXPECT_EQ(d.GetInt(), 42);  // the field after the text stays aligned
}

TEST(BombMessage, AssignAppendsToAnUnclearedBody) {
  CBombMessage a, b;
  a.m_ByteData.Add(1);
  b.m_ByteData.Add(2);
  b = a;
  EXPECT_EQ(b.m_ByteData.GetSize(), 8);
  b.Clear();
  b = a;
  EXPECT_EQ(b.m_ByteData.GetSize(), 4);
  EXPECT_EQ(b.m_ByteData.GetInt(), 1);
  EXPECT_EQ(b.GetPort(), -1);
  EXPECT_EQ(b.GetFromID(), 0xFFFFFFFFu);
}

TEST(BombMemoryStream, ReadsWithinTheArrayOnly) {
  std::array<unsigned char, 6> raw = {1, 0, 0, 0, 0xFF, 0xFF};
  CBombMemoryStream s;
  s.SetData(raw.data(), raw.size());
  EXPECT_EQ(s.GetInt(), 0);  // size 0 until SetSize
  ASSERT_TRUE(s.SetSize(6));
  EXPECT_FALSE(s.SetSize(7));
  EXPECT_EQ(s.GetInt(), 1);
  EXPECT_EQ(s.GetInt(), 0);
  EXPECT_EQ(s.GetShort(), -1);
  EXPECT_FALSE(s.Add(5));  // the array is full
  // Shrinking to 2 frees bytes 2 to 5, so the next int lands at raw[2] and fills the array again.
  ASSERT_TRUE(s.SetSize(2));
  EXPECT_TRUE(s.Add(5));
  EXPECT_EQ(raw[2], 5);
  EXPECT_FALSE(s.Add(char{1}));
}

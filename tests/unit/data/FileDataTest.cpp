/*
 * Checks three helpers of the data layer: loading a file into a stream, copying text into a fixed
 * buffer, and formatting packed dates and times. The loading tests go through the fixture folder
 * and follow the stream's pointer, size and position, first after a good read and then across
 * failed ones. The other tests need no files and compare the resulting text, including at the
 * edges of the buffers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/CCDate.h"
#include "data/FileData.h"
#include "net/CBombMemoryStream.h"
#include "tests/unit/data/DataTestSupport.h"

using datatest::Fixture;

namespace {

class FileData : public datatest::WithAssets {};

}  // namespace

TEST_F(FileData, ReadsTheWholeFileIntoTheStream) {
  CBombMemoryStream stream;
  std::vector<unsigned char> bytes;
  const std::string path = Fixture("exp.dat");
  ASSERT_EQ(GetFileData(path.c_str(), stream, bytes), 40u);
  // The stream reads straight from the vector and holds no copy, so the vector must outlive it and
  // stay unchanged while it is read.
  EXPECT_EQ(stream.GetData(), bytes.data());
  EXPECT_EQ(stream.GetSize(), 40);
  EXPECT_EQ(stream.GetPos(), 0);
  EXPECT_EQ(stream.GetInt(), 3);
}

TEST_F(FileData, FailuresLeaveStreamAndBytesAsTheyWere) {
  CBombMemoryStream stream;
  std::vector<unsigned char> bytes;
  const std::string good = Fixture("exp.dat");
  ASSERT_NE(GetFileData(good.c_str(), stream, bytes), 0u);
  // A position other than 0 exposes a failed call that rewinds. The int at offset 8 is the 100
  // read at the end.
  stream.SetPos(8);
  const unsigned char* data = stream.GetData();
  for (const std::string& bad : {Fixture("missing.dat"), Fixture("empty.dat"), std::string()}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(GetFileData(bad.c_str(), stream, bytes), 0u);
    EXPECT_EQ(stream.GetData(), data);
    EXPECT_EQ(stream.GetSize(), 40);
    EXPECT_EQ(stream.GetPos(), 8);
    EXPECT_EQ(bytes.size(), 40u);
  }
  EXPECT_EQ(GetFileData(nullptr, stream, bytes), 0u);
  EXPECT_EQ(stream.GetInt(), 100);  // still readable: the bytes were kept
}

TEST(CopyText, AlwaysTerminatesAndZeroFills) {
  char dst[6];
  std::memset(dst, 'x', sizeof dst);
  CopyText(dst, sizeof dst, "ab");
  // Comparing with an explicit length covers all six bytes, so the zero fill is checked and not
  // just the text.
  EXPECT_EQ(std::string(dst, sizeof dst), std::string("ab\0\0\0\0", 6));
  CopyText(dst, sizeof dst, "abcdefgh");
  EXPECT_STREQ(dst, "abcde");
  CopyText(dst, sizeof dst, nullptr);
  EXPECT_STREQ(dst, "");
}

TEST(CCDateFormat, PadsMonthDayAndEveryTimePart) {
  struct Case {
    int date, time;
    const char* strDate;
    const char* strTime;
  };
  // The numbers are packed decimals: 90705 splits into 9, 7 and 5 and becomes "09:07:05". The year
  // alone is not padded, hence "0-00-00".
  const Case cases[] = {{20240305, 90705, "2024-03-05", "09:07:05"},
                        {20131231, 235959, "2013-12-31", "23:59:59"},
                        {0, 0, "0-00-00", "00:00:00"},
                        {19990101, 5, "1999-01-01", "00:00:05"}};
  for (const Case& c : cases) {
    CCDate d;
    d.m_nDate = c.date;
    d.m_nTime = c.time;
    EXPECT_EQ(d.GetDate(), c.date);
    EXPECT_EQ(d.GetTime(), c.time);
    EXPECT_STREQ(d.GetStrDate(), c.strDate);
    EXPECT_STREQ(d.GetStrTime(), c.strTime);
    // Compares pointers: the text lives in the object's own buffer and is valid only as long as
    // the object.
    EXPECT_EQ(d.GetStrDate(), d.m_szDate);
  }
  // Out-of-range numbers stay within the 32-byte buffers.
  CCDate big;
  // Written as a subtraction because 2147483648 does not fit an int before the minus sign applies.
  big.m_nDate = -2147483647 - 1;
  big.m_nTime = 2147483647;
  EXPECT_LT(std::strlen(big.GetStrDate()), sizeof big.m_szDate);
  EXPECT_LT(std::strlen(big.GetStrTime()), sizeof big.m_szTime);
}

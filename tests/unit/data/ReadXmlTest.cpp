#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "data/ReadXml.h"
#include "tests/unit/data/DataTestSupport.h"

using datatest::Fixture;

namespace {

class ReadXmlFile : public datatest::WithAssets {};

using TextMap = std::map<std::string, std::string>;

}  // namespace

TEST_F(ReadXmlFile, JoinsPiecesOfOneText) {
  ReadXml xml;
  ASSERT_TRUE(xml.initHXmlParse(Fixture("text_split.xml").c_str()));
  EXPECT_EQ(xml.m_mapText, (TextMap{{"btn_ok", "确定"}, {"split", "one&two中three"}, {"fmt", "%s: %d"}}));
  EXPECT_EQ(xml.GetText("btn_ok"), "确定");
  EXPECT_EQ(xml.GetText("absent"), "");
  // The root has ended: its name is cleared.
  EXPECT_EQ(xml.m_strRoot, "");
  EXPECT_FALSE(xml.m_bInRoot);
  EXPECT_EQ(xml.m_strEndElement, "root");
  EXPECT_EQ(xml.m_strCurElement, "fmt");
}

TEST_F(ReadXmlFile, LineFeedPiecesDropDuplicatesAppendTailsFollowTheLastStart) {
  ReadXml xml;
  ASSERT_TRUE(xml.initHXmlParse(Fixture("text_pieces.xml").c_str()));
  const TextMap expected = {
      {"texts", "before child"},  // text inside the root before its first child
      // "lf" is missing: its text starts with a line feed, so it is dropped
      {"dup", "firstsecond"},     // a key seen twice: appended
      {"a", "xtail\n"},           // text after an end tag goes to the last started element
  };
  EXPECT_EQ(xml.m_mapText, expected);
}

TEST_F(ReadXmlFile, ErrorsKeepWhatWasStored) {
  struct Case {
    const char* file;
    TextMap kept;
  };
  const Case cases[] = {
      {"text_bad_utf8.xml", {{"good", "kept"}}},
      {"text_truncated.xml", {{"good", "kept"}}},
      {"text_utf16.xml", {}},
      {"text_gbk.xml", {{"a", "ok"}}},
      {"missing.xml", {}},
      {"empty.dat", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ReadXml xml;
    datatest::LogCapture log;
    EXPECT_FALSE(xml.initHXmlParse(Fixture(c.file).c_str()));
    for (const auto& [key, text] : c.kept) EXPECT_EQ(xml.GetText(key), text);
    EXPECT_EQ(xml.GetText("never"), "");
    if (c.kept.empty()) {
      EXPECT_TRUE(xml.m_mapText.empty());
    }
    EXPECT_FALSE(log.lines.empty());
  }
  ReadXml none;
  EXPECT_FALSE(none.initHXmlParse(nullptr));
}

TEST(ReadXmlCallbacks, IgnoresTextOutsideTheRootAndEmptyPieces) {
  ReadXml xml;
  xml.characters("outside", 7);  // no root yet
  EXPECT_TRUE(xml.m_mapText.empty());
  xml.startElement("r", nullptr);
  xml.characters("x", 0);
  xml.characters("x", -1);
  xml.characters("\nfeed", 5);
  EXPECT_TRUE(xml.m_mapText.empty());
  xml.characters("in", 2);
  xml.endElement("r");
  xml.characters("after", 5);
  EXPECT_EQ(xml.m_mapText, (TextMap{{"r", "in"}}));
  // A second document element becomes the root again.
  xml.startElement("s", nullptr);
  EXPECT_EQ(xml.m_strRoot, "s");
}

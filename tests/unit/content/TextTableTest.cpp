// The packaged commtext.xml and ServerListData.xml, read the way the client
// reads them (the real ReadXml), against the key list in assets/texts/.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/ReadXml.h"
#include "tests/unit/content/ContentFiles.h"

using namespace content;

namespace {

std::vector<std::string> ClientKeys() { return SourceLines(SourcePath("assets/texts/keys.txt")); }

void ReadPackaged(ReadXml& xml, std::string_view name) {
    ASSERT_TRUE(xml.initHXmlParse(AssetPath(name).c_str())) << name;
}

std::size_t Utf8Chars(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

TEST(ContentTexts, EveryKeyTheClientLooksUpHasAText) {
    const std::vector<std::string> keys = ClientKeys();
    // The list covers the whole client: the text keys, the kill streaks and
    // the gold-package keys.
    ASSERT_GE(keys.size(), 298u);
    const std::set<std::string> listed(keys.begin(), keys.end());
    EXPECT_EQ(listed.size(), keys.size()) << "a key is listed twice";
    for (const char* key : {"tip_game_name", "btn_ok", "combo_kill2", "combo_kill10", "android_shop_01",
                            "android_shop_03", "android_shopdesc_01", "android_shopdesc_03", "btn_promote_1"}) {
        EXPECT_TRUE(listed.contains(key)) << key;
    }

    ReadXml xml;
    ReadPackaged(xml, "commtext.xml");
    for (const std::string& key : keys) {
        EXPECT_FALSE(xml.GetText(key).empty()) << "missing or empty: " << key;
    }
    for (const auto& [key, text] : xml.m_mapText) {
        EXPECT_TRUE(listed.contains(key)) << "packaged but never looked up: " << key;
    }
}

TEST(ContentTexts, PackagedTextsArriveWholeAndCarryNoFormat) {
    ReadXml xml;
    ReadPackaged(xml, "commtext.xml");
    std::size_t rows = 0;
    for (const std::string& line : SourceLines(SourcePath("assets/texts/commtext.tsv"))) {
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string key = line.substr(0, tab);
        if (key == "key") continue;  // header
        const std::string text = line.substr(tab + 1);
        ++rows;
        // Same bytes after the client's reader: nothing split off or dropped.
        EXPECT_EQ(xml.GetText(key), text) << key;
        EXPECT_TRUE(IsValidUtf8(text)) << key;
        EXPECT_EQ(text.find('%'), std::string::npos) << "texts are arguments, never formats: " << key;
    }
    EXPECT_EQ(rows, xml.m_mapText.size());
}

TEST(ContentTexts, CaptionsFitTheirButtons) {
    ReadXml xml;
    ReadPackaged(xml, "commtext.xml");
    for (const auto& [key, text] : xml.m_mapText) {
        if (key.starts_with("btn_")) {
            EXPECT_LE(Utf8Chars(text), 4u) << key << " = " << text;
        }
    }
    // The intro types these in 80-point letters from x 50 and x 100.
    EXPECT_LE(Utf8Chars(xml.GetText("anim_ttf_8")), 7u);
    EXPECT_LE(Utf8Chars(xml.GetText("anim_ttf_9")), 6u);
    // Gold-package names and descriptions are cut to 32 and 128 bytes.
    for (const char* n : {"01", "02", "03"}) {
        EXPECT_LT(xml.GetText(std::string("android_shop_") + n).size(), 32u);
        EXPECT_LT(xml.GetText(std::string("android_shopdesc_") + n).size(), 128u);
    }
}

TEST(ContentTexts, ServerListNamesTheLocalReferenceServer) {
    ReadXml xml;
    ReadPackaged(xml, "ServerListData.xml");
    EXPECT_EQ(xml.GetText("servernumber"), "1");
    EXPECT_EQ(xml.GetText("server01_ip"), "127.0.0.1");
    EXPECT_EQ(xml.GetText("server01_port"), "27120");
    // Outside Linux's ephemeral range (32768..60999): no outgoing connection
    // of the machine can be holding the port when the local server starts.
    const int port = std::stoi(xml.GetText("server01_port"));
    EXPECT_TRUE(port < 32768 || port > 60999) << port;
    const std::string& name = xml.GetText("server01_name");
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 31u);
    EXPECT_TRUE(IsValidUtf8(name));
    EXPECT_TRUE(xml.GetText("server02_ip").empty());
}

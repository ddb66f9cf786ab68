// lw_tablec on small fixtures: good rows compile to the exact layout, a bad
// row fails with file:line and writes nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/unit/content/ContentFiles.h"

using namespace content;
namespace fs = std::filesystem;

namespace {

// Gives each test its own scratch directory, in which it writes sources, runs the compiler through
// RunCompiler and looks at what came out. SetUp creates the directory empty and TearDown removes
// it with everything in it, so tests leave no files for each other.
class ContentCompiler : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // directories.
        dir_ = fs::temp_directory_path() /
               ("lw_content_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a directory left by a run that never reached TearDown could
        // have the same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Temp(const std::string& name) const { return dir_ / name; }

    // The stream closes when this returns, so the file is complete before the compiler is started
    // on it. An existing file is replaced.
    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    // A copy of the real table sources to break one thing in.
    fs::path CopyRealTables() const {
        // Always the same directory, and copy_file fails with an exception if the target exists. A
        // caller that wants a second copy must remove the first.
        const fs::path src = dir_ / "tables";
        fs::create_directories(src);
        for (const auto& e : fs::directory_iterator(SourcePath("assets/tables"))) {
            fs::copy_file(e.path(), src / e.path().filename());
        }
        return src;
    }

    fs::path dir_;
};

// The 18 column names, in the order in which PotionRow fills its cells.
const std::string kItemHeader =
    "id\ttype\tlevel\tname\tuse\tuse_value\tvalue\tlink\tkind\tslot\tdurability\tquality\tattrib\tweight\t"
    "attrib_value\tstack\tbuff_time\tdesc\n";

// A valid row in all but the name, so that a refusal can only come from the name under test.
std::string PotionRow(const std::string& name) {
    return "10302\t3\t1\t" + name + "\t0\t25\t8\t-1\t-1\t-1\t0\t0\t-1\t80\t0\t99\t0\tdesc\n";
}

}  // namespace

TEST_F(ContentCompiler, GoodRowsCompileToTheItemLayout) {
    const fs::path out = Temp("ItemData.dat");
    const RunResult run = RunCompiler({"table", "item", FixturePath("good_item.tsv"), out});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<std::uint8_t> bytes = ReadBytes(out);
    // The count takes 4 bytes and each of the two rows 248, which makes 500.
    ASSERT_EQ(bytes.size(), 4u + 2 * 248);
    EXPECT_EQ(bytes[0], 2);  // row count, little-endian
    EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
    // Wraps the bytes so that fields are read by row and offset: offset 48 of row 1 is at byte 4 +
    // 248 + 48 = 300.
    TableFile t{2, 248, bytes};
    EXPECT_EQ(t.Int(0, 0), 10001);
    EXPECT_EQ(t.Int(0, 4), 1);           // type
    EXPECT_EQ(t.Text(0, 12, 32), "木棍");  // name
    EXPECT_EQ(t.Int(0, 60), 0);          // weapon kind
    EXPECT_EQ(t.Int(0, 64), 0);          // slot
    EXPECT_EQ(t.Int(0, 68), 54);         // durability
    EXPECT_EQ(t.Int(0, 84), 8);          // attack
    EXPECT_EQ(t.Int(1, 0), 10302);
    EXPECT_EQ(t.Int(1, 44), 0);          // use: heal
    EXPECT_EQ(t.Int(1, 48), 25);         // by 25
    EXPECT_EQ(t.Int(1, 56), -1);         // no link
    EXPECT_EQ(t.Int(1, 60), -1);
    // This is the last field: 120 + 128 = 248, the end of the row.
    EXPECT_EQ(t.Text(1, 120, 128), "恢复25点生命。");
}

TEST_F(ContentCompiler, BadRowFailsWithFileAndLineAndWritesNothing) {
    struct Case {
        const char* table;
        const char* fixture;
        // Lines count from 1 and include the header and any comments of the fixture.
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"item", "bad_item_not_number.tsv", 3, "is not a whole number"},
        {"item", "bad_item_long_name.tsv", 3, "keeps at most 31"},
        {"item", "bad_item_cells.tsv", 3, "cells"},
        {"item", "bad_item_weapon_kind.tsv", 3, "weapon kind"},
        {"item", "bad_item_utf8.tsv", 3, "not valid UTF-8"},
        {"map", "bad_map_order.tsv", 3, "row order"},
        {"shop", "bad_shop_page.tsv", 3, "outside 0..1"},
        {"lastwords", "bad_last_words.txt", 3, "at most 60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const fs::path fixture = FixturePath(c.fixture);
        // Each case has its own output name, so a file written by one case can't affect the checks
        // of the next.
        const fs::path out = Temp(std::string(c.fixture) + ".dat");
        const RunResult run = RunCompiler({"table", c.table, fixture, out});
        // Exactly 1 means that the compiler itself refused the input. A failed start gives 127 and
        // a crash gives -1, and both fail here.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(fixture.string() + ":" + std::to_string(c.line) + ":"), std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(out));
        // A refused table must not leave a half-written temporary file next to the output either.
        EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
    }
}

TEST_F(ContentCompiler, TextFieldKeepsRoomForItsTerminator) {
    // The name field is 32 bytes: 31 bytes of text pass, 32 do not.
    const std::string ten = "一二三四五六七八九十";  // 30 bytes
    struct Case {
        std::string name;
        int status;
    };
    // The 30 bytes plus "a" leave the last of the 32 bytes for the NUL; with "ab" the text fills
    // the field and no room remains.
    for (const Case& c : {Case{ten + "a", 0}, Case{ten + "ab", 1}}) {
        const fs::path src = Temp("edge.tsv");
        const fs::path out = Temp("edge.dat");
        Write(src, kItemHeader + PotionRow(c.name));
        const RunResult run = RunCompiler({"table", "item", src, out});
        EXPECT_EQ(run.status, c.status) << c.name.size() << " bytes: " << run.errors;
        EXPECT_EQ(fs::exists(out), c.status == 0);
        // The first case writes this file, and the second expects it to be absent.
        fs::remove(out);
    }
}

TEST_F(ContentCompiler, RowsBeyondCapacityAreRefused) {
    // The buff table holds 50 rows; the 51st is refused where it stands.
    std::string buffs = "item_id\tname\tdesc\n";
    // One row more than the table holds, each of them valid by itself.
    for (int i = 1; i <= 51; ++i) buffs += std::to_string(i) + "\t状态\t说明\n";
    const fs::path src = Temp("buffer.tsv");
    Write(src, buffs);
    const RunResult run = RunCompiler({"table", "buffer", src, Temp("BufferData.dat")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(src.string() + ":52:"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("at most 50"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(Temp("BufferData.dat")));
}

TEST_F(ContentCompiler, BrokenReferenceBetweenTablesFailsTheWholeSet) {
    struct Case {
        const char* file;
        // The ids are chosen to fail: 99999 is to be an unknown item, and 10302 is an item whose
        // use is not a buff.
        const char* line;  // appended, or "" to drop the tutorial item
        const char* says;
    };
    const Case cases[] = {
        {"shop.tsv", "99\t0\t99999\t10\n", "item 99999 is not in"},
        {"buffer.tsv", "10302\t假状态\t不存在的状态\n", "is not an item whose use gives a buff"},
        {"item.tsv", "", "tutorial item 10260 is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path src = CopyRealTables();
        const fs::path out = Temp("out");
        fs::create_directories(out);
        if (*c.line != '\0') {
            // The temporary stream closes at the end of the statement, so the line is on disk
            // before the compiler runs. It forms a row of its own only if the table ends in a
            // newline.
            std::ofstream(src / c.file, std::ios::app) << c.line;
        } else {
            std::string items = ReadText(src / c.file), kept;
            std::size_t start = 0;
            while (start < items.size()) {
                const std::size_t end = items.find('\n', start);
                const std::string line = items.substr(start, end - start + 1);
                // The tab is part of the prefix, so an id such as 102600 would be kept.
                if (!line.starts_with("10260\t")) kept += line;
                // Without this case a last line that lacks a newline would set start to npos + 1,
                // which is 0, and the loop would begin again.
                start = end == std::string::npos ? items.size() : end + 1;
            }
            Write(src / c.file, kept);
        }
        const RunResult run = RunCompiler({"tables", src, out});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        // The fault is in one table only, yet the good ones must not be written either.
        EXPECT_TRUE(fs::is_empty(out)) << "no table may be written when one is wrong";
        // Both directories go, because CopyRealTables can't copy over existing files and the next
        // case needs an empty output directory.
        fs::remove_all(src);
        fs::remove_all(out);
    }
}

TEST_F(ContentCompiler, TextTableRefusesMissingEmptyAndFormattedTexts) {
    struct Case {
        const char* texts;
        const char* says;
    };
    const Case cases[] = {
        {"key\ttext\nbtn_ok\t确定\n", "key 'btn_back' has no text"},
        {"key\ttext\nbtn_ok\t确定\nbtn_back\t\n", "empty text"},
        {"key\ttext\nbtn_ok\t确定\nbtn_back\t返回%s\n", "no '%'"},
        {"key\ttext\nbtn_ok\t确定\nbtn_back\t返回\nbtn_oops\t多余\n", "is not in"},
    };
    // The keys file says which texts must exist. Each case breaks one rule against it: a key
    // without text, an empty text, a '%' and a key that is not listed.
    const fs::path keys = Temp("keys.txt");
    Write(keys, "# keys\nbtn_ok\nbtn_back\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const fs::path src = Temp("commtext.tsv");
        const fs::path out = Temp("commtext.xml");
        Write(src, c.texts);
        const RunResult run = RunCompiler({"texts", keys, src, out});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(out));
    }
    // And the good case, escaped for XML.
    const fs::path src = Temp("commtext.tsv");
    Write(src, "key\ttext\nbtn_ok\t<确定>\nbtn_back\t返回&\n");
    const RunResult run = RunCompiler({"texts", keys, src, Temp("commtext.xml")});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string xml = ReadText(Temp("commtext.xml"));
    // The key becomes the element name, and the markup characters of the text become entities.
    EXPECT_NE(xml.find("<btn_ok>&lt;确定&gt;</btn_ok>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<btn_back>返回&amp;</btn_back>"), std::string::npos) << xml;
}

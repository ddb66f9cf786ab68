// The packaged sprite sheets against the manifest and the screens' needs.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/unit/art/SheetFiles.h"

using namespace arttest;

namespace {

// All sheets and decoded textures are loaded once and shared by the tests of the suite. Many tests
// index the maps with [], which inserts an empty entry for an unknown name, so a name is asserted
// to exist before its entry is relied on.
class Sheets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sheets_ = new std::map<std::string, Sheet>;
        images_ = new std::map<std::string, Image>;
        for (const std::string& name : sheetNames()) {
            // A sheet is recorded even when it could not be read, so that a test can report it by
            // name. An image is recorded only when it decoded, so a missing key in images_ means
            // that the plist or its texture failed.
            Sheet s = readSheet(name + ".plist");
            (*sheets_)[name] = s;
            Image img;
            if (s.ok && loadImage(assetPath(s.texture), img)) (*images_)[name] = std::move(img);
        }
    }
    static void TearDownTestSuite() {
        delete sheets_;
        delete images_;
    }
    // Where a frame lives: sheet name, or empty.
    static std::string sheetOf(const std::string& frame) {
        // Sheets are searched in name order and the first hit wins. The manifest test makes sure
        // that a frame has only one home.
        for (auto& [name, s] : *sheets_)
            if (s.frames.count(frame)) return name;
        return {};
    }
    static std::map<std::string, Sheet>* sheets_;
    static std::map<std::string, Image>* images_;
};
std::map<std::string, Sheet>* Sheets::sheets_ = nullptr;
std::map<std::string, Image>* Sheets::images_ = nullptr;

}  // namespace

TEST_F(Sheets, EverySheetIsPackagedWithItsTexture) {
    for (const std::string& name : sheetNames()) {
        const Sheet& s = (*sheets_)[name];
        ASSERT_TRUE(s.ok) << name << ".plist missing or unreadable";
        EXPECT_EQ(s.texture, name + ".png");
        // This must be an assertion that ends the test: the [] below would otherwise create an
        // empty image and compare its size.
        ASSERT_TRUE(images_->count(name)) << s.texture << " does not decode";
        // Frame rectangles are pixel positions in the texture, so the size written in the plist
        // has to be that of the decoded picture.
        EXPECT_EQ((*images_)[name].width, s.width) << name;
        EXPECT_EQ((*images_)[name].height, s.height) << name;
    }
    // The scene manager loads this sheet with an explicit texture name.
    EXPECT_EQ((*sheets_)["Btn3"].texture, "Btn3.png");
}

TEST_F(Sheets, PackagedFramesMatchTheManifestExactly) {
    std::set<std::string> listed;
    for (const ManifestFrame& f : readManifest()) {
        listed.insert(f.name);
        auto& frames = (*sheets_)[f.sheet].frames;
        auto it = frames.find(f.name);
        // Ends the test on a miss, because the iterator is dereferenced right after.
        ASSERT_NE(it, frames.end()) << f.name << " not in " << f.sheet << ".plist";
        EXPECT_EQ(it->second.w, f.width) << f.name;
        EXPECT_EQ(it->second.h, f.height) << f.name;
    }
    // Counts every copy of a frame, while listed holds each name once. With 300 names and one of
    // them packaged in two sheets, this reaches 301 and the final comparison fails.
    size_t packaged = 0;
    for (auto& [name, s] : *sheets_) {
        packaged += s.frames.size();
        for (auto& [frame, r] : s.frames) EXPECT_TRUE(listed.count(frame)) << frame << " packaged but not listed";
    }
    // A name in two sheets would make the frame cache's answer depend on load order.
    EXPECT_EQ(packaged, listed.size());
}

TEST_F(Sheets, EveryFrameTheScreensUseIsPackaged) {
    auto rows = readRows(repoPath("assets/art/required-frames.txt"));
    // Without a lower bound an empty list would pass, since the loop would have nothing to check.
    ASSERT_GT(rows.size(), 200u);
    for (const auto& row : rows) EXPECT_FALSE(sheetOf(row[0]).empty()) << row[0] << " is in no packaged sheet";
}

TEST_F(Sheets, EveryMonsterPictureInTheTableIsPackaged) {
    std::string path = repoPath("assets/tables/monster.tsv");
    std::istringstream in(readFile(path));
    if (in.str().empty()) GTEST_SKIP() << "no monster table source";
    std::string line;
    // A picColumn of -1 means that the header row has not been met yet.
    int picColumn = -1, checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        // Splitting this way yields no cell after a trailing tab, so a row whose last cells are
        // empty comes out shorter than the header.
        for (std::string cell; std::getline(ss, cell, '\t');) cells.push_back(cell);
        if (picColumn < 0) {  // the header row names the columns
            for (size_t i = 0; i < cells.size(); ++i)
                if (cells[i] == "pic") picColumn = static_cast<int>(i);
            ASSERT_GE(picColumn, 0) << "monster table has no pic column";
            continue;
        }
        // Rows that end before the pic column name no picture and are passed over without being
        // counted.
        if (static_cast<int>(cells.size()) <= picColumn) continue;
        // A pic cell of 12 asks for "m_12.PNG". The lookup is case-sensitive, so the upper-case
        // extension matters, and the frame has to be in Map1, not just in some sheet.
        std::string frame = "m_" + cells[picColumn] + ".PNG";
        EXPECT_EQ(sheetOf(frame), "Map1") << frame;
        ++checked;
    }
    // Fails for a table that has a header but no row with a picture.
    EXPECT_GT(checked, 0);
}

TEST_F(Sheets, FramesLieInsideTheirTexturesWithoutOverlapping) {
    for (auto& [name, s] : *sheets_) {
        std::vector<Rect> rects;
        for (auto& [frame, r] : s.frames) {
            EXPECT_GE(r.x, 0) << frame;
            EXPECT_GE(r.y, 0) << frame;
            // The right and bottom edges are exclusive, so a frame may end exactly at the
            // texture's width or height.
            EXPECT_LE(r.x + r.w, s.width) << frame;
            EXPECT_LE(r.y + r.h, s.height) << frame;
            rects.push_back(r);
        }
        // Starting j at i + 1 compares each pair once and never a frame with itself.
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const Rect &a = rects[i], &b = rects[j];
                // Two frames are apart when one ends at or before the start of the other on either
                // axis. Touching is allowed: x 0 with width 10 and a neighbour at x 10 do not
                // overlap.
                bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                EXPECT_TRUE(apart) << name << ": two frames overlap";
            }
    }
}

// Not empty, not one flat colour: a frame must show something.
TEST_F(Sheets, EveryFrameHoldsARealPicture) {
    for (auto& [name, s] : *sheets_) {
        // The image must exist before the pixel loops, which read it at the positions given by the
        // plist.
        ASSERT_TRUE(images_->count(name));
        const Image& img = (*images_)[name];
        for (auto& [frame, r] : s.frames) {
            size_t visible = 0;
            std::set<uint32_t> colours;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) {
                    const uint8_t* p = img.at(x, y);
                    // Nearly transparent pixels count neither as visible nor as a colour, so
                    // leftover colour under clear areas cannot make a frame pass.
                    if (p[3] < 16) continue;
                    ++visible;
                    // The set stops growing at 64 colours, which is well past the 16 required and
                    // keeps large, colourful frames cheap.
                    if (colours.size() < 64) colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
                }
            size_t area = static_cast<size_t>(r.w) * r.h;
            // Multiplying keeps the 2% test in whole numbers: a frame of 100 x 100 needs at least
            // 200 visible pixels.
            EXPECT_GE(visible * 50, area) << frame << ": under 2% of it is visible";
            EXPECT_GE(colours.size(), 16u) << frame << ": nearly one flat colour";
        }
    }
}

// Full-screen backgrounds are drawn at scale 2 over the 640 x 960 design area.
TEST_F(Sheets, LayoutCriticalSizes) {
    struct Want {
        const char* frame;
        int w, h;
    };
    // The 320 x 480 pictures fill 640 x 960 when doubled. The role panel's two parts are as wide
    // as the screen unscaled, and their heights add up to 268 + 48 = 316, which is 960 - 644.
    static const Want wants[] = {
        {"dl_dtsbj.png", 320, 480},  {"denglu_beijing.png", 320, 480}, {"jscj_di.png", 320, 480},
        {"juqing.png", 320, 480},    {"paihang_di.png", 320, 480},     {"anim1.png", 320, 480},
        {"anim2.png", 320, 480},     {"anim3.png", 320, 480},          {"anim4.png", 320, 480},
        // The role panel: background plus top strip fill the screen above y 644.
        {"zhujiemian.png", 640, 268}, {"zhu_up.png", 640, 48},
    };
    for (const Want& w : wants) {
        std::string sheet = sheetOf(w.frame);
        ASSERT_FALSE(sheet.empty()) << w.frame;
        const Rect& r = (*sheets_)[sheet].frames[w.frame];
        EXPECT_EQ(r.w, w.w) << w.frame;
        EXPECT_EQ(r.h, w.h) << w.frame;
    }
    // Rows of a list must fit their pitch; buttons must hold a 4-character caption.
    auto size = [&](const char* f) { return (*sheets_)[sheetOf(f)].frames[f]; };
    // This picture serves rows of both pitches, so the smaller one sets the limit.
    EXPECT_LE(size("geng_t.png").h, 100);     // bag, synthesis and pick-up rows: 105 and 100 apart
    EXPECT_LE(size("denglu_hao.png").h, 108);  // map rows
    EXPECT_LE(size("paihang_t1.png").h, 64);   // ranking rows
    EXPECT_LE(size("shangdian_ko.png").h, 262);
    // Doubling limits the portrait itself to 80 high and, in the next check, 90 wide.
    EXPECT_LE(size("r_1.PNG").h * 2, 160);     // picker rows hold doubled portraits
    EXPECT_LE(size("r_1.PNG").w * 2, 180);
    // Four characters of 42 plus 24 make a minimum width of 192.
    EXPECT_GE(size("tanniu_1.png").w, 4 * 42 + 24);
    // The panel may be taller than its gap, but by no more than 17 points; the bag panel's limit
    // below leaves the same 17.
    EXPECT_LE(size("tan_huang.png").h, 365);   // synthesis panel opens a 348-point gap
    EXPECT_LE(size("tanchu_bb.png").h, 484);   // bag panel opens a 467-point gap
}

// Pictures that stand in for each other in one menu item share its size.
TEST_F(Sheets, ButtonStatesShareTheirSize) {
    static const std::vector<std::vector<const char*>> groups = {
        {"tanniu_1.png", "tanniu_3.png", "tanniu_0.png", "lvniu_1.png", "lvniu_3.png"},
        {"denglu_hao.png", "shijie_zai.png"},
        {"fanhui_s1.png", "fanhui_s3.png"},
        {"fuwuqi_1.png", "fuwuqi_2.png"},
        {"jscj_suiji_1.png", "jscj_suiji_2.png"},
        {"jscj_nan_1.png", "jscj_nan_2.png", "jscj_nv_1.png", "jscj_nv_2.png"},
        {"jue_1.png", "jue_2.png", "jue_3.png"},
        {"fayan_1.png", "fayan_2.png"},
        {"bei_1.png", "bei_2.png"},
        {"se_1.png", "se_2.png"},
        {"geng_t.png", "geng_t2.png"},
        {"shuxing_1.png", "shuxing_2.png"},
        {"liaotian_1.png", "liaotian_2.png"},
        {"paihang_1.png", "paihang_2.png"},
        {"shangdian_1.png", "shangdian_2.png"},
        {"shangdian_mai1.png", "shangdian_mai2.png"},
        {"tiaoguo_1.png", "tiaoguo_2.png"},
    };
    for (const auto& g : groups) {
        // The first name in a group is the yardstick for the rest. Each name is looked up by
        // itself, since the states of a button may lie in different sheets.
        std::string s0 = sheetOf(g[0]);
        ASSERT_FALSE(s0.empty()) << g[0];
        // The reference stays valid during the inner loop, because lookups and insertions in a
        // std::map do not move existing entries.
        const Rect& first = (*sheets_)[s0].frames[g[0]];
        for (const char* f : g) {
            std::string s = sheetOf(f);
            ASSERT_FALSE(s.empty()) << f;
            const Rect& r = (*sheets_)[s].frames[f];
            EXPECT_EQ(r.w, first.w) << f << " vs " << g[0];
            EXPECT_EQ(r.h, first.h) << f << " vs " << g[0];
        }
    }
}

// r_0 is also every item's and trap's picture: a lit place with traces and a
// glint, not a dark silhouette under a question mark.
TEST_F(Sheets, TheEmptyPictureIsALitPlaceWithAGlint) {
    const Sheet& s = (*sheets_)["RolePic"];
    const Image& img = (*images_)["RolePic"];
    auto it = s.frames.find("r_0.PNG");
    ASSERT_NE(it, s.frames.end());
    const Rect r = it->second;
    double sum = 0;
    int brightest = 0;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const auto px = img.at(r.x + x, r.y + y);
            // The weights add up to 10000, so grey stays within 0 to 255. Pure green gives 7152 *
            // 255 / 10000 = 182 after truncation.
            const int grey = (px[0] * 2126 + px[1] * 7152 + px[2] * 722) / 10000;
            sum += grey;
            brightest = std::max(brightest, grey);
        }
    // The average covers the whole frame, while a single pixel of 230 or more is enough for the
    // glint.
    EXPECT_GE(sum / (r.w * r.h), 50.0) << "reads as a place, not a shadow";
    EXPECT_GE(brightest, 230) << "something catches the light";
}

// The picker shows all 68 portraits side by side, and r_0 stands for "none yet".
TEST_F(Sheets, PortraitsDifferPairwise) {
    const Sheet& s = (*sheets_)["RolePic"];
    const Image& img = (*images_)["RolePic"];
    std::vector<Rect> pics;
    // From r_0 to r_68 there are 69 pictures, which makes 69 * 68 / 2 = 2346 pairs.
    for (int i = 0; i <= 68; ++i) {
        auto it = s.frames.find("r_" + std::to_string(i) + ".PNG");
        ASSERT_NE(it, s.frames.end()) << i;
        pics.push_back(it->second);
    }
    double smallest = 1e9;
    for (size_t a = 0; a < pics.size(); ++a)
        for (size_t b = a + 1; b < pics.size(); ++b) {
            // Sizes must match first, because the pixel loops use the size of picture a to read
            // both. Each picture adds its own origin, as the two lie at different places in the
            // sheet.
            ASSERT_EQ(pics[a].w, pics[b].w);
            ASSERT_EQ(pics[a].h, pics[b].h);
            double sum = 0;
            for (int y = 0; y < pics[a].h; ++y)
                for (int x = 0; x < pics[a].w; ++x)
                    for (int c = 0; c < 3; ++c)
                        sum += std::abs(img.at(pics[a].x + x, pics[a].y + y)[c] - img.at(pics[b].x + x, pics[b].y + y)[c]);
            // The mean difference per colour channel, from 0 for equal pictures to 255. Alpha is
            // left out.
            double mean = sum / (pics[a].w * pics[a].h * 3);
            smallest = std::min(smallest, mean);
            EXPECT_GT(mean, 4.0) << "r_" << a << " and r_" << b << " look alike";
        }
    // Puts the closest pair's difference in the test report, so the margin above 4.0 can be seen
    // even when the test passes.
    RecordProperty("smallest_mean_difference", std::to_string(smallest));
}

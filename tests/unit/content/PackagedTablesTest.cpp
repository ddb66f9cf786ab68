// The packaged binary tables, parsed byte by byte: sizes, capacities, and the
// ids and fields the client and the server rely on.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/unit/content/ContentFiles.h"

using namespace content;

namespace {

// Place of a fixed-width text inside a row, in bytes from the start of the row.
struct TextField {
    std::size_t offset, width;
};

// What one table file must look like: its row size, the range its row count may lie in, and the
// text fields to check. The first test below walks all of these, while the later tests look at the
// meaning of single fields.
struct TableShape {
    const char* file;
    std::size_t rowSize;
    std::int32_t capacity;
    std::int32_t minRows;
    std::vector<TextField> texts;
    std::size_t maxTextBytes;  // 0: the field width less the terminator
};

// The two name tables have limits of 9 and 6 bytes, tighter than their fields, because a surname
// and a given name together may take 15.
const std::vector<TableShape>& Shapes() {
    static const std::vector<TableShape> shapes = {
        {"MapData.dat", 56, 20, 20, {{4, 32}, {36, 16}}, 0},
        {"ExpData.dat", 12, 100, 100, {}, 0},
        {"ItemData.dat", 248, 300, 120, {{12, 32}, {120, 128}}, 0},
        {"MonsterData.dat", 172, 110, 40, {{4, 32}, {44, 32}, {104, 64}}, 0},
        {"BufferData.dat", 100, 50, 1, {{4, 32}, {36, 64}}, 0},
        {"ShopData.dat", 16, 60, 2, {}, 0},
        {"NameMData.dat", 20, 2451, 100, {{4, 16}}, 9},
        {"NameXData.dat", 8, 500, 100, {{0, 8}}, 6},
        {"LastWordsData.dat", 64, 30, 10, {{0, 64}}, 60},
    };
    return shapes;
}

// Item row offsets.
constexpr std::size_t kItemId = 0, kItemType = 4, kItemUse = 44, kItemKind = 60, kItemSlot = 64,
                      kItemDurability = 68, kItemAttribValue = 84;

// Maps each item id to its row. emplace keeps the first row of a repeated id, so a map smaller
// than the row count reveals duplicates.
std::map<std::int32_t, std::size_t> ItemRows(const TableFile& items) {
    std::map<std::int32_t, std::size_t> rows;
    for (std::size_t r = 0; r < static_cast<std::size_t>(items.count); ++r) rows.emplace(items.Int(r, kItemId), r);
    return rows;
}

}  // namespace

TEST(ContentTables, EveryFileIsCountThenWholeRowsWithinCapacity) {
    for (const TableShape& shape : Shapes()) {
        SCOPED_TRACE(shape.file);
        const TableFile t = ReadTable(shape.file, shape.rowSize);
        // A missing file has count -1 and stops here, before the count is cast to an unsigned type
        // below.
        ASSERT_GE(t.count, shape.minRows);
        ASSERT_LE(t.count, shape.capacity);
        // No bytes may be missing or left over: 20 map rows of 56 bytes make a file of 4 + 20 * 56
        // = 1124.
        EXPECT_EQ(t.bytes.size(), 4 + static_cast<std::size_t>(t.count) * shape.rowSize);
        for (std::size_t r = 0; r < static_cast<std::size_t>(t.count); ++r) {
            for (const TextField& f : shape.texts) {
                bool terminated = false;
                const std::string text = t.Text(r, f.offset, f.width, &terminated);
                // Text stops at the first NUL or at the field's end, and only this flag tells a
                // full field from a terminated one.
                EXPECT_TRUE(terminated) << "row " << r << " offset " << f.offset;
                EXPECT_FALSE(text.empty()) << "row " << r << " offset " << f.offset;
                EXPECT_TRUE(IsValidUtf8(text)) << "row " << r;
                EXPECT_EQ(text.find('%'), std::string::npos) << text;
                if (shape.maxTextBytes != 0) {
                    EXPECT_LE(text.size(), shape.maxTextBytes) << text;
                }
                // Zero padding: nothing after the terminator.
                for (std::size_t b = text.size(); b < f.width; ++b) {
                    // b starts at the terminator itself. A text of 6 bytes in a field 32 wide has
                    // bytes 6 to 31 checked for zero.
                    ASSERT_EQ(t.bytes[4 + r * shape.rowSize + f.offset + b], 0) << "row " << r;
                }
            }
        }
    }
}

TEST(ContentTables, TwentyMapAreasWithIdsByPosition) {
    const TableFile map = ReadTable("MapData.dat", 56);
    ASSERT_EQ(map.count, 20);
    // The id must equal the row index, so an area can be found by position. The name limit of 15
    // bytes is five characters of three bytes each.
    for (std::int32_t i = 0; i < 20; ++i) {
        EXPECT_EQ(map.Int(i, 0), i);
        // The travel screen shows the name in 48-point letters from x 300.
        EXPECT_LE(map.Text(i, 4, 32).size(), 5u * 3) << map.Text(i, 4, 32);
    }
}

TEST(ContentTables, ExperienceRisesWithEveryLevel) {
    const TableFile exp = ReadTable("ExpData.dat", 12);
    ASSERT_EQ(exp.count, 100);
    // Starting from 0 means that level 1 must already need more than nothing.
    std::uint32_t previous = 0;
    for (std::int32_t i = 0; i < exp.count; ++i) {
        EXPECT_EQ(exp.Int(i, 0), i + 1);
        // Read as unsigned, so that a value above 2147483647 still compares as larger and not as
        // negative.
        const auto need = static_cast<std::uint32_t>(exp.Int(i, 4));
        EXPECT_GT(need, previous) << "level " << i + 1;
        previous = need;
    }
}

TEST(ContentTables, ItemsCoverEveryKindAndTheTutorialItem) {
    const TableFile items = ReadTable("ItemData.dat", 248);
    const auto rows = ItemRows(items);
    // Ids must be unique before the map is used, or a lookup could land on the wrong one of two
    // rows.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(items.count)) << "item ids repeat";

    // Stops the test here, since rows.at would throw for a missing id.
    ASSERT_TRUE(rows.contains(10260)) << "the tutorial item";
    const std::size_t tutorial = rows.at(10260);
    EXPECT_NE(items.Int(tutorial, kItemType), 1) << "the tutorial item is used, not worn";
    EXPECT_FALSE(items.Text(tutorial, 120, 128).empty());

    // The loop collects the values that occur, and the checks after it compare the sets, so a gap
    // in the table shows as well as a stray value.
    std::set<std::int32_t> types, weaponKinds, slots, uses;
    for (std::size_t r = 0; r < static_cast<std::size_t>(items.count); ++r) {
        const std::int32_t type = items.Int(r, kItemType);
        types.insert(type);
        if (type == 1) {
            const std::int32_t slot = items.Int(r, kItemSlot);
            ASSERT_GE(slot, 0);
            ASSERT_LE(slot, 4);
            slots.insert(slot);
            // Slot 0 is the weapon slot and the only one with a weapon kind; other worn items
            // carry -1.
            if (slot == 0) weaponKinds.insert(items.Int(r, kItemKind));
            else EXPECT_EQ(items.Int(r, kItemKind), -1);
            EXPECT_GT(items.Int(r, kItemAttribValue), 0) << r;
            EXPECT_GT(items.Int(r, kItemDurability), 0) << r;
        } else {
            // Items of types other than 1 are not worn, so they have no slot and their use is
            // recorded instead.
            EXPECT_EQ(items.Int(r, kItemSlot), -1) << r;
            uses.insert(items.Int(r, kItemUse));
        }
    }
    // Equality works both ways: each of the four types must occur, and no other may.
    EXPECT_EQ(types, (std::set<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(weaponKinds, (std::set<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(slots, (std::set<std::int32_t>{0, 1, 2, 3, 4}));
    // Only the presence of these two uses is required, so other values may occur too.
    EXPECT_TRUE(uses.contains(4)) << "no traps";
    EXPECT_TRUE(uses.contains(2)) << "no buff items";
}

TEST(ContentTables, MonstersHavePicturesNumberedFromOne) {
    const TableFile mons = ReadTable("MonsterData.dat", 172);
    std::set<std::int32_t> ids, pics;
    for (std::size_t r = 0; r < static_cast<std::size_t>(mons.count); ++r) {
        // insert reports false if the id was already there.
        EXPECT_TRUE(ids.insert(mons.Int(r, 0)).second) << "monster id repeats";
        // Monsters may share a picture, so repeats are simply absorbed by the set.
        pics.insert(mons.Int(r, 36));
        EXPECT_GE(mons.Int(r, 76), -1);
        EXPECT_LE(mons.Int(r, 76), 19);
        EXPECT_GT(mons.Int(r, 80), 0) << "hit points";
    }
    // The pictures m_1.PNG .. m_N.PNG are drawn, with no gaps.
    ASSERT_FALSE(pics.empty());
    // The set is sorted and holds distinct values, so a lowest of 1 and a highest equal to the
    // size leave no gap. Pictures 1, 2, 4 have highest 4 but size 3 and fail.
    EXPECT_EQ(*pics.begin(), 1);
    EXPECT_EQ(static_cast<std::size_t>(*pics.rbegin()), pics.size());
}

TEST(ContentTables, BuffsAndShopOffersReferToExistingItems) {
    const TableFile items = ReadTable("ItemData.dat", 248);
    const auto rows = ItemRows(items);

    const TableFile buffs = ReadTable("BufferData.dat", 100);
    for (std::size_t r = 0; r < static_cast<std::size_t>(buffs.count); ++r) {
        const std::int32_t id = buffs.Int(r, 0);
        // Must hold before the rows.at calls below, which throw for an unknown id.
        ASSERT_TRUE(rows.contains(id)) << "buff of unknown item " << id;
        // The item's own use field has to agree with its entry in the buff table: 2 is the use
        // that gives a buff.
        EXPECT_EQ(items.Int(rows.at(id), kItemUse), 2) << "buff item " << id << " does not give a buff";
        EXPECT_NE(items.Int(rows.at(id), kItemType), 1);
    }

    const TableFile shop = ReadTable("ShopData.dat", 16);
    std::set<std::int32_t> shopIds;
    // Counts the offers on each page, so that empty and unexpected pages both show up below.
    std::map<std::int32_t, int> perPage;
    for (std::size_t r = 0; r < static_cast<std::size_t>(shop.count); ++r) {
        EXPECT_TRUE(shopIds.insert(shop.Int(r, 0)).second);
        ++perPage[shop.Int(r, 4)];
        EXPECT_TRUE(rows.contains(shop.Int(r, 8))) << "offer of unknown item " << shop.Int(r, 8);
        EXPECT_GT(shop.Int(r, 12), 0);
    }
    // Reading with operator[] adds a missing page with count 0, which fails here. After both reads
    // pages 0 and 1 exist, so a size other than 2 means that some row names another page.
    EXPECT_GT(perPage[0], 0);
    EXPECT_GT(perPage[1], 0);
    EXPECT_EQ(perPage.size(), 2u) << "only pages 0 and 1 come from the table";
    // Page 1 holds boxes.
    for (std::size_t r = 0; r < static_cast<std::size_t>(shop.count); ++r) {
        if (shop.Int(r, 4) == 1) {
            // The shop row points to an item by id, and the item's type is looked up through the
            // id map.
            EXPECT_EQ(items.Int(rows.at(shop.Int(r, 8)), kItemType), 4);
        }
    }
}

TEST(ContentTables, RandomNamesFitTheRoleNameField) {
    const TableFile given = ReadTable("NameMData.dat", 20);
    const TableFile surnames = ReadTable("NameXData.dat", 8);
    // Checking the longest of each is enough: if these two fit together, so does every other pair,
    // and there is no need to try all combinations.
    std::size_t longestGiven = 0, longestSurname = 0;
    for (std::size_t r = 0; r < static_cast<std::size_t>(given.count); ++r) {
        // Ids count from 1 in row order, so row 0 has id 1.
        EXPECT_EQ(given.Int(r, 0), static_cast<std::int32_t>(r + 1));
        longestGiven = std::max(longestGiven, given.Text(r, 4, 16).size());
    }
    // Surname rows have no id; the text fills the row from offset 0. With the limits in Shapes the
    // worst case is 6 + 9 = 15 bytes, which just fits.
    for (std::size_t r = 0; r < static_cast<std::size_t>(surnames.count); ++r) {
        longestSurname = std::max(longestSurname, surnames.Text(r, 0, 8).size());
    }
    // Surname then given name must fit the 15-byte name field.
    EXPECT_LE(longestGiven + longestSurname, 15u);
}

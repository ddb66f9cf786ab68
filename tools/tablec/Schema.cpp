/*
 * Declares where each field of each packaged table sits in its row and which values it may take,
 * along with the table's file names, row size and capacity. Two builder functions fill the lists,
 * and the accessors run each builder once, on first use, then hand out references to the same
 * list. FindSchema searches both lists by name. Offsets are written by hand, so a changed width
 * means moving the fields after it and the row size; CheckSchemaLayouts tests the result for
 * overlaps and overruns.
 */
#include "tools/tablec/Schema.h"

namespace tablec {

namespace {

constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();
// Bounds are kept as 64-bit values because 4294967295 does not fit a signed 32-bit one.
constexpr std::int64_t kUIntMax = std::numeric_limits<std::uint32_t>::max();

// The braces fill Field by position, so the order of its members must not change without changing
// these helpers.
Field Int(std::string_view column, std::size_t offset, std::int64_t min, std::int64_t max) {
    return Field{column, FieldType::Int32, offset, 4, min, max};
}

Field UInt(std::string_view column, std::size_t offset, std::int64_t min, std::int64_t max) {
    return Field{column, FieldType::UInt32, offset, 4, min, max};
}

// With maxBytes left at 0 the limit is width - 1, so a 32-byte field keeps at most 31 bytes of
// text.
Field Text(std::string_view column, std::size_t offset, std::size_t width, std::size_t maxBytes = 0,
           bool optional = false) {
    Field f{column, FieldType::Text, offset, width};
    f.maxBytes = maxBytes;
    f.optional = optional;
    return f;
}

// Each offset is the previous one plus its width: in map, name ends at 4 + 32 = 36, pos at 52 and
// danger at 56, the row size. The item ranges for type and use run from the lowest to the highest
// constant, so a constant added beyond them must widen the range here.
std::vector<Schema> MakeDataTables() {
    return {
        {"map", "map.tsv", "MapData.dat", SourceKind::Tsv, 56, 20,
         {Int("id", 0, 0, kMapAreaCount - 1), Text("name", 4, 32), Text("pos", 36, 16),
          Int("danger", 52, 0, 100)}},
        {"exp", "exp.tsv", "ExpData.dat", SourceKind::Tsv, 12, 100,
         {Int("level", 0, 1, 100), UInt("exp", 4, 1, kUIntMax), Int("tili_max", 8, 1, 100000)}},
        {"item", "item.tsv", "ItemData.dat", SourceKind::Tsv, 248, 300,
         {Int("id", 0, 1, kIntMax), Int("type", 4, kItemEquip, kItemBox), Int("level", 8, 0, 100),
          Text("name", 12, 32), Int("use", 44, kUseNone, kUseExperience), Int("use_value", 48, 0, 1000000),
          Int("value", 52, 0, 1000000), Int("link", 56, -1, kIntMax), Int("kind", 60, -1, 3),
          Int("slot", 64, -1, 4), Int("durability", 68, 0, 100000), Int("quality", 72, 0, 4),
          Int("attrib", 76, -1, 7), Int("weight", 80, 0, 10000), Int("attrib_value", 84, 0, 100000),
          Int("stack", 88, 1, 9999), Int("buff_time", 92, 0, 86400), Text("desc", 120, 128)}},
        {"monster", "monster.tsv", "MonsterData.dat", SourceKind::Tsv, 172, 110,
         {Int("id", 0, 1, kIntMax), Text("name", 4, 32), Int("pic", 36, 1, 9999), Int("level", 40, 1, 100),
          Text("weapon", 44, 32), Int("area", 76, -1, kMapAreaCount - 1), Int("hp", 80, 1, 1000000),
          Int("attack", 84, 0, 100000), Int("defence", 88, 0, 100000), Int("hit", 92, 0, 100),
          Int("dodge", 96, 0, 100), Int("exp", 100, 0, 1000000), Text("desc", 104, 64),
          Int("gold", 168, 0, 1000000)}},
        {"buffer", "buffer.tsv", "BufferData.dat", SourceKind::Tsv, 100, 50,
         {Int("item_id", 0, 1, kIntMax), Text("name", 4, 32), Text("desc", 36, 64)}},
        {"shop", "shop.tsv", "ShopData.dat", SourceKind::Tsv, 16, 60,
         {Int("id", 0, 0, kIntMax), Int("page", 4, 0, 1), Int("item_id", 8, 1, kIntMax),
          Int("price", 12, 1, kIntMax)}},
    };
}

// The limits add up: 6 bytes of surname and 9 of given name make 15.
std::vector<Schema> MakeNameTables() {
    return {
        // Given names: a random name is surname + given name and must fit the
        // role-creation field's 15 bytes, so a given name keeps at most 9.
        {"namem", "given_names.txt", "NameMData.dat", SourceKind::List, 20, 2451,
         {Int("row", 0, 1, kIntMax), Text("name", 4, 16, 9)}},
        {"namex", "surnames.txt", "NameXData.dat", SourceKind::List, 8, 500, {Text("name", 0, 8, 6)}},
        // The last-words field keeps at most 60 bytes.
        {"lastwords", "last_words.txt", "LastWordsData.dat", SourceKind::List, 64, 30,
         {Text("name", 0, 64, 60)}},
    };
}

} // namespace

// Gives the position in fields, not the byte offset, and nullopt for an unknown column. The
// comparison is exact, including case.
std::optional<std::size_t> Schema::FieldIndex(std::string_view column) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].column == column) {
            return i;
        }
    }
    return std::nullopt;
}

const std::vector<Schema>& DataTableSchemas() {
    static const std::vector<Schema> schemas = MakeDataTables();
    return schemas;
}

const std::vector<Schema>& NameTableSchemas() {
    static const std::vector<Schema> schemas = MakeNameTables();
    return schemas;
}

// The pointer leads into a static list, so it stays valid while the program runs and the caller
// must not free it. An unknown name gives nullptr.
const Schema* FindSchema(std::string_view name) {
    for (const auto* list : {&DataTableSchemas(), &NameTableSchemas()}) {
        for (const Schema& s : *list) {
            if (s.name == name) {
                return &s;
            }
        }
    }
    return nullptr;
}

} // namespace tablec

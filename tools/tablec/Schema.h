// Binary layouts of the packaged tables: one row type per file, little-endian
// int32 count first, then count rows of a fixed size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace tablec {

enum class FieldType { Int32, UInt32, Text };

struct Field {
    std::string_view column;  // header name in the source
    FieldType type = FieldType::Int32;
    std::size_t offset = 0;   // byte offset in the row
    std::size_t width = 4;    // bytes in the row
    std::int64_t min = std::numeric_limits<std::int32_t>::min();
    std::int64_t max = std::numeric_limits<std::int32_t>::max();
    // Text only: the most UTF-8 bytes kept; 0 means width - 1 so a NUL
    // terminator always remains inside the field.
    std::size_t maxBytes = 0;
    bool optional = false;    // text may be empty

    std::size_t TextLimit() const { return maxBytes != 0 ? maxBytes : width - 1; }
};

enum class SourceKind {
    Tsv,   // header row of column names, then one row per line
    List,  // one text per line; an optional "row" column numbers them from 1
};

struct Schema {
    std::string_view name;    // command-line name: "item", "namex", ...
    std::string_view source;  // file name of the source
    std::string_view output;  // packaged file name
    SourceKind kind = SourceKind::Tsv;
    std::size_t rowSize = 0;
    std::size_t capacity = 0;
    std::vector<Field> fields;

    std::optional<std::size_t> FieldIndex(std::string_view column) const;
};

const std::vector<Schema>& DataTableSchemas();   // map, exp, item, monster, buffer, shop
const std::vector<Schema>& NameTableSchemas();   // namem, namex, lastwords
const Schema* FindSchema(std::string_view name);

// Item kinds (the bag filters) and what using an item does.
inline constexpr int kItemEquip = 1;
inline constexpr int kItemTool = 2;
inline constexpr int kItemMedicine = 3;
inline constexpr int kItemBox = 4;

inline constexpr int kUseNone = -1;
inline constexpr int kUseHeal = 0;
inline constexpr int kUseStamina = 1;
inline constexpr int kUseBuff = 2;
inline constexpr int kUseOpenBox = 3;
inline constexpr int kUseSetTrap = 4;
inline constexpr int kUseExperience = 5;

inline constexpr int kTutorialItemId = 10260;
inline constexpr int kMapAreaCount = 20;

} // namespace tablec

/*
 * Enforces the rules that a single cell's range cannot express: between cells of a row, between
 * rows, and between tables. CheckTable picks the rules for one table by its schema name, and
 * CheckDataTableSet then follows item ids from one table into another, counting on the ids having
 * been found unique before. CheckSchemaLayouts reads no rows at all, only the field offsets and
 * widths declared in the schemas. No state is kept between calls.
 */
#include "tools/tablec/Checks.h"

#include "tools/tablec/Source.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace tablec {

namespace {

// Numbers are turned into decimal text so that one map serves both kinds of column. The column
// must exist in the schema, because the FieldIndex result is dereferenced directly.
void CheckUnique(const Table& t, std::string_view column) {
    std::map<std::string, std::size_t> seen;
    for (const Row& row : t.rows()) {
        const Field& field = t.schema().fields[*t.schema().FieldIndex(column)];
        std::string key = field.type == FieldType::Text ? t.Text(row, column) : std::to_string(t.Number(row, column));
        auto [it, fresh] = seen.emplace(key, row.line);
        if (!fresh) {
            t.Fail(row, "column '" + std::string(column) + "': '" + key + "' already used on line " +
                            std::to_string(it->second));
        }
    }
}

void CheckMap(const Table& t) {
    for (std::size_t i = 0; i < t.rows().size(); ++i) {
        // The client finds an area by its row position, so the id must equal it.
        if (t.Number(t.rows()[i], "id") != static_cast<std::int64_t>(i)) {
            t.Fail(t.rows()[i], "map area ids must run 0, 1, 2 ... in row order; expected " + std::to_string(i));
        }
    }
}

void CheckExp(const Table& t) {
    // Starting at 0 makes the first level need at least 1. Equal values fail too, so 50 followed
    // by 50 is refused.
    std::int64_t previous = 0;
    for (std::size_t i = 0; i < t.rows().size(); ++i) {
        const Row& row = t.rows()[i];
        // Lookups go by position: level n is row n - 1.
        if (t.Number(row, "level") != static_cast<std::int64_t>(i + 1)) {
            t.Fail(row, "levels must run 1, 2, 3 ... in row order; expected " + std::to_string(i + 1));
        }
        if (t.Number(row, "exp") <= previous) {
            t.Fail(row, "each level must need more experience than the one before");
        }
        previous = t.Number(row, "exp");
    }
}

void CheckEquipment(const Table& t, const Row& row) {
    const std::int64_t slot = t.Number(row, "slot");
    const std::int64_t kind = t.Number(row, "kind");
    // The schema lets slot be -1 for the other item types; equipment may not use it.
    if (slot < 0) {
        t.Fail(row, "equipment needs a slot 0..4");
    }
    // Fails when just one side holds: slot 0 with kind -1, or slot 2 with kind 1. Slot 0 with kind
    // 3 and slot 2 with kind -1 pass.
    if ((slot == 0) != (kind >= 0)) {
        t.Fail(row, "a weapon (slot 0) needs a weapon kind 0..3, other slots take kind -1");
    }
    // Main attribute: attack for weapons, attack bonus for jewelry, defence otherwise.
    const std::int64_t expected = slot == 0 ? 1 : (slot == 4 ? 6 : 2);
    if (t.Number(row, "attrib") != expected) {
        t.Fail(row, "slot " + std::to_string(slot) + " takes attrib " + std::to_string(expected));
    }
    if (t.Number(row, "attrib_value") <= 0 || t.Number(row, "durability") <= 0) {
        t.Fail(row, "equipment needs attrib_value and durability above 0");
    }
    if (t.Number(row, "use") != kUseNone || t.Number(row, "stack") != 1) {
        t.Fail(row, "equipment takes use -1 and stack 1");
    }
}

void CheckUsable(const Table& t, const Row& row) {
    const std::int64_t type = t.Number(row, "type");
    const std::int64_t use = t.Number(row, "use");
    if (t.Number(row, "slot") != -1 || t.Number(row, "kind") != -1 || t.Number(row, "durability") != 0 ||
        t.Number(row, "attrib_value") != 0) {
        t.Fail(row, "only equipment (type 1) has slot, kind, durability and attrib_value");
    }
    // Which uses each non-equipment type may have. The lookup uses at(), which throws for a type
    // without an entry, so a new item type must be added here as well.
    static const std::map<int, std::set<int>> kAllowed = {
        {kItemTool, {kUseBuff, kUseSetTrap, kUseExperience, kUseStamina}},
        {kItemMedicine, {kUseHeal, kUseStamina, kUseBuff}},
        {kItemBox, {kUseOpenBox}},
    };
    if (!kAllowed.at(static_cast<int>(type)).contains(static_cast<int>(use))) {
        t.Fail(row, "use " + std::to_string(use) + " does not fit item type " + std::to_string(type));
    }
    // The rule works both ways: a buff without a duration fails, and so does a healing item with
    // buff_time 60.
    if ((use == kUseBuff) != (t.Number(row, "buff_time") > 0)) {
        t.Fail(row, "buff items (use 2) and only they need buff_time above 0");
    }
    if ((use == kUseBuff) != (t.Number(row, "attrib") >= 0)) {
        t.Fail(row, "buff items (use 2) name the attribute they raise in attrib; others take -1");
    }
    // The schema accepts 0 for use_value because equipment and boxes may leave it so; here only
    // boxes are exempt.
    if (use != kUseOpenBox && t.Number(row, "use_value") <= 0) {
        t.Fail(row, "use_value must say how much the item gives");
    }
}

// Links, shop rows and buffer rows name an item by id alone, so a repeated id would make them
// ambiguous.
void CheckItems(const Table& t) {
    CheckUnique(t, "id");
    CheckUnique(t, "name");
    for (const Row& row : t.rows()) {
        if (t.Number(row, "type") == kItemEquip) {
            CheckEquipment(t, row);
        } else {
            CheckUsable(t, row);
        }
    }
}

std::set<std::int64_t> Ids(const Table& t, std::string_view column) {
    std::set<std::int64_t> ids;
    for (const Row& row : t.rows()) {
        ids.insert(t.Number(row, column));
    }
    return ids;
}

} // namespace

void CheckTable(const Table& table) {
    // Any name not listed ends in the last branch, which needs a "name" column. The three name
    // lists have one; a new table without it needs its own branch.
    const std::string_view name = table.schema().name;
    if (name == "map") {
        CheckMap(table);
    } else if (name == "exp") {
        CheckExp(table);
    } else if (name == "item") {
        CheckItems(table);
    } else if (name == "monster") {
        CheckUnique(table, "id");
    } else if (name == "buffer") {
        CheckUnique(table, "item_id");
    } else if (name == "shop") {
        CheckUnique(table, "id");
    } else {
        CheckUnique(table, "name"); // name lists: a repeat is a copy-paste slip
    }
}

// Tables are taken by position: 0 map, 2 item, 4 buffer, 5 shop. Reordering MakeDataTables means
// changing these indices too.
void CheckDataTableSet(const std::vector<Table>& tables) {
    const Table& map = tables.at(0);
    const Table& items = tables.at(2);
    const Table& buffs = tables.at(4);
    const Table& shop = tables.at(5);
    // CheckMap accepts any number of rows as long as they count up; together with this test the
    // ids are exactly 0 to 19.
    if (map.rows().size() != kMapAreaCount) {
        throw CompileError(map.path(), "the map needs exactly " + std::to_string(kMapAreaCount) + " areas");
    }
    // Collected before the links are followed, so an item may link to one further down the table.
    const std::set<std::int64_t> itemIds = Ids(items, "id");
    if (!itemIds.contains(kTutorialItemId)) {
        throw CompileError(items.path(), "the tutorial item " + std::to_string(kTutorialItemId) + " is missing");
    }
    for (const Row& row : items.rows()) {
        // -1 means no link. 0 counts as a link and fails, since item ids start at 1.
        const std::int64_t link = items.Number(row, "link");
        if (link >= 0 && !itemIds.contains(link)) {
            items.Fail(row, "link " + std::to_string(link) + " is not an item");
        }
    }
    // First direction: each buff item needs a buffer row. The loop after it tests the reverse.
    const std::set<std::int64_t> buffIds = Ids(buffs, "item_id");
    for (const Row& row : items.rows()) {
        if (items.Number(row, "use") == kUseBuff && !buffIds.contains(items.Number(row, "id"))) {
            items.Fail(row, "buff item without a row in " + buffs.path());
        }
    }
    for (const Row& row : buffs.rows()) {
        const std::int64_t id = buffs.Number(row, "item_id");
        // A matching id is not enough: a buffer row that names a healing item fails, because that
        // item's use is not kUseBuff.
        bool isBuffItem = false;
        for (const Row& item : items.rows()) {
            isBuffItem = isBuffItem || (items.Number(item, "id") == id && items.Number(item, "use") == kUseBuff);
        }
        if (!isBuffItem) {
            buffs.Fail(row, "item " + std::to_string(id) + " is not an item whose use gives a buff");
        }
    }
    // Checked one way only: an item need not be on sale.
    for (const Row& row : shop.rows()) {
        if (!itemIds.contains(shop.Number(row, "item_id"))) {
            shop.Fail(row, "item " + std::to_string(shop.Number(row, "item_id")) + " is not in " + items.path());
        }
    }
}

// A bad layout is a mistake in the schema code, not in a source table, hence logic_error instead
// of CompileError.
void CheckSchemaLayouts() {
    for (const auto* list : {&DataTableSchemas(), &NameTableSchemas()}) {
        for (const Schema& s : *list) {
            // One flag per byte of the row. Gaps are allowed: the item row leaves bytes 96 to 119
            // unclaimed.
            std::vector<bool> used(s.rowSize, false);
            for (const Field& f : s.fields) {
                // The end is tested first, which keeps used[b] in bounds below. Text must stay
                // shorter than its field to leave room for the NUL: a limit of 9 in 16 bytes
                // passes, 64 in 64 fails.
                if (f.offset + f.width > s.rowSize || (f.type == FieldType::Text && f.TextLimit() >= f.width)) {
                    throw std::logic_error("layout of " + std::string(s.name) + ": bad field " + std::string(f.column));
                }
                for (std::size_t b = f.offset; b < f.offset + f.width; ++b) {
                    // A field at offset 4 with width 32 claims bytes 4 to 35, so the next may
                    // start at 36 but not at 35.
                    if (used[b]) {
                        throw std::logic_error("layout of " + std::string(s.name) + ": overlap at " +
                                               std::string(f.column));
                    }
                    used[b] = true;
                }
            }
        }
    }
}

} // namespace tablec

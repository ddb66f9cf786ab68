// Rules beyond the cell ranges: consistent rows within a table, and the
// references between tables that the game and the server rely on.
#pragma once

#include "tools/tablec/Table.h"

#include <string_view>
#include <vector>

namespace tablec {

// Throws CompileError (file:line) on the first broken rule.
void CheckTable(const Table& table);

// Every table of DataTableSchemas(), in that order, already checked one by one.
void CheckDataTableSet(const std::vector<Table>& tables);

// Layout self-check: fields inside the row and never overlapping.
void CheckSchemaLayouts();

} // namespace tablec

// A table source parsed against its schema, and its binary encoding.
#pragma once

#include "tools/tablec/Schema.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tablec {

struct Row {
    std::size_t line = 0;              // source line, for error messages
    std::vector<std::int64_t> numbers; // by field index (unused for texts)
    std::vector<std::string> texts;    // by field index (unused for numbers)
};

class Table {
public:
    // Parses and checks every cell; throws CompileError naming file:line.
    static Table Load(const Schema& schema, const std::string& path);

    const Schema& schema() const { return *schema_; }
    const std::string& path() const { return path_; }
    const std::vector<Row>& rows() const { return rows_; }

    std::int64_t Number(const Row& row, std::string_view column) const;
    const std::string& Text(const Row& row, std::string_view column) const;

    // The whole file: int32 count, then the rows.
    std::vector<std::uint8_t> Encode() const;

    [[noreturn]] void Fail(const Row& row, const std::string& message) const;

private:
    Table(const Schema& schema, std::string path) : schema_(&schema), path_(std::move(path)) {}
    void AddRow(std::size_t line, const std::vector<std::string>& cells, const std::vector<std::size_t>& order);

    const Schema* schema_;
    std::string path_;
    std::vector<Row> rows_;
};

// Writes through a temporary file and a rename, so a failed run never leaves
// a half-written output behind.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace tablec

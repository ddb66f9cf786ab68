/*
 * Parses a source against its schema, holds the checked rows and encodes them as fixed-size binary
 * records. Load brings both kinds of source, plain lists and tab-separated tables, to the same
 * form: cells plus a map from cell position to field index. AddRow checks and stores each row
 * through that map. Encode does no checking of its own and relies on the limits enforced during
 * Load. WriteFileAtomically stands apart and takes any bytes.
 */
#include "tools/tablec/Table.h"

#include "tools/tablec/Source.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace tablec {

namespace {

std::int64_t ParseNumber(std::string_view cell, const Field& field, const std::string& path, std::size_t line) {
    std::int64_t value = 0;
    const char* end = cell.data() + cell.size();
    auto [ptr, ec] = std::from_chars(cell.data(), end, value);
    // from_chars skips no spaces and takes no leading '+', so " 5" and "+5" fail. It stops at the
    // first foreign character, so "12x" is caught by ptr != end, and a value too large for 64 bits
    // by ec.
    if (cell.empty() || ec != std::errc() || ptr != end) {
        throw CompileError(path, line, "column '" + std::string(field.column) + "': '" + std::string(cell) +
                                           "' is not a whole number");
    }
    // Both bounds are allowed values. Encode keeps only the low 32 bits, so a schema whose bounds
    // went beyond that would lose data there.
    if (value < field.min || value > field.max) {
        std::ostringstream msg;
        msg << "column '" << field.column << "': " << value << " is outside " << field.min << ".." << field.max;
        throw CompileError(path, line, msg.str());
    }
    return value;
}

void CheckText(std::string_view cell, const Field& field, const std::string& path, std::size_t line) {
    if (cell.empty() && !field.optional) {
        throw CompileError(path, line, "column '" + std::string(field.column) + "' is empty");
    }
    if (HasControlChar(cell)) {
        throw CompileError(path, line, "column '" + std::string(field.column) + "' holds a control character");
    }
    // Texts end up as label text; a '%' would be misread by any caller that
    // ever formats with one.
    if (cell.find('%') != std::string_view::npos) {
        throw CompileError(path, line, "column '" + std::string(field.column) + "' holds a '%'");
    }
    // The limit counts bytes, not characters: a two-byte letter such as "é" uses two. Encode
    // copies the whole text without looking at the limit again, so a longer one would run into the
    // bytes after the field.
    if (cell.size() > field.TextLimit()) {
        std::ostringstream msg;
        msg << "column '" << field.column << "': " << cell.size() << " bytes of UTF-8, the field keeps at most "
            << field.TextLimit();
        throw CompileError(path, line, msg.str());
    }
}

// Writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01. The
// caller must have sized out to hold at + 4 bytes.
void PutLE32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace

Table Table::Load(const Schema& schema, const std::string& path) {
    Table table(schema, path);
    if (schema.kind == SourceKind::List) {
        // Every list has one text column; "row" numbers come from the order.
        std::vector<SourceLine> lines = ReadSourceLines(path);
        // A list schema may leave out "row" but must have "name", which receives the whole line.
        std::optional<std::size_t> rowColumn = schema.FieldIndex("row");
        std::size_t textColumn = *schema.FieldIndex("name");
        // The cells below are built in schema order, so the map is the identity.
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < schema.fields.size(); ++i) {
            order.push_back(i);
        }
        std::size_t number = 0;
        for (const SourceLine& line : lines) {
            // Cells other than "name" and "row" stay empty, so a further number field in a list
            // schema would fail in ParseNumber.
            std::vector<std::string> cells(schema.fields.size());
            cells[textColumn] = line.text;
            if (rowColumn) {
                // Counts from 1 over the kept lines only, so adding a comment or a blank line to
                // the source does not renumber the rows.
                cells[*rowColumn] = std::to_string(++number);
            }
            table.AddRow(line.number, cells, order);
        }
    } else {
        TsvTable tsv = ReadTsv(path);
        // Columns may come in any order, but each exactly once.
        std::vector<std::size_t> order;
        // order[c] becomes the field index of source column c: with fields a, b and a header of b,
        // a it is {1, 0}. The unknown, repeated and missing column checks together make it cover
        // each field once.
        std::set<std::size_t> seen;
        for (const std::string& name : tsv.header) {
            std::optional<std::size_t> index = schema.FieldIndex(name);
            if (!index) {
                throw CompileError(path, tsv.headerLine, "unknown column '" + name + "'");
            }
            if (!seen.insert(*index).second) {
                throw CompileError(path, tsv.headerLine, "column '" + name + "' appears twice");
            }
            order.push_back(*index);
        }
        for (const Field& field : schema.fields) {
            if (!seen.contains(*schema.FieldIndex(field.column))) {
                throw CompileError(path, tsv.headerLine, "column '" + std::string(field.column) + "' is missing");
            }
        }
        for (std::size_t i = 0; i < tsv.rows.size(); ++i) {
            table.AddRow(tsv.rows[i].number, tsv.cells[i], order);
        }
    }
    // Index capacity is the first row too many: with a capacity of 100 and 101 rows, rows_[100] is
    // named. A bad cell in any row is reported ahead of this, since all rows are already parsed.
    if (table.rows_.size() > schema.capacity) {
        std::ostringstream msg;
        msg << table.rows_.size() << " rows, the table holds at most " << schema.capacity;
        throw CompileError(path, table.rows_[schema.capacity].line, msg.str());
    }
    return table;
}

void Table::AddRow(std::size_t line, const std::vector<std::string>& cells, const std::vector<std::size_t>& order) {
    Row row;
    row.line = line;
    // Both vectors span all fields, so one field index works in either; the slot of the other type
    // keeps its zero or empty default.
    row.numbers.assign(schema_->fields.size(), 0);
    row.texts.assign(schema_->fields.size(), std::string());
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const Field& field = schema_->fields[order[c]];
        if (field.type == FieldType::Text) {
            CheckText(cells[c], field, path_, line);
            row.texts[order[c]] = cells[c];
        } else {
            row.numbers[order[c]] = ParseNumber(cells[c], field, path_, line);
        }
    }
    rows_.push_back(std::move(row));
}

// An unknown column name throws from value() instead of returning a default. Asking for a text
// column here yields the 0 set in AddRow.
std::int64_t Table::Number(const Row& row, std::string_view column) const {
    return row.numbers.at(schema_->FieldIndex(column).value());
}

const std::string& Table::Text(const Row& row, std::string_view column) const {
    return row.texts.at(schema_->FieldIndex(column).value());
}

void Table::Fail(const Row& row, const std::string& message) const {
    throw CompileError(path_, row.line, message);
}

std::vector<std::uint8_t> Table::Encode() const {
    const std::size_t rowSize = schema_->rowSize;
    // A 4-byte count comes first, then the rows: with a rowSize of 40, three rows take 124 bytes
    // and the third starts at 84. Starting from zeros also fixes the value of any bytes no field
    // covers.
    std::vector<std::uint8_t> out(4 + rows_.size() * rowSize, 0);
    PutLE32(out, 0, static_cast<std::uint32_t>(rows_.size()));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const std::size_t base = 4 + r * rowSize;
        for (std::size_t f = 0; f < schema_->fields.size(); ++f) {
            const Field& field = schema_->fields[f];
            if (field.type == FieldType::Text) {
                const std::string& text = rows_[r].texts[f];
                // Lengths were checked on load; the rest of the field stays zero.
                for (std::size_t i = 0; i < text.size(); ++i) {
                    out[base + field.offset + i] = static_cast<std::uint8_t>(text[i]);
                }
            } else {
                // Negative numbers wrap to two's complement, so -1 is stored as FF FF FF FF.
                PutLE32(out, base + field.offset, static_cast<std::uint32_t>(rows_[r].numbers[f]));
            }
        }
    }
    return out;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    // The temporary name sits beside the target, which keeps the rename within one directory.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes may fail only when they reach the disk, so flush before testing the
        // stream. A failed open shows up in the same test. The block then closes the file before
        // the rename.
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            throw CompileError(path, "cannot write the file");
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        throw CompileError(path, "cannot replace the file");
    }
}

} // namespace tablec

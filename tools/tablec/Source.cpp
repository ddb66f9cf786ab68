/*
 * Turns a source file on disk into numbered lines and tab-split cells, and supplies the byte
 * checks applied to them. ReadTsv builds on ReadSourceLines, which drops blank and comment lines
 * but keeps each line's original number, so a fault can still point into the file. Faults leave as
 * CompileError, and the first one ends the reading.
 */
#include "tools/tablec/Source.h"

#include <fstream>
#include <sstream>

namespace tablec {

CompileError::CompileError(const std::string& file, std::size_t line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message) {}

CompileError::CompileError(const std::string& file, const std::string& message)
    : std::runtime_error(file + ": " + message) {}

std::vector<SourceLine> ReadSourceLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw CompileError(path, "cannot open the file");
    }
    std::vector<SourceLine> lines;
    std::string text;
    std::size_t number = 0;
    while (std::getline(in, text)) {
        ++number;
        // This has to come before the empty test: a blank line saved with CRLF still holds a CR
        // here and would otherwise count as content.
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        // Stripped before the '#' test, so that a comment on the first line is still recognised.
        if (number == 1 && text.starts_with("\xEF\xBB\xBF")) {
            text.erase(0, 3); // editors on some systems add a byte-order mark
        }
        // Only a '#' in the very first position counts, and a line of spaces or tabs is kept as
        // data. Comments are skipped before the UTF-8 check, so their bytes are not checked.
        if (text.empty() || text.front() == '#') {
            continue;
        }
        if (!IsValidUtf8(text)) {
            throw CompileError(path, number, "the line is not valid UTF-8");
        }
        lines.push_back({number, text});
    }
    return lines;
}

std::vector<std::string> SplitTabs(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    // N tabs give N + 1 cells, so empty cells survive: "a<TAB><TAB>b" gives "a", "", "b", and an
    // empty line gives one empty cell.
    while (true) {
        std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            cells.emplace_back(line.substr(start));
            return cells;
        }
        cells.emplace_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte, so a character cut off by the end of
        // the text fails here, before the loop reads past it.
        if (i + extra >= text.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each following byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then
            // 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // Smallest code that needs each length, indexed by extra. C0 80 decodes to 0, below 0x80,
        // and is refused as overlong.
        static constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        if (code < kMinForLength[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

bool HasControlChar(std::string_view text) {
    for (char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters without this cast.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

TsvTable ReadTsv(const std::string& path) {
    TsvTable table;
    table.path = path;
    std::vector<SourceLine> lines = ReadSourceLines(path);
    if (lines.empty()) {
        throw CompileError(path, "no header row");
    }
    table.headerLine = lines.front().number;
    table.header = SplitTabs(lines.front().text);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells = SplitTabs(lines[i].text);
        if (cells.size() != table.header.size()) {
            std::ostringstream msg;
            msg << "the row has " << cells.size() << " cells, the header has " << table.header.size();
            throw CompileError(path, lines[i].number, msg.str());
        }
        // rows and cells grow together, so one index serves both.
        table.rows.push_back(lines[i]);
        table.cells.push_back(std::move(cells));
    }
    return table;
}

} // namespace tablec

// Reading the readable sources: tab-separated tables and plain lists.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tablec {

// A fault in a source, reported as "file:line: message" and failing the run.
class CompileError : public std::runtime_error {
public:
    CompileError(const std::string& file, std::size_t line, const std::string& message);
    CompileError(const std::string& file, const std::string& message);
};

// One meaningful line of a source file (comments and blank lines dropped).
struct SourceLine {
    std::size_t number = 0;
    std::string text;
};

// Reads a UTF-8 text file; '#' at the start of a line makes a comment.
// A trailing CR is dropped so files saved with CRLF still compile.
std::vector<SourceLine> ReadSourceLines(const std::string& path);

std::vector<std::string> SplitTabs(std::string_view line);

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(std::string_view text);

// True when the text holds a control character (tab, line feed, ...).
bool HasControlChar(std::string_view text);

// A header row followed by data rows, all with the header's column count.
struct TsvTable {
    std::string path;
    std::size_t headerLine = 0;
    std::vector<std::string> header;
    std::vector<SourceLine> rows;
    std::vector<std::vector<std::string>> cells;
};

TsvTable ReadTsv(const std::string& path);

} // namespace tablec

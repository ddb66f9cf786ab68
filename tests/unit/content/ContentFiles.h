#pragma once
// Plain readers for the packaged content, independent of the game's loaders,
// so these tests check the files themselves.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace content {

std::filesystem::path AssetPath(std::string_view name);   // build/assets/<name>
std::filesystem::path SourcePath(std::string_view rel);   // <repo>/<rel>
std::filesystem::path FixturePath(std::string_view rel);  // tests/fixtures/content/<rel>
std::filesystem::path CompilerPath();                     // the lw_tablec program

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
std::string ReadText(const std::filesystem::path& path);

// Non-comment, non-blank lines of a source file.
std::vector<std::string> SourceLines(const std::filesystem::path& path);

bool IsValidUtf8(std::string_view text);

// A table file cut into its rows: int32 count, then count rows.
struct TableFile {
    std::int32_t count = -1;
    std::size_t rowSize = 0;
    std::vector<std::uint8_t> bytes;

    std::int32_t Int(std::size_t row, std::size_t offset) const;
    // The text of a fixed field; `terminated` tells whether a NUL lies inside it.
    std::string Text(std::size_t row, std::size_t offset, std::size_t width, bool* terminated = nullptr) const;
};

TableFile ReadTable(std::string_view name, std::size_t rowSize);

// Runs the compiler with the arguments; returns its exit status and what it
// wrote to standard error.
struct RunResult {
    int status = -1;
    std::string errors;
};
RunResult RunCompiler(const std::vector<std::string>& args);

} // namespace content

/*
 * Reads packaged tables and source files into memory, and runs the table compiler as a child
 * process. Table reading goes from AssetPath through ReadBytes into a TableFile, whose Int and
 * Text then pick fields by row and offset without knowing the table's layout; the caller supplies
 * row size and offsets. A file that can't be opened reads as empty, and reading a field past the
 * end of the bytes throws.
 */
#include "tests/unit/content/ContentFiles.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace content {

std::filesystem::path AssetPath(std::string_view name) {
    return std::filesystem::path(LW_TEST_ASSET_DIR) / name;
}

std::filesystem::path SourcePath(std::string_view rel) {
    // The fixture directory lies two levels below the repository root.
    return std::filesystem::path(LW_TEST_FIXTURE_DIR) / ".." / ".." / rel;
}

std::filesystem::path FixturePath(std::string_view rel) {
    return std::filesystem::path(LW_TEST_FIXTURE_DIR) / "content" / rel;
}

std::filesystem::path CompilerPath() {
    return std::filesystem::path(LW_TEST_BINARY_DIR) / "tools" / "lw_tablec";
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> SourceLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // The carriage return goes first, so that a line holding nothing else counts as blank.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() != '#') lines.push_back(line);
    }
    return lines;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow, and 4 marks one that can't start a character.
        // E6 9C A8 has lead E6, so two bytes follow, each of the form 10xxxxxx.
        const std::size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 4;
        if (extra == 4) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

std::int32_t TableFile::Int(std::size_t row, std::size_t offset) const {
    // The 4 skips the row count at the start of the file.
    const std::size_t at = 4 + row * rowSize + offset;
    std::uint32_t v = 0;
    // Builds the little-endian value from its highest byte down: 02 00 00 00 gives 2, and four FF
    // bytes give -1.
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes.at(at + i);
    return static_cast<std::int32_t>(v);
}

// A field without a NUL returns all its width bytes and sets terminated to false.
std::string TableFile::Text(std::size_t row, std::size_t offset, std::size_t width, bool* terminated) const {
    const std::size_t at = 4 + row * rowSize + offset;
    std::string text;
    bool nul = false;
    for (std::size_t i = 0; i < width; ++i) {
        const char c = static_cast<char>(bytes.at(at + i));
        if (c == '\0') {
            nul = true;
            break;
        }
        text += c;
    }
    if (terminated) *terminated = nul;
    return text;
}

TableFile ReadTable(std::string_view name, std::size_t rowSize) {
    TableFile t;
    t.rowSize = rowSize;
    t.bytes = ReadBytes(AssetPath(name));
    // A shorter file keeps count at -1, which a lower bound on the row count catches.
    if (t.bytes.size() >= 4) {
        t.count = static_cast<std::int32_t>(t.bytes[0] | t.bytes[1] << 8 | t.bytes[2] << 16 |
                                            static_cast<std::uint32_t>(t.bytes[3]) << 24);
    }
    return t;
}

RunResult RunCompiler(const std::vector<std::string>& args) {
    // Standard error goes to a temporary file that the result then carries.
    char errTemplate[] = "/tmp/lw_tablec_errXXXXXX";
    // mkstemp writes the final name into the array, which is later used to read and remove the
    // file.
    const int errFd = mkstemp(errTemplate);
    RunResult result;
    if (errFd < 0) return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(errFd, STDERR_FILENO);
        const std::string program = CompilerPath().string();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // _exit ends the child without running the exit handlers or flushing the buffers copied
        // from the test process.
        _exit(127);
    }
    int status = 0;
    // Waiting comes before the error file is read, so the text is complete. A child killed by a
    // signal leaves status at -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    close(errFd);
    result.errors = ReadText(errTemplate);
    std::remove(errTemplate);
    return result;
}

} // namespace content

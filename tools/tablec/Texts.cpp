/*
 * Builds the key and text pairs of two flat XML files, one from a key list plus a text table, the
 * other from a server table, and renders such pairs as XML. Both loaders throw CompileError at the
 * first fault, so a returned list has passed every check. Keys become element names and are
 * written unescaped, so they must be valid names before they reach RenderFlatXml; only the texts
 * are escaped there.
 */
#include "tools/tablec/Texts.h"

#include "tools/tablec/Source.h"

#include <cctype>
#include <charconv>
#include <map>
#include <set>

namespace tablec {

namespace {

// Accepts a letter or '_' first, then letters, digits or '_', so "9a" and "a-b" are refused. The
// casts are needed because the cctype functions are undefined for negative char values.
bool IsKey(const std::string& key) {
    if (key.empty() || !(std::isalpha(static_cast<unsigned char>(key[0])) || key[0] == '_')) {
        return false;
    }
    for (char c : key) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
            return false;
        }
    }
    return true;
}

// Quotes stay as they are, which is fine for element content but not for an attribute value.
// Working in one pass keeps the added '&' from being escaped again: "a<b&c" gives "a&lt;b&amp;c".
std::string EscapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// Looks the column up by header name, so columns may stand in any order and extra ones are
// ignored. ReadTsv guarantees that each row has a cell for every header position.
std::string ColumnCell(const TsvTable& tsv, std::size_t row, const std::string& column) {
    for (std::size_t c = 0; c < tsv.header.size(); ++c) {
        if (tsv.header[c] == column) {
            return tsv.cells[row][c];
        }
    }
    throw CompileError(tsv.path, tsv.headerLine, "column '" + column + "' is missing");
}

} // namespace

std::vector<KeyText> LoadTexts(const std::string& keysPath, const std::string& textsPath) {
    // Maps each key to its line in the key list, so that a key found to lack a text later can be
    // reported where it is listed.
    std::map<std::string, std::size_t> wanted;
    for (const SourceLine& line : ReadSourceLines(keysPath)) {
        if (!IsKey(line.text)) {
            throw CompileError(keysPath, line.number, "'" + line.text + "' is not a key name");
        }
        if (!wanted.emplace(line.text, line.number).second) {
            throw CompileError(keysPath, line.number, "key '" + line.text + "' is listed twice");
        }
    }

    TsvTable tsv = ReadTsv(textsPath);
    // The exact header, order included, is what allows cells[i][0] and cells[i][1] below.
    if (tsv.header != std::vector<std::string>{"key", "text"}) {
        throw CompileError(textsPath, tsv.headerLine, "the header must be: key<TAB>text");
    }
    std::vector<KeyText> entries;
    std::map<std::string, std::size_t> defined;
    for (std::size_t i = 0; i < tsv.rows.size(); ++i) {
        const std::size_t line = tsv.rows[i].number;
        const std::string& key = tsv.cells[i][0];
        const std::string& text = tsv.cells[i][1];
        if (!wanted.contains(key)) {
            throw CompileError(textsPath, line, "key '" + key + "' is not in " + keysPath);
        }
        // emplace leaves an existing entry alone, so it->second is still the line of the first
        // definition.
        if (auto [it, fresh] = defined.emplace(key, line); !fresh) {
            throw CompileError(textsPath, line, "key '" + key + "' already defined on line " + std::to_string(it->second));
        }
        if (text.empty()) {
            throw CompileError(textsPath, line, "key '" + key + "' has an empty text");
        }
        if (HasControlChar(text)) {
            throw CompileError(textsPath, line, "key '" + key + "': no control characters (the reader drops line breaks)");
        }
        // The client always passes texts as arguments to its own formats;
        // a '%' in a text would only ever show up literally or mislead.
        if (text.find('%') != std::string::npos) {
            throw CompileError(textsPath, line, "key '" + key + "': texts carry no '%'");
        }
        entries.emplace_back(key, text);
    }
    // The loop above refused unlisted keys; this one finds listed keys without a text, so the two
    // sets end up equal. The map is sorted, so the first missing key by name is reported, not the
    // first in the file.
    for (const auto& [key, line] : wanted) {
        if (!defined.contains(key)) {
            throw CompileError(keysPath, line, "key '" + key + "' has no text in " + textsPath);
        }
    }
    return entries;
}

std::vector<KeyText> LoadServers(const std::string& serversPath) {
    TsvTable tsv = ReadTsv(serversPath);
    constexpr std::size_t kMaxServers = 20;
    // The upper limit also keeps server numbers within the two digits used in the key names below.
    // Refusing an empty table means the column lookups run at least once.
    if (tsv.rows.empty() || tsv.rows.size() > kMaxServers) {
        throw CompileError(serversPath, "the list needs 1 to 20 servers");
    }
    std::vector<KeyText> entries{{"servernumber", std::to_string(tsv.rows.size())}};
    for (std::size_t i = 0; i < tsv.rows.size(); ++i) {
        const std::size_t line = tsv.rows[i].number;
        const std::string ip = ColumnCell(tsv, i, "ip");
        const std::string port = ColumnCell(tsv, i, "port");
        const std::string name = ColumnCell(tsv, i, "name");
        // 15 bytes is the longest dotted IPv4 form: four groups of three digits and three dots.
        if (ip.empty() || ip.size() > 15 || ip.find_first_not_of("0123456789.") != std::string::npos) {
            throw CompileError(serversPath, line, "ip must be a dotted address of at most 15 bytes");
        }
        int portValue = 0;
        auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), portValue);
        // An empty cell or a number too large for int sets ec, and "80x" leaves ptr short of the
        // end.
        if (ec != std::errc() || ptr != port.data() + port.size() || portValue < 1 || portValue > 65535) {
            throw CompileError(serversPath, line, "port must be 1..65535");
        }
        // The limit counts UTF-8 bytes, so a name with non-ASCII letters holds fewer than 31
        // characters.
        if (name.empty() || name.size() > 31 || HasControlChar(name)) {
            throw CompileError(serversPath, line, "name must be 1 to 31 bytes of text");
        }
        const std::string number = std::to_string(i + 1);
        // Numbers start at 1 and are padded to two digits: i = 0 gives "server01_", i = 9 gives
        // "server10_".
        const std::string prefix = "server" + std::string(number.size() < 2 ? "0" : "") + number + "_";
        entries.emplace_back(std::string(prefix) + "ip", ip);
        entries.emplace_back(std::string(prefix) + "name", name);
        // Written from the parsed value, so a source cell of "0080" comes out as "80".
        entries.emplace_back(std::string(prefix) + "port", std::to_string(portValue));
    }
    return entries;
}

std::string RenderFlatXml(const std::string& root, const std::vector<KeyText>& entries) {
    // Each element on its own line: the line feed between elements is what
    // the reader recognises as indentation and drops.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n";
    // Elements follow the order of entries, so the output order is the one the loader built.
    for (const auto& [key, text] : entries) {
        out += "<" + key + ">" + EscapeXml(text) + "</" + key + ">\n";
    }
    out += "</" + root + ">\n";
    return out;
}

} // namespace tablec

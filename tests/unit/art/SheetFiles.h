/*
 * Turns the packaged art and its source lists into plain structs that tests can compare. Text goes
 * through readFile, then is split into rows or searched with regular expressions; the texture name
 * found in a property list is what leads a caller on to the decoded pixels. A file that can't be
 * read gives an empty string, an empty list, ok left false or a false return, so callers must
 * check for these. A number that std::stoi can't convert throws instead.
 */
#pragma once
// Readers for the packaged art: the manifest, the sheets' property lists and
// their decoded textures.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace arttest {

inline std::string repoPath(const std::string& rel) { return std::string(LW_TEST_FIXTURE_DIR) + "/../../" + rel; }
inline std::string assetPath(const std::string& name) { return std::string(LW_TEST_ASSET_DIR) + "/" + name; }

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Lines of a text file without comments ('#') and blank lines, split on whitespace.
inline std::vector<std::vector<std::string>> readRows(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);) {
        auto hash = line.find('#');
        // The cut applies anywhere in the line, so "a b # c" gives the two words a and b.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

struct ManifestFrame {
    std::string sheet, name;
    int width = 0, height = 0;
};

inline std::vector<ManifestFrame> readManifest() {
    std::vector<ManifestFrame> out;
    // Rows with fewer than five words are skipped, and of the longer ones only the first four
    // words are kept.
    for (const auto& row : readRows(repoPath("assets/art/manifest.txt")))
        if (row.size() >= 5) out.push_back({row[0], row[1], std::stoi(row[2]), std::stoi(row[3])});
    return out;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Sheet {
    std::string texture;
    int width = 0, height = 0;
    std::map<std::string, Rect> frames;
    bool ok = false;
};

inline std::string xmlUnescape(std::string s) {
    // "&amp;" comes last so that "&amp;lt;" ends as the text "&lt;" and is not turned into "<".
    static const std::pair<const char*, const char*> ents[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (auto [from, to] : ents)
        for (size_t p; (p = s.find(from)) != std::string::npos;) s.replace(p, std::strlen(from), to);
    return s;
}

inline Sheet readSheet(const std::string& plistName) {
    Sheet sheet;
    std::string text = readFile(assetPath(plistName));
    if (text.empty()) return sheet;
    // The frame key must come first in its dict and hold unsigned whole numbers: {{2,4},{30,40}}
    // becomes x 2, y 4, w 30, h 40.
    static const std::regex frameRe(
        R"(<key>([^<]*)</key><dict>\s*<key>frame</key><string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}</string>)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), frameRe); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        sheet.frames[xmlUnescape(m[1])] = {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])};
    }
    static const std::regex texRe(R"(<key>textureFileName</key><string>([^<]*)</string>)");
    static const std::regex sizeRe(R"(<key>size</key><string>\{(\d+),(\d+)\}</string>)");
    std::smatch m;
    if (std::regex_search(text, m, texRe)) sheet.texture = xmlUnescape(m[1]);
    if (std::regex_search(text, m, sizeRe)) {
        sheet.width = std::stoi(m[1]);
        sheet.height = std::stoi(m[2]);
    }
    // The size is not part of ok: without a size entry, width and height stay 0.
    sheet.ok = !sheet.frames.empty() && !sheet.texture.empty();
    return sheet;
}

// A decoded texture as tightly packed RGBA bytes.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // With width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. The caller keeps x and y
    // in range.
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

inline bool loadImage(const std::string& path, Image& out) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return false;
    // RGBA32 means the byte order R, G, B, A on either endianness, which the pixel readers index
    // by.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    SDL_LockSurface(s);
    // Rows are copied one by one because the pitch may be larger than width * 4.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * s->w * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    static_cast<size_t>(s->w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

inline const std::vector<std::string>& sheetNames() {
    static const std::vector<std::string> names = {"BtnPVR", "Acount", "RolePic", "Btn3",
                                                   "NewGame", "Map", "Map1", "Anim"};
    return names;
}

}  // namespace arttest

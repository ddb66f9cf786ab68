/*
 * Turns a line-based text manifest into a list of FrameSpec records, one per non-blank line.
 * readManifest loads the whole file and hands its text to parseManifest, which splits each line
 * into words, checks them and appends a frame. Parsing stops at the first bad line, with the
 * reason left in error. Extra key=value words stay as strings until get or num looks them up.
 */
#include "tools/art/Manifest.h"

#include <fstream>
#include <set>
#include <sstream>

namespace art {

std::string FrameSpec::get(const std::string& key, const std::string& fallback) const {
    auto it = params.find(key);
    return it == params.end() ? fallback : it->second;
}

float FrameSpec::num(const std::string& key, float fallback) const {
    auto it = params.find(key);
    if (it == params.end()) return fallback;
    try {
        // stof reads a leading number and ignores the rest, so "12px" gives 12; text with no
        // number throws and yields the fallback.
        return std::stof(it->second);
    } catch (...) {
        return fallback;
    }
}

static bool parseSize(const std::string& s, int& v) {
    // Five digits at most keeps stoi from overflowing; "00064" passes as 64, while "0" and "4097"
    // fail the range check.
    if (s.empty() || s.size() > 5) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    v = std::stoi(s);
    return v > 0 && v <= 4096;
}

bool parseManifest(const std::string& text, std::vector<FrameSpec>& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    std::set<std::string> names;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        auto hash = raw.find('#');
        // Cuts at the first '#', even inside a value.
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> tok;
        for (std::string w; words >> w;) tok.push_back(w);
        if (tok.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (tok.size() < 5) return fail("expected: sheet frame width height style [key=value...]");
        FrameSpec f;
        f.sheet = tok[0];
        f.name = tok[1];
        f.style = tok[4];
        f.line = lineNo;
        if (!parseSize(tok[2], f.width) || !parseSize(tok[3], f.height))
            return fail("bad size for " + f.name);
        for (size_t i = 5; i < tok.size(); ++i) {
            auto eq = tok[i].find('=');
            if (eq == std::string::npos || eq == 0) return fail("parameter without '=': " + tok[i]);
            // A repeated key keeps its last value, and "a=b=c" stores "b=c" under "a".
            f.params[tok[i].substr(0, eq)] = tok[i].substr(eq + 1);
        }
        if (!names.insert(f.name).second) return fail("frame listed twice: " + f.name);
        // Frames from earlier lines stay in out if a later line fails.
        out.push_back(std::move(f));
    }
    if (out.empty()) {
        error = "no frames";
        return false;
    }
    return true;
}

bool readManifest(const std::string& path, std::vector<FrameSpec>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parseManifest(ss.str(), out, error);
}

}  // namespace art

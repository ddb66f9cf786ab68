#pragma once
// The art manifest: one line per frame,
//   <sheet> <frame name> <width> <height> <style> [key=value ...]
// '#' starts a comment; blank lines are skipped.

#include <map>
#include <string>
#include <vector>

namespace art {

struct FrameSpec {
    std::string sheet;
    std::string name;
    int width = 0;
    int height = 0;
    std::string style;
    std::map<std::string, std::string> params;
    int line = 0;

    std::string get(const std::string& key, const std::string& fallback = "") const;
    float num(const std::string& key, float fallback) const;
};

// Parses the manifest text; on a malformed line returns false and says why.
bool parseManifest(const std::string& text, std::vector<FrameSpec>& out, std::string& error);
bool readManifest(const std::string& path, std::vector<FrameSpec>& out, std::string& error);

}  // namespace art

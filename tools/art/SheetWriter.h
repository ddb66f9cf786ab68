#pragma once
// Writes a packed sheet: the RGBA texture and the property list that names
// every frame's rectangle in it.

#include <string>
#include <vector>

#include "tools/art/Canvas.h"

namespace art {

struct PlacedFrame {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

std::string xmlEscape(const std::string& s);
std::string plistText(const std::vector<PlacedFrame>& frames, const std::string& textureName, int w, int h);

// Both write to a temporary name first and rename, so a failed run never
// leaves a half-written asset behind.
bool writePng(const Canvas& texture, const std::string& path, std::string& error);
bool writeText(const std::string& text, const std::string& path, std::string& error);

}  // namespace art

#pragma once
// Shelf packing of frames into one texture, with a fixed gap between frames.

#include <string>
#include <vector>

namespace art {

struct PackItem {
    int width = 0, height = 0;
    int x = 0, y = 0;  // filled in: top-left corner in the texture
};

struct PackResult {
    int width = 0, height = 0;
    bool ok = false;
    std::string error;
};

// Chooses the smallest texture (widths 256 to maxSide) that holds every item.
PackResult packShelves(std::vector<PackItem>& items, int padding, int maxSide);

}  // namespace art

/*
 * Places rectangles in rows, tallest first, trying widths that double from 256 up to maxSide. Each
 * trial overwrites the item positions, so the chosen width is laid out once more at the end to
 * leave its own coordinates behind.
 */
#include "tools/art/Packer.h"

#include <algorithm>
#include <numeric>

namespace art {

namespace {

// Returns the height used, or -1 when an item is wider than the texture.
int shelfPass(std::vector<PackItem>& items, const std::vector<size_t>& order, int width, int pad) {
    int x = pad, y = pad, shelf = 0;
    for (size_t i : order) {
        PackItem& it = items[i];
        if (it.width + 2 * pad > width) return -1;
        // The item would run into the right-hand gap, so a new shelf opens below the tallest item
        // of this one.
        if (x + it.width + pad > width) {
            y += shelf + pad;
            x = pad;
            shelf = 0;
        }
        it.x = x;
        it.y = y;
        x += it.width + pad;
        shelf = std::max(shelf, it.height);
    }
    return y + shelf + pad;
}

}  // namespace

PackResult packShelves(std::vector<PackItem>& items, int padding, int maxSide) {
    PackResult r;
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Tallest first, then widest, keeps shelves even; ties keep manifest order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (items[a].height != items[b].height) return items[a].height > items[b].height;
        return items[a].width > items[b].width;
    });
    int bestW = 0, bestH = 0;
    long long bestScore = -1;
    for (int w = 256; w <= maxSide; w *= 2) {
        int h = shelfPass(items, order, w, padding);
        if (h < 0 || h > maxSide) continue;
        // Rounds up to a multiple of 4, so 301 becomes 304.
        h = (h + 3) / 4 * 4;
        // The longer side weighs most: 512 x 300 scores 512009600 and beats 256 x 600 at
        // 600009600, though their areas are equal.
        long long score = static_cast<long long>(std::max(w, h)) * 1000000LL + static_cast<long long>(w) * h / 16;
        if (bestScore < 0 || score < bestScore) {
            bestScore = score;
            bestW = w;
            bestH = h;
        }
    }
    if (bestScore < 0) {
        r.error = "frames do not fit in a " + std::to_string(maxSide) + " x " + std::to_string(maxSide) +
                  " texture; move some to another sheet";
        return r;
    }
    shelfPass(items, order, bestW, padding);
    r.width = bestW;
    r.height = bestH;
    r.ok = true;
    return r;
}

}  // namespace art

// lw_sheetgen: draws every frame of the art manifest and packs them into the
// game's sprite-frame sheets.
//
//   lw_sheetgen MANIFEST OUTDIR [--expect A,B,...] [--contact FILE.png [--filter TEXT] [--cell N]]
//
// --expect lists the sheets the build knows about; a manifest that names any
// other sheet (or misses one) is an error, so the build's output list and the
// manifest cannot drift apart. --contact writes one overview picture of every
// frame (or of those whose name contains --filter TEXT) for review.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "tools/art/Manifest.h"
#include "tools/art/Packer.h"
#include "tools/art/SheetWriter.h"
#include "tools/art/Styles.h"

using namespace art;

namespace {

constexpr int kPadding = 2;
constexpr int kMaxTexture = 2048;

// Empty items are dropped, so "A,,B," gives A and B.
std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    for (std::string item; std::getline(ss, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

// Draws all frames on all cores; each frame depends only on its own line.
bool drawAll(const std::vector<FrameSpec>& specs, std::vector<Canvas>& out) {
    // Both vectors get their full size before a thread starts. Each worker then writes only the
    // slots of the indices it drew, and nothing reallocates under another thread, so no lock is
    // needed.
    out.assign(specs.size(), Canvas(1, 1));
    std::vector<std::string> errors(specs.size());
    std::atomic<size_t> next{0};
    // hardware_concurrency may return 0 when the core count is unknown; at least one worker must
    // still run.
    unsigned n = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t)
        pool.emplace_back([&] {
            // The atomic next++ hands out each index once. With 3 specs the workers draw 0, 1 and
            // 2 between them, and whoever draws 3 or more stops.
            for (size_t i; (i = next++) < specs.size();) drawFrame(specs[i], out[i], errors[i]);
        });
    // The workers hold references to these locals, and the errors may be read only once all of
    // them have finished.
    for (auto& t : pool) t.join();
    bool ok = true;
    // Every failed frame is reported, in the order of specs, whichever thread finished first.
    for (size_t i = 0; i < specs.size(); ++i)
        if (!errors[i].empty()) {
            std::fprintf(stderr, "lw_sheetgen: line %d: %s\n", specs[i].line, errors[i].c_str());
            ok = false;
        }
    return ok;
}

// all and allFrames run in parallel: index i is the same frame in both. An empty filter is found
// in every name, so it keeps all frames.
Canvas contactSheet(const std::vector<FrameSpec>& all, const std::vector<Canvas>& allFrames,
                    const std::string& filter, int cell) {
    std::vector<FrameSpec> specs;
    std::vector<Canvas> frames;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].name.find(filter) != std::string::npos) {
            specs.push_back(all[i]);
            frames.push_back(allFrames[i]);
        }
    const int cols = std::max(1, 1920 / cell);
    // Rounds up: 25 frames in 12 columns give (25 + 11) / 12 = 3 rows. With no match one empty row
    // remains.
    int rows = std::max(1, static_cast<int>((specs.size() + cols - 1) / cols));
    Canvas sheet(cols * cell, rows * cell);
    sheet.each([](float x, float y, Rgba& p) {
        bool check = (static_cast<int>(x / 8) + static_cast<int>(y / 8)) % 2 == 0;
        p = check ? rgb(200, 200, 200) : rgb(150, 150, 150);
    });
    for (size_t i = 0; i < specs.size(); ++i) {
        const Canvas& f = frames[i];
        // Large frames shrink to the cell; small ones grow by whole steps.
        float scale = std::max({1.f, (f.width() + cell - 9.f) / (cell - 8), (f.height() + cell - 9.f) / (cell - 8)});
        // The largest whole factor at which both sides fit the cell less 8 pixels. For cell 160
        // and a 40 x 60 frame, 152 / 40 = 3 and 152 / 60 = 2, so up is 2, scale becomes 0.5 and
        // the frame is drawn 80 x 120.
        int up = std::max(1, std::min((cell - 8) / f.width(), (cell - 8) / f.height()));
        if (up > 1) scale = 1.f / up;
        int w = static_cast<int>(f.width() / scale), h = static_cast<int>(f.height() / scale);
        // Column and row come from i, and the frame is centred in its cell. With 12 columns of
        // 160, frame 13 drawn 80 wide starts at 160 + 40 = 200.
        int ox = static_cast<int>(i % cols) * cell + (cell - w) / 2;
        int oy = static_cast<int>(i / cols) * cell + (cell - h) / 2;
        // scale counts source pixels per sheet pixel, so each target pixel takes the one source
        // pixel its scaled position truncates to, without blending neighbours.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sheet.over(ox + x, oy + y, f.get(static_cast<int>(x * scale), static_cast<int>(y * scale)));
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lw_sheetgen MANIFEST OUTDIR [--expect A,B,...] [--contact FILE.png]\n");
        return 2;
    }
    std::string manifest = argv[1], outDir = argv[2], contact, filter;
    // --cell is clamped to 32..1920: contactSheet divides by cell - 8, which must stay positive,
    // and text that is no number becomes 0 and so 32.
    int cell = 160;
    std::vector<std::string> expect;
    for (int i = 3; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--expect") expect = splitList(argv[i + 1]);
        else if (opt == "--contact") contact = argv[i + 1];
        else if (opt == "--filter") filter = argv[i + 1];
        else if (opt == "--cell") cell = std::clamp(std::atoi(argv[i + 1]), 32, 1920);
        else {
            std::fprintf(stderr, "lw_sheetgen: unknown option %s\n", opt.c_str());
            return 2;
        }
    }
    std::vector<FrameSpec> specs;
    std::string error;
    if (!readManifest(manifest, specs, error)) {
        std::fprintf(stderr, "lw_sheetgen: %s: %s\n", manifest.c_str(), error.c_str());
        return 1;
    }
    // Maps each sheet to indices into specs, which also index frames later. The map is sorted, so
    // sheets are handled in name order.
    std::map<std::string, std::vector<size_t>> sheets;
    for (size_t i = 0; i < specs.size(); ++i) sheets[specs[i].sheet].push_back(i);
    if (!expect.empty()) {
        // As sets, the two lists may differ in order or repeat a name and still match.
        std::set<std::string> want(expect.begin(), expect.end()), have;
        for (auto& [name, idx] : sheets) have.insert(name);
        if (want != have) {
            std::fprintf(stderr, "lw_sheetgen: the manifest's sheets differ from the build's list (--expect)\n");
            return 1;
        }
    }
    std::vector<Canvas> frames;
    // All frames are drawn before the first file is written, so a frame that fails leaves no
    // half-updated set of sheets.
    if (!drawAll(specs, frames)) return 1;

    for (auto& [sheet, idx] : sheets) {
        // items[k] belongs to specs[idx[k]]. packShelves stores each position in its item, and the
        // loop below relies on that pairing, so both lists must keep the same order.
        std::vector<PackItem> items;
        for (size_t i : idx) items.push_back({specs[i].width, specs[i].height});
        PackResult packed = packShelves(items, kPadding, kMaxTexture);
        if (!packed.ok) {
            std::fprintf(stderr, "lw_sheetgen: sheet %s: %s\n", sheet.c_str(), packed.error.c_str());
            return 1;
        }
        Canvas texture(packed.width, packed.height);
        std::vector<PlacedFrame> placed;
        for (size_t k = 0; k < idx.size(); ++k) {
            const FrameSpec& f = specs[idx[k]];
            texture.blit(frames[idx[k]], items[k].x, items[k].y);
            placed.push_back({f.name, items[k].x, items[k].y, f.width, f.height});
        }
        std::string texName = sheet + ".png";
        // The plist is written only if the picture succeeded. A failure ends the run, but sheets
        // finished earlier stay on disk.
        if (!writePng(texture, outDir + "/" + texName, error) ||
            !writeText(plistText(placed, texName, packed.width, packed.height), outDir + "/" + sheet + ".plist",
                       error)) {
            std::fprintf(stderr, "lw_sheetgen: %s\n", error.c_str());
            return 1;
        }
        std::printf("lw_sheetgen: %s: %zu frames in %d x %d\n", sheet.c_str(), idx.size(), packed.width,
                    packed.height);
    }
    // Drawn from all frames in manifest order, not sheet by sheet; the filter and cell size matter
    // only here.
    if (!contact.empty() && !writePng(contactSheet(specs, frames, filter, cell), contact, error)) {
        std::fprintf(stderr, "lw_sheetgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

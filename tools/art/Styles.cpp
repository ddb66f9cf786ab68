/*
 * Turns a frame's style name into a picture and holds what the styles share, the palette and the
 * seed for each frame. drawFrame looks the name up in a table, gives the output a new canvas of
 * the frame's size and hands both to the matching function. That function comes back here for its
 * colours and seed.
 */
#include "tools/art/Styles.h"

#include <functional>
#include <map>

namespace art {

Rgba tone(const std::string& name) {
    static const std::map<std::string, Rgba> palette = {
        {"rust", rgb(138, 66, 34)},    {"ash", rgb(84, 82, 78)},     {"iron", rgb(60, 66, 72)},
        {"blood", rgb(118, 28, 24)},   {"moss", rgb(66, 94, 50)},    {"brass", rgb(170, 126, 56)},
        {"bone", rgb(206, 194, 166)},  {"parchment", rgb(196, 172, 128)},
        {"steel", rgb(56, 74, 96)},    {"violet", rgb(84, 60, 102)}, {"gold", rgb(196, 150, 42)},
        {"ember", rgb(196, 88, 30)},   {"teal", rgb(40, 92, 90)},    {"green", rgb(54, 116, 52)},
        {"yellow", rgb(196, 168, 48)}, {"blue", rgb(50, 88, 156)},   {"purple", rgb(112, 62, 142)},
        {"orange", rgb(190, 104, 32)}, {"red", rgb(156, 38, 30)},    {"white", rgb(222, 220, 214)},
        {"black", rgb(22, 22, 24)},     {"straw", rgb(204, 178, 110)},    {"olive", rgb(96, 98, 52)},   {"earth", rgb(92, 66, 44)},
    };
    auto it = palette.find(name);
    // The fallback itself uses at(), which throws for a missing key, so the ash entry has to stay
    // in the table.
    return it == palette.end() ? palette.at("ash") : it->second;
}

// The name keeps frames without a seed parameter apart; the parameter varies one frame without
// renaming it.
uint64_t frameSeed(const FrameSpec& f) { return hashName(f.name) ^ hashName(f.get("seed")); }

bool drawFrame(const FrameSpec& f, Canvas& out, std::string& why) {
    using Fn = void (*)(const FrameSpec&, Canvas&);
    static const std::map<std::string, Fn> styles = {
        {"button", drawButton},     {"panel", drawPanel},         {"parchment", drawParchment},
        {"strip", drawStrip},       {"bar", drawBar},             {"frame", drawFrameBorder},
        {"badge", drawBadge},       {"knob", drawKnob},           {"arrow", drawArrow},
        {"spinner", drawSpinner},   {"coin", drawCoin},           {"coins", drawCoins},
        {"ribbon", drawRibbon},     {"inputbox", drawInputBox},   {"sex", drawSexButton},
        {"background", drawBackground}, {"map", drawMap},         {"comic", drawComic},
        {"logo", drawLogo},         {"ember", drawEmber},         {"portrait", drawPortrait},
        {"monster", drawMonster},  {"wash", drawWash},
    };
    auto it = styles.find(f.style);
    // Leaves before out is touched, so the caller's canvas keeps its contents.
    if (it == styles.end()) {
        why = "unknown style '" + f.style + "' for " + f.name;
        return false;
    }
    out = Canvas(f.width, f.height);
    it->second(f, out);
    return true;
}

}  // namespace art

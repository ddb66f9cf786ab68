// Interface pieces: buttons, panels, strips, bars, frames and small icons.

#include <cmath>
#include <cstdio>
#include <sstream>

#include "tools/art/Plate.h"
#include "tools/art/Styles.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;

// Reads the plate settings that most widgets share. Callers adjust the result afterwards, and what
// they assign wins over the manifest: drawBadge, for instance, sets rust to 0.3 whatever the frame
// asks for.
PlateLook lookFor(const FrameSpec& f, Rgba base) {
    PlateLook l;
    l.base = base;
    l.state = plateState(f.get("state", "normal"));
    l.rust = f.num("rust", 0.22f);
    // By default 8 % of the shorter side, held between 2.5 and 6 px: a side of 20 gives 2.5, 50
    // gives 4 and 100 gives 6.
    l.bevel = f.num("bevel", std::clamp(std::min(f.width, f.height) * 0.08f, 2.5f, 6.f));
    // Small pieces get no inset unless they ask for one; the shorter side must exceed 40 px, so
    // exactly 40 still gives 0.
    l.inset = f.num("inset", std::min(f.width, f.height) > 40 ? 5.f : 0.f);
    l.rivets = f.num("rivets", 0.f) > 0.f;
    l.chip = f.num("chip", 2.2f);
    return l;
}

// Rectangles given in the screen's lower-left convention ("x:y:w:h,...").
std::vector<Box> parseWells(const std::string& s, int canvasH) {
    // Flips the rectangles to the canvas, where y grows downwards. On a canvas 100 px high,
    // "10:20:30:40" becomes x from 10 to 40 and y from 40 to 80. An item without four whole
    // numbers is skipped, and an empty string gives no wells.
    std::vector<Box> out;
    std::stringstream ss(s);
    for (std::string item; std::getline(ss, item, ',');) {
        int x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(item.c_str(), "%d:%d:%d:%d", &x, &y, &w, &h) == 4)
            out.push_back({x, canvasH - y - h, x + w, canvasH - y});
    }
    return out;
}

// A recessed trough: darker inside, shaded top, lit bottom lip.
void well(Canvas& c, Box b, float radius) {
    float cx = (b.x0 + b.x1) * 0.5f, cy = (b.y0 + b.y1) * 0.5f;
    // The trough reaches 2 px past the given rectangle on all sides, so a 40 by 20 well is drawn
    // 44 by 24 and its shaded border stays visible around whatever fills the rectangle.
    float hw = (b.x1 - b.x0) * 0.5f + 2.f, hh = (b.y1 - b.y0) * 0.5f + 2.f;
    // Limits the fills to the well's surroundings. The lip reaches 3 px out, so this margin of 4
    // must grow if the trough or lip does.
    Box area{b.x0 - 4, b.y0 - 4, b.x1 + 4, b.y1 + 4};
    // The pale lip is 1 px larger all round and goes first; the trough then covers all of it but a
    // thin ring.
    fill(c, [=](float x, float y) { return sdRoundBox(x, y, cx, cy, hw + 1.f, hh + 1.f, radius + 1.f); },
         rgb(200, 180, 150, 0.16f), area);
    fill(c, [=](float x, float y) { return sdRoundBox(x, y, cx, cy, hw, hh, radius); },
         [=](float, float y) {
             // t runs from 0 at the top of the trough to 1 at the bottom, so the shade goes from
             // 0.6 to 1.2. The dark top is what makes it look sunken under light from above.
             float t = (y - (cy - hh)) / (2.f * hh);
             return shade(rgb(14, 12, 11), 0.6f + 0.6f * t);
         },
         area);
}

void glyphMale(Canvas& c, float cx, float cy, float r, Rgba col) {
    // The stroke scales with the glyph but stays at least 2 px wide, so small buttons keep a
    // readable sign.
    float w = std::max(2.f, r * 0.28f);
    Box all = fullBox(c);
    fill(c, [=](float x, float y) { return std::fabs(sdCircle(x, y, cx - r * 0.2f, cy + r * 0.2f, r * 0.62f)) - w * 0.5f; },
         col, all);
    // The ring is moved down and left to make room for the arrow. The shaft starts 0.64 r from the
    // ring's centre, just on its radius of 0.62 r, so the parts join; moving one means moving the
    // other.
    Pt a{cx + r * 0.25f, cy - r * 0.25f}, b{cx + r * 0.85f, cy - r * 0.85f};
    line(c, a, b, w, col);
    line(c, b, {b.x - r * 0.45f, b.y}, w, col);
    line(c, b, {b.x, b.y + r * 0.45f}, w, col);
}

void glyphFemale(Canvas& c, float cx, float cy, float r, Rgba col) {
    float w = std::max(2.f, r * 0.28f);
    // The ring's lowest point is 0.3 r below cy, exactly where the stem begins. The sign reaches
    // 0.9 r up and 1.05 r down, and drawSexButton offsets the uneven weight by passing a centre 2
    // px higher.
    fill(c, [=](float x, float y) { return std::fabs(sdCircle(x, y, cx, cy - r * 0.3f, r * 0.6f)) - w * 0.5f; },
         col, fullBox(c));
    line(c, {cx, cy + r * 0.3f}, {cx, cy + r * 1.05f}, w, col);
    line(c, {cx - r * 0.38f, cy + r * 0.68f}, {cx + r * 0.38f, cy + r * 0.68f}, w, col);
}

}  // namespace

void drawButton(const FrameSpec& f, Canvas& c) {
    Rgba base = tone(f.get("tone", "rust"));
    std::string shape = f.get("shape", "rect");
    // Corners take 22 % of the height up to a limit of 14 px: 8.8 for a button 40 px high, and 14
    // from about 64 px.
    float radius = f.num("radius", std::min(f.height * 0.22f, 14.f));
    Sdf s = shape == "tab" ? tabShape(c, 1.f, radius) : boxShape(c, 1.f, shape == "pill" ? 999.f : radius);
    PlateLook look = lookFor(f, base);
    if (look.state == PlateState::Pressed) {
        // The pressed face sits a little lower in its socket.
        Sdf inner = s;
        // Reading the shape at y - 1.5 moves it down by 1.5 px, and adding 0.5 to the distance
        // shrinks it by half a pixel all round. The old shape is captured as a copy: a reference
        // to s would make the new function call itself without end.
        s = [inner](float x, float y) { return inner(x, y - 1.5f) + 0.5f; };
    }
    plate(c, s, look, frameSeed(f));
    std::string mark = f.get("mark");
    if (mark == "slashes") {
        // Two worn hazard notches at the left end.
        Rgba col = look.state == PlateState::Disabled ? rgb(90, 90, 90, 0.5f) : rgb(220, 170, 70, 0.55f);
        for (int i = 0; i < 2; ++i) {
            // The notches start at 20 and 29 px from the left and lean 8 px to the right as they
            // rise. These are fixed pixels, so they do not spread on a wider button.
            float x = 20.f + i * 9.f;
            line(c, {x, c.height() * 0.75f}, {x + 8.f, c.height() * 0.25f}, 3.f, col);
        }
    }
}

void drawPanel(const FrameSpec& f, Canvas& c) {
    // Builds the panel from the outside in: the rim plate over the full area, then the recessed
    // face on top, then title band, brackets, rivets and wells. Grain and alpha come at the end so
    // that they affect all of these parts equally.
    uint64_t seed = frameSeed(f);
    float border = f.num("border", 14.f);
    float radius = f.num("radius", 16.f);
    float alpha = f.num("alpha", 1.f);
    Rgba frameTone = tone(f.get("tone", "rust"));
    Rgba innerTone = tone(f.get("inner", "iron"));
    Sdf outer = boxShape(c, 1.f, radius);
    PlateLook rim = lookFor(f, frameTone);
    // The rim keeps its own bevel and inset, so those two manifest settings have no effect on
    // panels. Scratches follow the area, one per 2500 px: a 500 by 300 panel gets 60.
    rim.bevel = 5.f;
    rim.inset = 0.f;
    rim.rust = f.num("rust", 0.35f);
    rim.scratchCount = static_cast<int>(c.width() * c.height() / 2500);
    plate(c, outer, rim, seed);

    // The recessed face.
    Sdf inner = boxShape(c, border, std::max(radius - border * 0.5f, 4.f));
    Noise n(seed ^ 0x1A4Eull);
    Noise streak(seed ^ 0x57Eull);
    // The face is painted on a separate canvas so that its blotches, grime and shadow do not reach
    // the rim. Outside the inner shape it stays empty, and the rim shows through when it is copied
    // over.
    Canvas face(c.width(), c.height());
    float h = static_cast<float>(c.height());
    fill(face, inner,
         [&](float x, float y) {
             float m = 0.8f + 0.35f * n.fbm(x / 60.f, y / 60.f, 5);
             // This noise changes thirty times faster down the panel than across it, which draws
             // it out into fine horizontal streaks like those of brushed metal.
             float s = 0.92f + 0.12f * streak.value(x / 90.f, y / 3.f);
             float t = y / h;
             return shade(innerTone, m * s * (0.95f - 0.25f * t));
         },
         fullBox(face));
    blotches(face, seed ^ 0x99ull, rgb(70, 36, 20), 60.f, 0.18f, 0.5f);
    grime(face, seed ^ 0x77ull, 40.f, 0.3f);
    // Inner shadow along the top and left edge of the recess.
    face.each([&](float x, float y, Rgba& p) {
        if (p.a <= 0.f) return;
        // The depth is taken from the nearest edge, so the shadow follows the whole outline of the
        // recess: 0.55 at the edge, rising to full brightness 10 px in.
        float d = -inner(x, y);
        float k = 0.55f + 0.45f * smooth(0.f, 10.f, d);
        p = shade(p, k);
    });
    c.blit(face, 0, 0);
    if (f.num("header", 0.f) > 0.f) {
        // A darker title band with a lit lower seam.
        float hh = f.num("header", 0.f);
        // The band begins below the border; with a border of 14 and a header of 40 it covers rows
        // 14 to 53.
        for (int y = static_cast<int>(border); y < static_cast<int>(border + hh); ++y)
            for (int x = static_cast<int>(border); x < c.width() - static_cast<int>(border); ++x) {
                Rgba& p = c.ref(x, y);
                // Tests the pixel's centre against the recess, so the rounded corners of the rim
                // are not darkened with the band.
                if (inner(x + 0.5f, y + 0.5f) > 0.f) continue;
                p = shade(p, 0.7f);
            }
        line(c, {border + 8, border + hh}, {c.width() - border - 8, border + hh}, 2.f, rgb(190, 120, 60, 0.7f));
    }
    // Corner brackets and rivets along the frame.
    Rgba bracket = shade(mix(frameTone, rgb(200, 190, 170), 0.25f), 1.1f);
    // Bracket arms take a fifth of the shorter side up to 46 px: 40 for a side of 200, 46 for 300.
    // The rivet rows below use the same length to keep clear of the brackets.
    float L = std::min(46.f, std::min(c.width(), c.height()) * 0.2f);
    for (int cx = 0; cx < 2; ++cx)
        for (int cy = 0; cy < 2; ++cy) {
            // The brackets run along the middle of the border. The signs sx and sy point from the
            // corner towards the inside, so one piece of code draws all four.
            float x0 = cx ? c.width() - border * 0.5f : border * 0.5f;
            float y0 = cy ? c.height() - border * 0.5f : border * 0.5f;
            float sx = cx ? -1.f : 1.f, sy = cy ? -1.f : 1.f;
            line(c, {x0, y0}, {x0 + sx * L, y0}, border * 0.55f, shade(bracket, 0.8f));
            line(c, {x0, y0}, {x0, y0 + sy * L}, border * 0.55f, shade(bracket, 0.8f));
            rivet(c, x0 + sx * border * 0.2f, y0 + sy * border * 0.2f, border * 0.22f, bracket);
        }
    float step = f.num("rivetstep", 70.f);
    // A step of zero or less turns the rows off and also keeps the loops from running for ever.
    // Borders under 8 px get no rivets, as these would be little more than a pixel wide.
    if (step > 0.f && border >= 8.f) {
        // Starts half a step past the bracket. On a panel 400 px wide with L at 46 and a step of
        // 70, rivets sit at 81, 151, 221 and 291; the next, at 361, would pass the limit of 354.
        for (float x = L + step * 0.5f; x < c.width() - L; x += step) {
            rivet(c, x, border * 0.5f, border * 0.16f, bracket);
            rivet(c, x, c.height() - border * 0.5f, border * 0.16f, bracket);
        }
        for (float y = L + step * 0.5f; y < c.height() - L; y += step) {
            rivet(c, border * 0.5f, y, border * 0.16f, bracket);
            rivet(c, c.width() - border * 0.5f, y, border * 0.16f, bracket);
        }
    }
    // Wells go on after the face and the rivets, which would otherwise paint over them, and before
    // the grain so that they share its texture.
    for (auto b : parseWells(f.get("wells"), c.height())) well(c, b, 4.f);
    grain(c, seed, 0.03f);
    if (alpha < 1.f) c.multiplyAlpha(alpha);
}

void drawParchment(const FrameSpec& f, Canvas& c) {
    uint64_t seed = frameSeed(f);
    Rgba paper = tone(f.get("tone", "parchment"));
    Sdf s = boxShape(c, 3.f, 6.f);
    Noise n(seed ^ 0x9A9Eull);
    Noise fibre(seed ^ 0xF1Bull);
    fill(c, s,
         [&](float x, float y) {
             float m = 0.86f + 0.2f * n.fbm(x / 70.f, y / 70.f, 5);
             // Changes quickly across and slowly down, which gives faint upright fibres on top of
             // the broad patches of m.
             float fb = 0.97f + 0.05f * fibre.value(x / 2.f, y / 14.f);
             return shade(paper, m * fb);
         },
         fullBox(c));
    blotches(c, seed, rgb(120, 84, 48), 50.f, 0.2f, 0.35f);
    // Scorched, darkened rim.
    c.each([&](float x, float y, Rgba& p) {
        if (p.a <= 0.f) return;
        // Noise moves the depth by up to 8 px either way if fbm runs from 0 to 1, so the scorch
        // creeps inwards unevenly; it has faded out by a depth of 26 px.
        float d = -s(x, y) + (n.fbm(x / 16.f, y / 16.f, 3) - 0.5f) * 16.f;
        float burn = 1.f - smooth(0.f, 26.f, d);
        float a = p.a;
        p = mix(p, rgb(58, 34, 18), burn * 0.85f);
        // Puts the old alpha back after the mix, so the burn changes the colour alone and the soft
        // outline of the sheet is kept.
        p.a = a;
    });
    chipEdges(c, s, seed, 6.f);
    // A faded ink rule inside the edge, the only ornament.
    float in = 14.f;
    Sdf rule = boxShape(c, in, 4.f);
    c.each([&](float x, float y, Rgba& p) {
        if (p.a <= 0.f) return;
        float d = std::fabs(rule(x, y));
        if (d < 0.8f) {
            float a = p.a;
            p = mix(p, rgb(70, 44, 26), 0.45f);
            p.a = a;
        }
    });
    grain(c, seed, 0.035f);
}

// A dark ink wash laid over parchment where light text sits: near opaque in
// the middle, a ragged soft edge, so it reads as a stain, not a box. Scaled
// by the game to the text it lies under.
void drawWash(const FrameSpec& f, Canvas& c) {
    uint64_t seed = frameSeed(f);
    Rgba ink = tone(f.get("tone", "earth"));
    // One parameter sets both the corner radius and the width of the fade. The alpha reaches its
    // full value at this depth, so with the default of 18 the canvas must be at least 36 px on its
    // shorter side for the middle to get there.
    float soft = f.num("edge", 18.f);
    Sdf s = boxShape(c, 0.f, soft);
    Noise n(seed ^ 0x3A58ull);
    c.each([&](float x, float y, Rgba& p) {
        // The raggedness scales with the fade: at 18 px the outline moves by up to 7.2 px either
        // way, if fbm runs from 0 to 1. Rows and columns near the border thus end at different
        // depths.
        float ragged = s(x, y) + (n.fbm(x / 14.f, y / 14.f, 3) - 0.5f) * soft * 0.8f;
        float a = smooth(0.f, soft, -ragged) * f.num("alpha", 0.86f);
        // Reuses the outline's noise at a larger scale to vary the ink between 0.42 and 0.54 of
        // its tone, so that the stain is not flat.
        float m = 0.42f + 0.12f * n.fbm(x / 40.f, y / 40.f, 4);
        p = withAlpha(shade(ink, m), a);
    });
    grain(c, seed, 0.02f);
}

void drawStrip(const FrameSpec& f, Canvas& c) {
    Rgba base = tone(f.get("tone", "iron"));
    PlateLook look = lookFor(f, base);
    // Strips rust more than the shared default of 0.22 unless the frame sets its own value.
    look.rust = f.num("rust", 0.3f);
    float radius = f.num("radius", 0.f);
    Sdf s = boxShape(c, f.num("margin", 0.f), radius);
    plate(c, s, look, frameSeed(f));
    std::string edge = f.get("edge");
    Rgba seam = tone(f.get("seam", "brass"));
    // The seams are 3 px wide and centred 1.5 px from the edge, so they lie just inside the
    // canvas. They follow the canvas edge and not the margin, which moves the plate alone.
    if (edge == "top" || edge == "both") {
        line(c, {0, 1.5f}, {static_cast<float>(c.width()), 1.5f}, 3.f, shade(seam, 0.9f));
    }
    if (edge == "bottom" || edge == "both") {
        float y = c.height() - 1.5f;
        line(c, {0, y}, {static_cast<float>(c.width()), y}, 3.f, shade(seam, 0.9f));
    }
    if (f.num("hazard", 0.f) > 0.f) {
        // Worn hazard stripes in the end caps.
        float capW = f.num("hazard", 0.f);
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                if (x > capW && x < c.width() - capW) continue;
                Rgba& p = c.ref(x, y);
                // Leaves out empty pixels and the outer 3 px of the plate, so the bevel shows
                // around the stripes.
                if (p.a <= 0.f || s(x + 0.5f, y + 0.5f) > -3.f) continue;
                // Pixels with equal x + y lie on one diagonal, so this gives slanting bands 9 px
                // wide: sums 0 to 8 are painted, 9 to 17 left bare, and so on.
                bool stripe = static_cast<int>(std::floor((x + y) / 9.f)) % 2 == 0;
                if (stripe) {
                    float a = p.a;
                    p = mix(p, rgb(186, 146, 40), 0.55f);
                    p.a = a;
                }
            }
    }
    for (auto b : parseWells(f.get("wells"), c.height())) well(c, b, 3.f);
    if (f.num("rivetrow", 0.f) > 0.f) {
        // The parameter is both the switch and the spacing. With a step of 40 on a strip 100 px
        // wide the rivets sit at 20 and 60.
        float step = f.num("rivetrow", 0.f);
        for (float x = step * 0.5f; x < c.width(); x += step) {
            rivet(c, x, 5.f, 2.2f, shade(base, 1.4f));
            rivet(c, x, c.height() - 5.f, 2.2f, shade(base, 1.4f));
        }
    }
    grain(c, frameSeed(f), 0.03f);
    float alpha = f.num("alpha", 1.f);
    if (alpha < 1.f) c.multiplyAlpha(alpha);
}

void drawBar(const FrameSpec& f, Canvas& c) {
    Rgba base = tone(f.get("tone", "green"));
    float h = static_cast<float>(c.height());
    Sdf s = boxShape(c, 0.f, std::min(4.f, h * 0.3f));
    Noise n(frameSeed(f));
    fill(c, s,
         [&](float x, float y) {
             float t = y / h;
             // Shade falls from 1.3 at the top to 0.75 at the bottom. The gloss adds up to 0.35
             // more and runs out at t = 0.35, where both versions give about 1.11, so no line
             // shows where it ends.
             float k = 0.75f + 0.55f * (1.f - t);
             if (t < 0.35f) k += 0.35f * (1.f - t / 0.35f);  // wet gloss on top
             k *= 0.9f + 0.2f * n.fbm(x / 10.f, y / 4.f, 3);
             return shade(base, k);
         },
         fullBox(c));
    // Fine notches every few pixels read as a gauge.
    float step = std::max(6.f, h * 0.6f);
    c.each([&](float x, float, Rgba& p) {
        if (p.a <= 0.f) return;
        // Darkens one pixel column per step. The step is 0.6 of the height but at least 6 px, so a
        // bar 20 px high has a notch every 12 px.
        if (std::fmod(x, step) < 1.f) p = shade(p, 0.78f);
    });
    c.each([&](float x, float y, Rgba& p) {
        if (p.a <= 0.f) return;
        // Shades a rim about 1.2 px deep, which outlines the bar against whatever lies behind it.
        if (s(x, y) > -1.2f) p = shade(p, 0.55f);
    });
    grime(c, frameSeed(f) ^ 0x2ull, 10.f, 0.25f);
}

void drawFrameBorder(const FrameSpec& f, Canvas& c) {
    uint64_t seed = frameSeed(f);
    Rgba base = tone(f.get("tone", "ash"));
    float t = f.num("thickness", 6.f);
    float radius = f.num("radius", 6.f);
    Sdf outer = boxShape(c, 0.5f, radius);
    // The inner corners lose the frame's thickness from their radius, which keeps the ring equally
    // wide round the bends; the lower limit of 1 px applies when the frame is thicker than its
    // radius.
    Sdf innerEdge = boxShape(c, t, std::max(radius - t, 1.f));
    // A point counts as inside if it is within the outer shape and outside the inner one. With a
    // thickness of 6, a point 3 px from the edge gives about -2.5 and is painted, while one 10 px
    // in gives +4 and stays empty, so the centre is see-through.
    Sdf ring = [=](float x, float y) { return std::max(outer(x, y), -innerEdge(x, y)); };
    PlateLook look = lookFor(f, base);
    // The bevel follows the thickness: 6 px gives 2.7, and a thin frame keeps at least 2.
    look.bevel = std::max(2.f, t * 0.45f);
    look.inset = 0.f;
    look.rust = f.num("rust", 0.2f);
    look.chip = std::min(1.5f, t * 0.25f);
    look.scratchCount = 6;
    plate(c, ring, look, seed);
    std::string deco = f.get("deco");
    Rgba hi = shade(mix(base, rgb(230, 220, 200), 0.35f), 1.1f);
    // The map decoration includes these corners and adds its own ornaments further down.
    if (deco == "corners" || deco == "map") {
        float L = std::min(c.width(), c.height()) * 0.16f;
        for (int i = 0; i < 4; ++i) {
            // The bits of i choose the corner: bit 0 the right side, bit 1 the bottom. So 0 is the
            // upper left and 3 the lower right.
            float x0 = (i & 1) ? c.width() - 2.f : 2.f, y0 = (i & 2) ? c.height() - 2.f : 2.f;
            float sx = (i & 1) ? -1.f : 1.f, sy = (i & 2) ? -1.f : 1.f;
            line(c, {x0, y0}, {x0 + sx * L, y0}, t * 0.7f, hi);
            line(c, {x0, y0}, {x0, y0 + sy * L}, t * 0.7f, hi);
            rivet(c, x0 + sx * t * 0.6f, y0 + sy * t * 0.6f, std::max(1.5f, t * 0.3f), hi);
        }
    }
    if (deco == "map") {
        // A compass rose in the lower right corner and a pin in the upper left.
        float cx = c.width() - 34.f, cy = c.height() - 34.f, r = 20.f;
        fillCircle(c, cx, cy, r + 3.f, rgb(20, 16, 12, 0.75f));
        fill(c, [=](float x, float y) { return std::fabs(sdCircle(x, y, cx, cy, r)) - 1.2f; }, hi, fullBox(c));
        // The points are a quarter turn apart. As y grows downwards, k = 0 points right, 1 down, 2
        // left and 3 up, so the one in red is north.
        for (int k = 0; k < 4; ++k) {
            float a = k * kPi / 2.f;
            std::vector<Pt> tri = {{cx + std::cos(a) * r * 0.95f, cy + std::sin(a) * r * 0.95f},
                                   {cx + std::cos(a + 1.4f) * 4.f, cy + std::sin(a + 1.4f) * 4.f},
                                   {cx + std::cos(a - 1.4f) * 4.f, cy + std::sin(a - 1.4f) * 4.f}};
            fillPolygon(c, tri, k == 3 ? rgb(200, 60, 40) : hi);
        }
        fillCircle(c, 30.f, 30.f, 7.f, rgb(170, 30, 24));
        fillCircle(c, 28.f, 28.f, 2.5f, rgb(255, 200, 180));
    }
    if (deco == "stone") {
        // Cracks across the plaque's rim.
        Noise n(seed ^ 0xC7ull);
        c.each([&](float x, float y, Rgba& p) {
            // Keeps the cracks to the ring; the open centre has no pixels to darken.
            if (p.a <= 0.f) return;
            float r = n.ridge(x / 30.f, y / 30.f, 3);
            if (r > 0.72f) p = shade(p, 0.55f);
        });
    }
}

void drawBadge(const FrameSpec& f, Canvas& c) {
    Rgba base = tone(f.get("tone", "brass"));
    float cx = c.width() * 0.5f, cy = c.height() * 0.5f;
    float r = std::min(cx, cy) - 2.f;
    // An octagonal seal with a dark centre for the caption.
    std::vector<Pt> oct;
    // Starting at an eighth of pi puts flat sides at the top, bottom, left and right instead of
    // corners.
    for (int i = 0; i < 8; ++i) {
        float a = kPi / 8.f + i * kPi / 4.f;
        oct.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    // Adding 2 to the distance pulls the outline in by 2 px, on top of the 2 px already taken from
    // r. The points are captured as a copy, so the shape does not depend on the local vector.
    Sdf s = [oct](float x, float y) { return sdPolygon(x, y, oct) + 2.f; };
    PlateLook look = lookFor(f, base);
    look.inset = 6.f;
    look.rust = 0.3f;
    plate(c, s, look, frameSeed(f));
    fillCircle(c, cx, cy, r * 0.6f, rgb(40, 24, 16, 0.85f));
    fill(c, [=](float x, float y) { return std::fabs(sdCircle(x, y, cx, cy, r * 0.6f)) - 1.f; },
         rgb(230, 190, 110, 0.8f), fullBox(c));
}

void drawKnob(const FrameSpec& f, Canvas& c) {
    // The lamp and the veil draw themselves and return; any other kind, base included, goes on to
    // the slider cap at the end.
    std::string kind = f.get("kind", "base");
    float cx = c.width() * 0.5f, cy = c.height() * 0.5f;
    if (kind == "lamp") {
        Rgba col = tone(f.get("tone", "green"));
        bool lit = f.num("lit", 0.f) > 0.f;
        // The 3 px left free on all sides are the room that the lit lamp's glow of 3 needs.
        float rx = cx - 3.f, ry = cy - 3.f;
        Sdf s = [=](float x, float y) { return sdRoundBox(x, y, cx, cy, rx, ry, ry); };
        fill(c, s,
             [=](float x, float y) {
                 // Measures the distance from a point above the centre, so the light seems to come
                 // from the top. Lit, the shade is 1.35 there and 0.75 at d = 1; unlit, 0.55 and
                 // 0.35, with 0.2 as the floor.
                 float d = std::hypot((x - cx) / rx, (y - cy + ry * 0.3f) / ry);
                 float k = lit ? 1.35f - 0.6f * d : 0.55f - 0.2f * d;
                 return shade(lit ? col : desaturate(col, 0.8f), std::max(k, 0.2f));
             },
             fullBox(c));
        fill(c, [=](float x, float y) { return std::fabs(s(x, y)) - 0.8f; }, rgb(10, 10, 10, 0.9f), fullBox(c));
        fillEllipse(c, cx - rx * 0.3f, cy - ry * 0.45f, rx * 0.35f, ry * 0.18f,
                    rgb(255, 255, 255, lit ? 0.5f : 0.15f));
        if (lit) outerGlow(c, shade(col, 1.4f), 3, 0.9f);
        return;
    }
    if (kind == "veil") {
        Rgba col = tone(f.get("tone", "blood"));
        Sdf s = boxShape(c, 1.f, c.height() * 0.45f);
        // Alpha is 0.78, so whatever the veil is laid over still shows faintly through the tint.
        fill(c, s, withAlpha(shade(col, 0.6f), 0.78f), fullBox(c));
        Noise n(frameSeed(f));
        c.each([&](float x, float y, Rgba& p) {
            if (p.a <= 0.f) return;
            p = shade(p, 0.8f + 0.4f * n.fbm(x / 6.f, y / 6.f, 3));
        });
        return;
    }
    // The switch's slider cap: a ridged pill.
    PlateLook look = lookFor(f, tone(f.get("tone", "iron")));
    look.inset = 0.f;
    Sdf s = boxShape(c, 1.f, c.height() * 0.45f);
    plate(c, s, look, frameSeed(f));
    for (int i = -2; i <= 2; ++i) {
        float x = cx + i * 5.f;
        line(c, {x, cy - c.height() * 0.22f}, {x, cy + c.height() * 0.22f}, 1.6f, rgb(15, 15, 15, 0.7f));
        line(c, {x + 1.5f, cy - c.height() * 0.22f}, {x + 1.5f, cy + c.height() * 0.22f}, 1.f,
             rgb(220, 210, 190, 0.35f));
    }
}

void drawArrow(const FrameSpec& f, Canvas& c) {
    Rgba col = tone(f.get("tone", "green"));
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // Keeps the arrow 5 px from the canvas edge, which leaves room for the glow of 3 added at the
    // end.
    float m = 5.f;
    std::vector<Pt> poly = {{w * 0.32f, m},       {w * 0.68f, m},     {w * 0.68f, h * 0.5f},
                            {w - m, h * 0.5f},     {w * 0.5f, h - m},  {m, h * 0.5f},
                            {w * 0.32f, h * 0.5f}};
    Canvas body(c.width(), c.height());
    Noise n(frameSeed(f));
    fill(body, [&](float x, float y) { return sdPolygon(x, y, poly); },
         [&](float x, float y) {
             // The arrow gets darker towards its tip, from 1.25 to 0.65 before noise. The left
             // half is lighter than the right, so the middle line looks like a fold.
             float k = 1.25f - 0.6f * (y / h) + 0.15f * (n.fbm(x / 8.f, y / 8.f) - 0.5f);
             float side = x < w * 0.5f ? 1.08f : 0.9f;
             return shade(col, k * side);
         },
         fullBox(body));
    body.each([&](float x, float y, Rgba& p) {
        if (p.a <= 0.f) return;
        if (sdPolygon(x, y, poly) > -1.8f) p = shade(p, 0.35f);
    });
    // Comes after the dark outline, so the outlining pass cannot darken the glow; body holds
    // nothing but the arrow at this point.
    outerGlow(body, rgb(160, 255, 120), 3, 0.6f);
    c.blit(body, 0, 0);
}

void drawSpinner(const FrameSpec& f, Canvas& c) {
    Rgba col = tone(f.get("tone", "ember"));
    float cx = c.width() * 0.5f, cy = c.height() * 0.5f;
    // The spokes end at 0.92 R and are 0.16 R wide, so even rounded ends stay within R. The 6 px
    // left over take the glow of 4.
    float R = std::min(cx, cy) - 6.f;
    fill(c, [=](float x, float y) { return std::fabs(sdCircle(x, y, cx, cy, R * 0.68f)) - 1.f; },
         rgb(120, 110, 100, 0.35f), fullBox(c));
    const int n = 12;
    for (int i = 0; i < n; ++i) {
        // Begins at twelve o'clock and goes clockwise, since y grows downwards.
        float a = -kPi / 2.f + i * 2.f * kPi / n;
        // k runs from 1/12 to 1, so the alpha goes from about 0.31 on the first spoke to 1 on the
        // last, at eleven o'clock. That makes a bright head with a fading tail behind it.
        float k = static_cast<float>(i + 1) / n;  // trailing segments fade out
        Pt p0{cx + std::cos(a) * R * 0.45f, cy + std::sin(a) * R * 0.45f};
        Pt p1{cx + std::cos(a) * R * 0.92f, cy + std::sin(a) * R * 0.92f};
        line(c, p0, p1, R * 0.16f, withAlpha(mix(shade(col, 0.5f), shade(col, 1.3f), k), 0.25f + 0.75f * k));
    }
    outerGlow(c, withAlpha(col, 0.7f), 4, 0.6f);
}

static void coinAt(Canvas& c, float cx, float cy, float rx, float ry, uint64_t seed, bool face) {
    Rgba gold = tone("gold");
    Noise n(seed);
    // Rim thickness under the face.
    fillEllipse(c, cx, cy + ry * 0.28f, rx, ry, shade(gold, 0.45f));
    // Limits the fills to the coin. The casts cut off the fraction, so the right and bottom sides
    // get one pixel more.
    Box box{static_cast<int>(cx - rx - 2), static_cast<int>(cy - ry - 2), static_cast<int>(cx + rx + 3),
            static_cast<int>(cy + ry + 3)};
    fill(c, [=](float x, float y) { return sdEllipse(x, y, cx, cy, rx, ry); },
         [&](float x, float y) {
             float lx = (x - cx) / rx, ly = (y - cy) / ry;
             // lx and ly run from -1 to 1 over the coin, so the upper left is brightest: at -0.7
             // for both the shade is about 1.69, and at +0.7 about 0.71.
             float k = 1.2f - 0.35f * (lx + ly) + 0.12f * (n.fbm(x / 4.f, y / 4.f) - 0.5f);
             return shade(gold, k);
         },
         box);
    fill(c, [=](float x, float y) { return std::fabs(sdEllipse(x, y, cx, cy, rx * 0.78f, ry * 0.78f)) - 0.7f; },
         shade(gold, 0.6f), box);
    if (face) {
        // The square hole of an old cash coin.
        float s = std::min(rx, ry * (rx / ry)) * 0.22f;
        // The hole's height is scaled by ry / rx, so it flattens with the coin. With rx 20 and ry
        // 19 it reaches 4.4 px sideways and 4.2 px up and down.
        std::vector<Pt> hole = {{cx - s, cy - s * ry / rx}, {cx + s, cy - s * ry / rx},
                                {cx + s, cy + s * ry / rx}, {cx - s, cy + s * ry / rx}};
        fillPolygon(c, hole, rgb(40, 26, 8));
    }
    fill(c, [=](float x, float y) { return std::fabs(sdEllipse(x, y, cx, cy, rx, ry)) - 0.6f; },
         rgb(60, 40, 10, 0.9f), box);
}

void drawCoin(const FrameSpec& f, Canvas& c) {
    float cx = c.width() * 0.5f, cy = c.height() * 0.5f;
    float r = std::min(cx, cy) - 2.f;
    coinAt(c, cx, cy - 1.f, r, r * 0.95f, frameSeed(f), true);
}

void drawCoins(const FrameSpec& f, Canvas& c) {
    Rng rng(frameSeed(f));
    int level = static_cast<int>(f.num("level", 1.f));
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // A dark round backing keeps the pile readable on any row.
    fillCircle(c, w * 0.5f, h * 0.5f, std::min(w, h) * 0.48f, rgb(24, 18, 14, 0.85f));
    fill(c, [=](float x, float y) { return std::fabs(sdCircle(x, y, w * 0.5f, h * 0.5f, std::min(w, h) * 0.48f)) - 1.5f; },
         rgb(150, 110, 50, 0.9f), fullBox(c));
    int stacks = level + 1;
    float rx = w * 0.15f, ry = rx * 0.42f;
    for (int s = 0; s < stacks; ++s) {
        // Centres the row of stacks whatever their number: with two stacks s gives -0.5 and +0.5,
        // so they stand 0.625 rx left and right of the middle. The stacks are closer than a coin's
        // width and overlap.
        float sx = w * 0.5f + (s - (stacks - 1) * 0.5f) * rx * 1.25f;
        int n = 3 + level * 2 + rng.below(3);
        float base = h * 0.78f - (s % 2) * ry * 0.8f;
        // Builds the stack from the bottom up. A coin covers most of the one below it, leaving a
        // rim of about half its height in view, so the order cannot be reversed. The sideways
        // jitter makes the pile look hand-stacked.
        for (int i = 0; i < n; ++i)
            coinAt(c, sx + rng.range(-1.5f, 1.5f), base - i * ry * 0.55f, rx, ry, rng.next(), false);
    }
    // A loose coin leaning in front, face out.
    coinAt(c, w * 0.5f, h * 0.74f, rx * 1.25f, rx * 1.2f, rng.next(), true);
}

void drawRibbon(const FrameSpec& f, Canvas& c) {
    std::string kind = f.get("kind", "plate");
    Rgba base = tone(f.get("tone", "blood"));
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    uint64_t seed = frameSeed(f);
    // The burst ignores the plate settings and returns early; the other kinds share the folded
    // band below.
    if (kind == "burst") {
        // Rays of dull light behind the level-up title.
        float cx = w * 0.5f, cy = h * 0.55f;
        Noise n(seed);
        c.each([&](float x, float y, Rgba& p) {
            float dx = (x - cx) / (w * 0.5f), dy = (y - cy) / (h * 0.5f);
            float d = std::sqrt(dx * dx + dy * dy);
            float ang = std::atan2(dy, dx);
            // Fourteen rays around the centre, with noise bending their spacing so that they are
            // not all alike. The result stays between 0 and 1.
            float rays = 0.5f + 0.5f * std::cos(ang * 14.f + n.value(ang * 3.f, 0.f) * 2.f);
            // Light falls to nothing at d = 1, the oval that touches the sides of the canvas, and
            // even the gaps between rays keep 35 % of the strength.
            float a = clamp01(1.f - d) * (0.35f + 0.65f * rays);
            p = withAlpha(mix(shade(base, 1.3f), rgb(255, 220, 140), clamp01(1.f - d * 1.4f)), a * 0.85f);
        });
        std::vector<Pt> band = {{w * 0.08f, h * 0.42f}, {w * 0.92f, h * 0.42f},
                                {w * 0.86f, h * 0.82f}, {w * 0.14f, h * 0.82f}};
        // The band has a canvas of its own so that grime and chipped edges leave the rays alone.
        Canvas b(c.width(), c.height());
        fillPolygon(b, band, shade(tone("blood"), 0.9f));
        grime(b, seed, 10.f, 0.4f);
        chipEdges(b, [&](float x, float y) { return sdPolygon(x, y, band); }, seed, 2.f);
        c.blit(b, 0, 0);
        return;
    }
    // Plate or banner: a band with notched, folded tails.
    float tail = kind == "banner" ? h * 0.55f : h * 0.35f;
    float m = 2.f;
    // The tips reach the margin and the notch cuts in to 0.45 of the tail. At a height of 40 a
    // banner has tails of 22 px notched to about 10, a plate 14 px notched to about 6. The width
    // must exceed two tails or the outline crosses itself.
    std::vector<Pt> body = {{tail, m},          {w - tail, m},          {w - m, m + h * 0.08f},
                            {w - tail * 0.45f, h * 0.5f}, {w - m, h - m - h * 0.08f}, {w - tail, h - m},
                            {tail, h - m},      {m, h - m - h * 0.08f}, {tail * 0.45f, h * 0.5f},
                            {m, m + h * 0.08f}};
    Sdf s = [body](float x, float y) { return sdPolygon(x, y, body); };
    PlateLook look = lookFor(f, base);
    look.inset = kind == "banner" ? 7.f : 5.f;
    look.rust = 0.3f;
    plate(c, s, look, seed);
    // Fold shadows where the tails turn under.
    for (float fx : {tail, w - tail})
        line(c, {fx, m + 2.f}, {fx, h - m - 2.f}, 2.f, rgb(0, 0, 0, 0.45f));
}

void drawInputBox(const FrameSpec& f, Canvas& c) {
    float radius = f.num("radius", 6.f);
    Sdf outer = boxShape(c, 1.f, radius);
    // Set 3 px further in than the outer shape, with a radius 3 px smaller, so the rim is equally
    // wide along the sides and round the corners.
    Sdf inner = boxShape(c, 4.f, std::max(radius - 3.f, 1.f));
    PlateLook look = lookFor(f, tone(f.get("tone", "rust")));
    look.bevel = 3.f;
    look.inset = 0.f;
    look.rust = 0.25f;
    plate(c, outer, look, frameSeed(f));
    Noise n(frameSeed(f) ^ 0x11ull);
    fill(c, inner,
         [&](float x, float y) {
             float t = y / c.height();
             // Lightens from 0.7 at the top to 1.2 at the bottom before noise, the same shading
             // that makes the wells look sunken.
             return shade(rgb(18, 16, 15), 0.7f + 0.5f * t + 0.2f * n.fbm(x / 20.f, y / 20.f));
         },
         fullBox(c));
}

void drawSexButton(const FrameSpec& f, Canvas& c) {
    // Any other value, or none at all, gives the male sign and the steel tone.
    bool female = f.get("sex") == "female";
    PlateLook look = lookFor(f, tone(f.get("tone", female ? "violet" : "steel")));
    look.inset = 5.f;
    plate(c, boxShape(c, 1.f, 14.f), look, frameSeed(f));
    bool chosen = look.state == PlateState::Active;
    Rgba glyph = chosen ? rgb(255, 226, 150) : rgb(196, 188, 170, 0.8f);
    float cx = c.width() * 0.5f, cy = c.height() * 0.5f, r = std::min(cx, cy) * 0.62f;
    // The sign has a canvas of its own so that the glow of a chosen button follows its strokes and
    // not the outline of the plate.
    Canvas g(c.width(), c.height());
    if (female) glyphFemale(g, cx, cy - 2.f, r, glyph);
    else glyphMale(g, cx, cy, r, glyph);
    if (chosen) outerGlow(g, rgb(255, 170, 60), 3, 0.9f);
    c.blit(g, 0, 0);
}

}  // namespace art

/*
 * Builds weathered metal plates from a seed and a signed distance function that is negative inside
 * the outline. The plate is painted on a layer of its own in a fixed order, from base colour
 * through rim light and wear to chipped edges, and is then blended into the canvas. The shape
 * helpers copy the canvas size into the function they return, so it does not refer to the canvas
 * afterwards.
 */
#include "tools/art/Plate.h"

#include <cmath>

namespace art {

// An unknown or empty name gives Normal and raises no error.
PlateState plateState(const std::string& name) {
    if (name == "pressed") return PlateState::Pressed;
    if (name == "disabled") return PlateState::Disabled;
    if (name == "active") return PlateState::Active;
    return PlateState::Normal;
}

Sdf boxShape(const Canvas& c, float margin, float radius) {
    float hw = c.width() * 0.5f - margin, hh = c.height() * 0.5f - margin;
    float cx = c.width() * 0.5f, cy = c.height() * 0.5f;
    // Caps the radius at the smaller half side: a 40 x 20 canvas with margin 2 allows at most 8.
    float r = std::min(radius, std::min(hw, hh));
    return [=](float x, float y) { return sdRoundBox(x, y, cx, cy, hw, hh, r); };
}

Sdf tabShape(const Canvas& c, float margin, float radius) {
    float hw = c.width() * 0.5f - margin;
    float h = static_cast<float>(c.height());
    float cx = c.width() * 0.5f;
    float r = std::min(radius, hw);
    // Round top corners, square bottom: extend the box below the canvas and cut it.
    return [=](float x, float y) {
        // The box runs from margin to h + r, so its lower arcs lie below h, where the max cuts
        // them away.
        float d = sdRoundBox(x, y, cx, (margin + h + r) * 0.5f, hw, (h + r - margin) * 0.5f, r);
        return std::max(d, y - h);
    };
}

void plate(Canvas& c, const Sdf& shape, const PlateLook& look, uint64_t seed) {
    Rng rng(seed);
    Noise mottle(seed ^ 0x3107ull);
    Rgba base = look.base;
    float grad = look.gradient;
    switch (look.state) {
        // The negative gradient darkens the top and lightens the bottom: 0.45 becomes -0.27, or
        // factors from 0.865 to 1.135.
        case PlateState::Pressed: base = shade(base, 0.7f); grad = -grad * 0.6f; break;
        case PlateState::Disabled: base = shade(desaturate(base, 0.85f), 0.62f); grad *= 0.4f; break;
        case PlateState::Active: base = shade(mix(base, rgb(214, 150, 60), 0.22f), 1.18f); break;
        case PlateState::Normal: break;
    }
    float h = static_cast<float>(c.height());
    // A separate layer lets the fading at the end act on the plate without touching what the
    // canvas already holds.
    Canvas layer(c.width(), c.height());
    fill(layer, shape,
         [&](float x, float y) {
             float t = y / h;
             float k = 1.f + grad * (0.5f - t);
             float m = 0.88f + 0.24f * mottle.fbm(x / 14.f, y / 6.f, 4);
             float brushed = 0.97f + 0.06f * mottle.value(x / 40.f, y * 1.5f);
             return shade(base, k * m * brushed);
         },
         fullBox(layer));
    if (look.rust > 0.f)
        blotches(layer, seed, look.state == PlateState::Disabled ? rgb(70, 62, 56) : rgb(96, 46, 22), 22.f,
                 look.rust, 0.75f);
    if (look.grime > 0.f) grime(layer, seed ^ 0x6219ull, 18.f, look.grime * 0.5f);

    // Rim: light from the upper left, dark outline, optional engraved inner line.
    const float e = 0.75f;
    float lightSign = look.state == PlateState::Pressed ? -0.7f : 1.f;
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            Rgba& p = layer.ref(x, y);
            if (p.a <= 0.f) continue;
            float px = x + 0.5f, py = y + 0.5f;
            float d = shape(px, py);
            // Differences of the distance on either side of the pixel give the outward direction.
            // They can cancel in the middle of the shape, hence the test before dividing.
            float nx = shape(px + e, py) - shape(px - e, py);
            float ny = shape(px, py + e) - shape(px, py - e);
            float nl = std::hypot(nx, ny);
            if (nl > 0.f) {
                nx /= nl;
                ny /= nl;
            }
            float k = 1.f;
            if (d > -look.bevel) {
                // With y growing downward, an upper-left edge has negative nx and ny and so comes
                // out lit. Pressed flips the sign and lights the lower right.
                float lit = -(nx * 0.45f + ny * 0.9f) * lightSign;
                // Is 1 at the outline and 0 at bevel depth; with bevel 4 and d at -1 it is 0.75.
                float fall = 1.f - clamp01(-d / look.bevel);
                k *= 1.f + 0.55f * lit * fall;
            }
            if (d > -1.8f) k *= 0.38f;
            if (look.inset > 0.f) {
                // A dark line at depth inset with a light one 1.4 pixels further in reads as a
                // groove.
                float di = std::fabs(d + look.inset);
                if (di < 0.9f) k *= 0.55f;
                else if (std::fabs(d + look.inset + 1.4f) < 0.7f) k *= 1.25f;
            }
            p = shade(p, k);
            p.r = clamp01(p.r);
            p.g = clamp01(p.g);
            p.b = clamp01(p.b);
        }
    if (look.state == PlateState::Active) {
        // A warm lit seam marks the chosen one.
        for (int y = 0; y < layer.height(); ++y)
            for (int x = 0; x < layer.width(); ++x) {
                Rgba& p = layer.ref(x, y);
                if (p.a <= 0.f) continue;
                float d = shape(x + 0.5f, y + 0.5f);
                // The seam peaks 1.5 pixels inside the bevel, at depth 5.5 for a bevel of 4, and
                // falls to 0.37 of its strength 1.6 pixels to either side.
                float g = std::exp(-std::pow((d + look.bevel + 1.5f) / 1.6f, 2.f));
                float a = p.a;
                p = mix(p, rgb(255, 196, 92), 0.75f * g);
                p.a = a;
            }
    }
    // Paint rubbed off the rim shows bare metal where handling wears it most.
    Noise wear(seed ^ 0x3EA2ull);
    Rgba bare = look.state == PlateState::Disabled ? rgb(120, 118, 114) : rgb(196, 184, 166);
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            Rgba& p = layer.ref(x, y);
            if (p.a <= 0.f) continue;
            float d = shape(x + 0.5f, y + 0.5f);
            // Wear starts where the dark outline ends, at depth 1.8, and fades to nothing at 4.5,
            // which is why the division below uses 2.7.
            if (d < -4.5f || d > -1.8f) continue;
            float w = smooth(0.58f, 0.72f, wear.fbm(x / 9.f, y / 9.f, 3)) * (1.f - clamp01((-d - 1.8f) / 2.7f));
            float a = p.a;
            p = mix(p, bare, w * 0.55f);
            p.a = a;
        }
    // A negative count means one scratch per 3000 pixels plus one, so 300 x 60 gives 7.
    int count = look.scratchCount >= 0 ? look.scratchCount
                                       : static_cast<int>(c.width() * c.height() / 3000) + 1;
    Rgba scratch = look.state == PlateState::Disabled ? rgb(150, 150, 150, 0.12f) : rgb(230, 214, 190, 0.2f);
    scratches(layer, rng, count, std::min(24.f, c.width() * 0.3f), scratch);
    if (look.rivets && look.state != PlateState::Disabled) {
        float r = std::clamp(std::min(c.width(), c.height()) * 0.05f, 2.f, 4.5f);
        // One rivet at each end, at mid-height: clear of round corners and of
        // the caption in the middle.
        float in = look.rivetInset;
        // A rivet is dropped unless its centre lies more than r + 2 inside the outline, so it
        // cannot hang over the edge.
        for (Pt p : {Pt{in, h * 0.5f}, Pt{c.width() - in, h * 0.5f}})
            if (shape(p.x, p.y) < -r - 2.f) rivet(layer, p.x, p.y, r, shade(base, 1.25f));
    }
    if (look.chip > 0.f) chipEdges(layer, shape, seed, look.chip);
    if (look.state == PlateState::Disabled) layer.multiplyAlpha(0.92f);
    c.blit(layer, 0, 0);
}

}  // namespace art

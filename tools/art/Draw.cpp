/*
 * Turns geometry into anti-aliased pixels and then weathers them. The sd functions return a
 * distance in pixels, negative inside a shape; fill samples it at pixel centres, converts it to
 * coverage with cover, and blends through Canvas::over. The shape helpers add a bounding box that
 * limits how many pixels are tested. The surface effects work on what is already painted, so they
 * belong after the shapes. Where randomness is needed it comes from the seed or generator passed
 * in.
 */
#include "tools/art/Draw.h"

#include <cmath>

namespace art {

// Corner radius r is taken out of the half sizes, so the outline still ends at hw and hh: on the
// axis at px = cx + hw, qx equals r and the result is 0.
float sdRoundBox(float px, float py, float cx, float cy, float hw, float hh, float r) {
    float qx = std::fabs(px - cx) - hw + r;
    float qy = std::fabs(py - cy) - hh + r;
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

float sdCircle(float px, float py, float cx, float cy, float r) {
    return std::hypot(px - cx, py - cy) - r;
}

float sdEllipse(float px, float py, float cx, float cy, float rx, float ry) {
    float dx = (px - cx) / rx, dy = (py - cy) / ry;
    float k = std::sqrt(dx * dx + dy * dy);
    // An approximation scaled by the shorter radius, exact only for circles. With rx 10 and ry 5,
    // a point 12 to the right gives 0.2 * 5 = 1 instead of 2, so edges look softer at the long
    // ends. Neither radius may be zero.
    return (k - 1.f) * std::min(rx, ry);
}

float sdSegment(float px, float py, Pt a, Pt b) {
    float bx = b.x - a.x, by = b.y - a.y;
    float qx = px - a.x, qy = py - a.y;
    float len2 = bx * bx + by * by;
    // Clamping t keeps the nearest point between a and b, which gives lines round ends; equal ends
    // count as a single point.
    float t = len2 > 0.f ? clamp01((qx * bx + qy * by) / len2) : 0.f;
    return std::hypot(qx - bx * t, qy - by * t);
}

float sdPolygon(float px, float py, const std::vector<Pt>& v) {
    if (v.size() < 3) return 1e9f;
    float d = 1e30f;
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, sdSegment(px, py, v[j], v[i]));
        // Even-odd rule: each edge crossed to the right flips the flag. The strict comparison
        // counts a shared vertex once, and c1 != c2 means the two heights differ, so the division
        // is never by zero.
        bool c1 = v[i].y > py, c2 = v[j].y > py;
        if (c1 != c2) {
            float xc = v[j].x + (py - v[j].y) * (v[i].x - v[j].x) / (v[i].y - v[j].y);
            if (px < xc) inside = !inside;
        }
    }
    return inside ? -d : d;
}

Box fullBox(const Canvas& c) { return {0, 0, c.width(), c.height()}; }

static Box clampBox(const Canvas& c, Box b) {
    return {std::max(0, b.x0), std::max(0, b.y0), std::min(c.width(), b.x1),
            std::min(c.height(), b.y1)};
}

void fill(Canvas& c, const Sdf& sdf, Rgba colour, Box box) {
    // A box wholly off the canvas comes out empty or inverted, and the loops then run zero times.
    box = clampBox(c, box);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            float k = cover(sdf(x + 0.5f, y + 0.5f));
            if (k > 0.f) c.over(x, y, colour, k);
        }
}

void fill(Canvas& c, const Sdf& sdf, const Paint& paint, Box box) {
    box = clampBox(c, box);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            float k = cover(sdf(x + 0.5f, y + 0.5f));
            if (k > 0.f) c.over(x, y, paint(x + 0.5f, y + 0.5f), k);
        }
}

void fillCircle(Canvas& c, float cx, float cy, float r, Rgba colour) {
    // The margins leave room for the soft edge, and x1 and y1 are exclusive: cx 10 and r 3 give
    // columns 5 to 15. Truncation differs from rounding down only for negative bounds, which lie
    // off the canvas anyway.
    Box b{static_cast<int>(cx - r - 2), static_cast<int>(cy - r - 2), static_cast<int>(cx + r + 3),
          static_cast<int>(cy + r + 3)};
    fill(c, [=](float x, float y) { return sdCircle(x, y, cx, cy, r); }, colour, b);
}

void fillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba colour) {
    Box b{static_cast<int>(cx - rx - 2), static_cast<int>(cy - ry - 2),
          static_cast<int>(cx + rx + 3), static_cast<int>(cy + ry + 3)};
    fill(c, [=](float x, float y) { return sdEllipse(x, y, cx, cy, rx, ry); }, colour, b);
}

void fillPolygon(Canvas& c, const std::vector<Pt>& poly, Rgba colour) {
    if (poly.empty()) return;
    float x0 = poly[0].x, x1 = x0, y0 = poly[0].y, y1 = y0;
    for (const Pt& p : poly) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    Box b{static_cast<int>(x0) - 2, static_cast<int>(y0) - 2, static_cast<int>(x1) + 3,
          static_cast<int>(y1) + 3};
    fill(c, [&](float x, float y) { return sdPolygon(x, y, poly); }, colour, b);
}

void line(Canvas& c, Pt a, Pt b, float width, Rgba colour) {
    float hw = width * 0.5f;
    Box box{static_cast<int>(std::min(a.x, b.x) - hw - 2), static_cast<int>(std::min(a.y, b.y) - hw - 2),
            static_cast<int>(std::max(a.x, b.x) + hw + 3), static_cast<int>(std::max(a.y, b.y) + hw + 3)};
    fill(c, [=](float x, float y) { return sdSegment(x, y, a, b) - hw; }, colour, box);
}

void fillRect(Canvas& c, float x, float y, float w, float h, Rgba colour) {
    Box b{static_cast<int>(x) - 1, static_cast<int>(y) - 1, static_cast<int>(x + w) + 2,
          static_cast<int>(y + h) + 2};
    fill(c, [=](float px, float py) { return sdRoundBox(px, py, x + w / 2, y + h / 2, w / 2, h / 2, 0.f); },
         colour, b);
}

void grime(Canvas& c, uint64_t seed, float scale, float strength) {
    Noise n(seed);
    c.each([&](float x, float y, Rgba& p) {
        if (p.a <= 0.f) return;
        float v = n.fbm(x / scale, y / scale, 5);
        // Simplifies to 1 - strength * (1.2 - 1.6v): v = 0.75 leaves the colour alone, lower
        // values darken it and higher ones brighten it, up to 1.3 times.
        float k = 1.f - strength * (1.f - v * 1.6f) - strength * 0.2f;
        k = std::clamp(k, 0.f, 1.3f);
        p.r *= k;
        p.g *= k;
        p.b *= k;
    });
}

void blotches(Canvas& c, uint64_t seed, Rgba stain, float scale, float coverage, float strength) {
    Noise n(seed ^ 0xB10Cull);
    Noise fine(seed ^ 0xF17Eull);
    c.each([&](float x, float y, Rgba& p) {
        if (p.a <= 0.f) return;
        float v = n.fbm(x / scale, y / scale, 4) + (fine.value(x / 3.f, y / 3.f) - 0.5f) * 0.12f;
        // A larger coverage lowers the threshold: 0.4 starts the stain at 0.6 and reaches full
        // strength at 0.72.
        float t = smooth(1.f - coverage, 1.f - coverage + 0.12f, v) * strength;
        // Mix also blends alpha, so the saved value is put back and the stain cannot change the
        // shape.
        float a = p.a;
        p = mix(p, stain, t);
        p.a = a;
    });
}

void scratches(Canvas& c, Rng& rng, int count, float maxLen, Rgba colour) {
    for (int i = 0; i < count; ++i) {
        float x = rng.range(0.f, static_cast<float>(c.width()));
        float y = rng.range(0.f, static_cast<float>(c.height()));
        float ang = rng.range(-0.6f, 0.6f) + (rng.chance(0.3f) ? 1.57f : 0.f);
        float len = rng.range(maxLen * 0.3f, maxLen);
        Pt a{x, y}, b{x + std::cos(ang) * len, y + std::sin(ang) * len};
        Rgba col = withAlpha(colour, colour.a * rng.range(0.4f, 1.f));
        // Only marks what is already there: scratches never extend a shape.
        Box box{static_cast<int>(std::min(a.x, b.x)) - 2, static_cast<int>(std::min(a.y, b.y)) - 2,
                static_cast<int>(std::max(a.x, b.x)) + 3, static_cast<int>(std::max(a.y, b.y)) + 3};
        for (int py = std::max(0, box.y0); py < std::min(c.height(), box.y1); ++py)
            for (int px = std::max(0, box.x0); px < std::min(c.width(), box.x1); ++px) {
                Rgba& d = c.ref(px, py);
                if (d.a < 0.9f) continue;
                float k = cover(sdSegment(px + 0.5f, py + 0.5f, a, b) - 0.35f);
                if (k <= 0.f) continue;
                float da = d.a;
                d = mix(d, col, k * col.a);
                d.a = da;
            }
    }
}

void rivet(Canvas& c, float cx, float cy, float r, Rgba metal) {
    // The shadow sits lower right and goes first, so the disc hides all but a crescent of it.
    fillCircle(c, cx + r * 0.25f, cy + r * 0.35f, r * 1.05f, rgb(0, 0, 0, 0.55f));
    Box b{static_cast<int>(cx - r - 2), static_cast<int>(cy - r - 2), static_cast<int>(cx + r + 3),
          static_cast<int>(cy + r + 3)};
    fill(
        c, [=](float x, float y) { return sdCircle(x, y, cx, cy, r); },
        [=](float x, float y) {
            float lx = (x - cx) / r, ly = (y - cy) / r;
            float lit = clamp01(0.65f - 0.55f * (lx + ly));
            return mix(shade(metal, 0.45f), mix(metal, rgb(235, 225, 205), 0.35f), lit);
        },
        b);
}

void grain(Canvas& c, uint64_t seed, float amount) {
    Rng rng(seed ^ 0x6A41Dull);
    c.each([&](float, float, Rgba& p) {
        // One random value shifts the three channels together, so the noise is grey rather than
        // coloured.
        float v = (rng.uniform() - 0.5f) * amount;
        p.r = clamp01(p.r + v);
        p.g = clamp01(p.g + v);
        p.b = clamp01(p.b + v);
    });
}

void vignette(Canvas& c, float strength, float power) {
    float cx = c.width() * 0.5f, cy = c.height() * 0.5f;
    c.each([&](float x, float y, Rgba& p) {
        float dx = (x - cx) / cx, dy = (y - cy) / cy;
        // Dividing by the square root of 2 makes d equal 1 in the corners; strength 0.35 and power
        // 2 leave 0.65 there and 0.825 at mid-edge.
        float d = std::pow(std::sqrt(dx * dx + dy * dy) / 1.4142f, power);
        float k = 1.f - strength * d;
        p.r *= k;
        p.g *= k;
        p.b *= k;
    });
}

void chipEdges(Canvas& c, const Sdf& sdf, uint64_t seed, float depth) {
    Noise n(seed ^ 0xC41Bull);
    c.each([&](float x, float y, Rgba& p) {
        if (p.a <= 0.f) return;
        float d = sdf(x, y);
        if (d < -depth - 1.f) return;
        // Low-frequency bites: a few real chips rather than a dotted rim.
        float v = n.fbm(x / 11.f, y / 11.f, 3);
        float bite = smooth(0.6f, 0.78f, v) * depth * 1.4f;
        // Adding the bite moves the edge inward: with depth 1.5 a full bite is 2.1, so a pixel 2
        // inside the rim gets cover(0.1) = 0.4 of its alpha.
        float k = cover(d + std::max(bite, 0.f));
        p.a *= k;
    });
}

void outerGlow(Canvas& c, Rgba colour, int radius, float strength) {
    int w = c.width(), h = c.height();
    std::vector<float> a(static_cast<size_t>(w) * h), tmp(a.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a[static_cast<size_t>(y) * w + x] = c.get(x, y).a;
    for (int pass = 0; pass < 2; ++pass) {  // two box passes ≈ a soft blur
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                // Counts only samples inside the canvas, so the average does not fade at the
                // borders.
                int n = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int xx = x + k;
                    if (xx < 0 || xx >= w) continue;
                    s += a[static_cast<size_t>(y) * w + xx];
                    ++n;
                }
                tmp[static_cast<size_t>(y) * w + x] = s / std::max(n, 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                int n = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int yy = y + k;
                    if (yy < 0 || yy >= h) continue;
                    s += tmp[static_cast<size_t>(yy) * w + x];
                    ++n;
                }
                a[static_cast<size_t>(y) * w + x] = s / std::max(n, 1);
            }
    }
    Canvas glow(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            glow.set(x, y, withAlpha(colour, clamp01(a[static_cast<size_t>(y) * w + x] * strength)));
    // The original goes over its own glow, which therefore shows only where the drawing is not
    // opaque.
    glow.blit(c, 0, 0);
    c = glow;
}

}  // namespace art

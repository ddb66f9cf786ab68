/*
 * Paints landscape and surface elements onto a canvas in pixel coordinates, with y growing
 * downward. Calls work on what is already there, so a scene is built from back to front: sky, wall
 * and treadPlate replace the pixels they visit and belong first, while fog, glow and tint alter
 * the colours drawn before them. Functions that take a seed, apart from deadTree, combine it with
 * constants of their own, so one scene seed gives different patterns to different elements.
 */
#include "tools/art/Scenery.h"

#include <cmath>

namespace art::scenery {

namespace {
constexpr float kPi = 3.14159265f;

// Fills every column below a height profile, with an anti-aliased top edge.
template <class TopFn, class PaintFn>
void silhouette(Canvas& c, float bottomY, TopFn top, PaintFn paint) {
    for (int x = 0; x < c.width(); ++x) {
        // The profile is asked once per column, at the pixel centre.
        float t = top(x + 0.5f);
        int y0 = std::max(0, static_cast<int>(std::floor(t)));
        int y1 = std::min(c.height(), static_cast<int>(std::ceil(bottomY)));
        for (int y = y0; y < y1; ++y) {
            // Coverage is the part of the pixel below the profile: with t at 10.3, row 10 gets 0.7
            // and the rows under it get 1.
            float cov = clamp01(y + 1.f - t);
            c.over(x, y, paint(x + 0.5f, y + 0.5f), cov);
        }
    }
}
}  // namespace

void sky(Canvas& c, Rgba top, Rgba horizon, float horizonY, uint64_t seed, float clouds) {
    Noise n(seed ^ 0x5C1ull);
    Noise d(seed ^ 0xD21ull);
    c.each([&](float x, float y, Rgba& p) {
        // Below horizonY this stays at 1, so the horizon colour fills the rest. The max avoids
        // dividing by zero for a horizon at the top edge.
        float t = clamp01(y / std::max(horizonY, 1.f));
        // The power holds the top colour longer: halfway down, only 0.33 of the horizon colour is
        // mixed in.
        Rgba col = mix(top, horizon, std::pow(t, 1.6f));
        if (clouds > 0.f) {
            // Shifts the cloud pattern sideways by up to two noise cells, which breaks up its
            // regular look. Cells of 70 by 18 pixels keep the clouds long and flat.
            float warp = d.fbm(x / 90.f, y / 40.f, 3) * 2.f;
            float v = n.fbm(x / 70.f + warp, y / 18.f, 5);
            float band = smooth(0.45f, 0.8f, v) * clouds;
            Rgba cloud = mix(shade(top, 0.55f), shade(horizon, 1.15f), t * 0.8f + 0.2f * v);
            col = mix(col, cloud, band * 0.8f);
        }
        p = withAlpha(col, 1.f);
    });
}

void stars(Canvas& c, float toY, uint64_t seed, int count) {
    Rng rng(seed ^ 0x57A2ull);
    for (int i = 0; i < count; ++i) {
        float x = rng.range(0.f, static_cast<float>(c.width()));
        float y = rng.range(0.f, toY);
        // Stars fade toward toY: at three quarters of the way down, a quarter of the brightness is
        // left. Each star takes three draws, so raising count leaves the earlier stars in place.
        float b = rng.range(0.25f, 0.8f) * (1.f - y / toY);
        c.over(static_cast<int>(x), static_cast<int>(y), rgb(220, 215, 200), b);
    }
}

void celestial(Canvas& c, float x, float y, float r, Rgba colour, float glowAmount) {
    // The halo goes down first so that the disc covers its centre.
    glow(c, x, y, r * 4.f, r * 4.f, colour, glowAmount * 0.5f);
    Noise n(static_cast<uint64_t>(x * 131 + y * 7));
    // Leaves a few pixels around the disc so that its soft edge is not clipped.
    Box b{static_cast<int>(x - r - 2), static_cast<int>(y - r - 2), static_cast<int>(x + r + 3),
          static_cast<int>(y + r + 3)};
    fill(c, [=](float px, float py) { return sdCircle(px, py, x, y, r); },
         [&](float px, float py) { return shade(colour, 0.85f + 0.25f * n.fbm(px / (r * 0.4f), py / (r * 0.4f))); },
         b);
}

void hills(Canvas& c, float baseY, float amp, float period, Rgba colour, uint64_t seed) {
    Noise n(seed ^ 0x4111ull);
    Noise g(seed ^ 0x4112ull);
    // Holding the second noise coordinate at 0.5 turns the noise into a one-dimensional profile.
    // The crest stays between baseY - amp and baseY.
    silhouette(c, static_cast<float>(c.height()),
               [&](float x) { return baseY - amp * n.fbm(x / period, 0.5f, 4); },
               [&](float x, float y) { return shade(colour, 0.9f + 0.2f * g.fbm(x / 30.f, y / 30.f)); });
}

void skyline(Canvas& c, float baseY, float minH, float maxH, float minW, float maxW, Rgba colour,
             uint64_t seed, float windows, bool antennas) {
    Rng rng(seed ^ 0x5111ull);
    Noise n(seed ^ 0x5112ull);
    // A building covers x0 up to but not including x1, so two that touch never claim the same
    // column.
    struct B {
        float x0, x1, top;
        bool broken;
    };
    std::vector<B> bs;
    // Starts up to maxW left of the canvas, so the first building can be cut by the edge. Widths
    // must be above zero for x to reach the right side.
    for (float x = -rng.range(0.f, maxW); x < c.width();) {
        float w = rng.range(minW, maxW);
        float h = rng.range(minH, maxH);
        if (rng.chance(0.15f)) h *= 0.45f;  // gaps where towers fell
        bs.push_back({x, x + w, baseY - h, rng.chance(0.55f)});
        x += w + (rng.chance(0.2f) ? rng.range(1.f, maxW * 0.4f) : 0.f);
    }
    // Gives the roof height at a column. It serves both the silhouette and the window test below,
    // so windows follow the collapsed roof lines as well.
    auto topAt = [&](float x) {
        // Means no building here: the silhouette then starts far below the canvas and paints
        // nothing, and the value still fits an int.
        float t = 1e9f;
        for (const B& b : bs)
            if (x >= b.x0 && x < b.x1) {
                float top = b.top;
                if (b.broken) {  // a jagged, collapsed roof line
                    // The roof sinks toward the right, with noise on top. The offset is never
                    // negative and stays within 0.54 of the width, or 10.8 pixels for a building
                    // 20 wide.
                    float u = (x - b.x0) / (b.x1 - b.x0);
                    top += (n.value(x / 2.5f, b.top) * 0.6f + u * 0.6f) * (b.x1 - b.x0) * 0.45f;
                }
                t = std::min(t, top);
            }
        return t;
    };
    // Reaches one pixel below baseY so that no gap shows above the ground.
    silhouette(c, baseY + 1.f, topAt, [&](float x, float y) {
        return shade(colour, 0.92f + 0.16f * n.fbm(x / 12.f, y / 12.f));
    });
    for (const B& b : bs) {
        // With antennas off, no number is drawn here, so the switch also changes which windows are
        // lit.
        if (antennas && rng.chance(0.18f)) {
            float ax = rng.range(b.x0 + 2.f, b.x1 - 2.f);
            line(c, {ax, b.top + 1.f}, {ax, b.top - rng.range(6.f, 18.f)}, 1.f, colour);
        }
        if (windows <= 0.f) continue;
        // A ninth of the width gives four columns: a building 36 wide has windows 4 wide at
        // offsets 4, 12, 20 and 28.
        float ww = std::max(1.f, (b.x1 - b.x0) / 9.f), wh = ww * 1.3f;
        for (float y = b.top + 4.f + wh; y < baseY - wh; y += wh * 2.2f)
            for (float x = b.x0 + ww; x < b.x1 - ww * 1.5f; x += ww * 2.f) {
                // Skips windows that would hang in the air above a broken roof. The random draw
                // happens only for windows that pass the roof test.
                if (topAt(x) > y - 2.f || !rng.chance(windows)) continue;
                Rgba lit = mix(rgb(230, 150, 60), rgb(250, 210, 120), rng.uniform());
                fillRect(c, x, y, ww, wh, withAlpha(lit, rng.range(0.35f, 0.9f)));
            }
    }
}

// Grows the tree with an explicit stack instead of recursion: each branch is drawn when popped and
// then pushes two or three shorter, thinner ones starting at its tip. Branches exist at depths 0
// to 4, so a tree has at most 1 + 3 + 9 + 27 + 81 = 121 segments.
void deadTree(Canvas& c, float x, float baseY, float height, float width, Rgba colour, uint64_t seed) {
    Rng rng(seed);
    struct Br {
        Pt a;
        float ang, len, w;
        int depth;
    };
    // Minus a quarter turn points up because y grows downward; the trunk leans by up to 0.1
    // radians, about 6 degrees.
    std::vector<Br> stack = {{{x, baseY}, -kPi / 2.f + rng.range(-0.1f, 0.1f), height * 0.45f, width, 0}};
    while (!stack.empty()) {
        Br b = stack.back();
        stack.pop_back();
        Pt e{b.a.x + std::cos(b.ang) * b.len, b.a.y + std::sin(b.ang) * b.len};
        // The lower limit on the width keeps thin twigs visible.
        line(c, b.a, e, std::max(b.w, 0.8f), colour);
        if (b.depth >= 4 || b.len < 3.f) continue;
        int kids = 2 + (rng.chance(0.3f) ? 1 : 0);
        // Items in a braced list are evaluated left to right, so the angle is always drawn before
        // the length; swapping them would change the trees.
        for (int k = 0; k < kids; ++k)
            stack.push_back({e, b.ang + rng.range(-0.75f, 0.75f), b.len * rng.range(0.55f, 0.78f), b.w * 0.62f,
                             b.depth + 1});
    }
}

void forest(Canvas& c, float baseY, float height, float spacing, Rgba colour, uint64_t seed, bool dead) {
    Rng rng(seed ^ 0xF0Aull);
    if (dead) {
        for (float x = rng.range(0.f, spacing); x < c.width(); x += spacing * rng.range(0.6f, 1.5f))
            deadTree(c, x, baseY + 1.f, height * rng.range(0.6f, 1.2f), std::max(1.f, height * 0.05f), colour,
                     rng.next());
        return;
    }
    // Pines: overlapping ragged triangles.
    for (float x = rng.range(0.f, spacing); x < c.width() + spacing; x += spacing * rng.range(0.5f, 1.1f)) {
        float h = height * rng.range(0.6f, 1.2f), w = h * rng.range(0.28f, 0.4f);
        Rgba col = shade(colour, rng.range(0.8f, 1.15f));
        for (int tier = 0; tier < 3; ++tier) {
            // For h of 100 the tiers span 25 to 70, 55 to 100 and 85 to 130 above baseY, so each
            // overlaps the next and the tree stands 1.3 times h tall.
            float ty = baseY - h * (0.35f + 0.3f * tier);
            float tw = w * (1.f - 0.25f * tier);
            fillPolygon(c, {{x, ty - h * 0.35f}, {x + tw * 0.5f, ty + h * 0.1f}, {x - tw * 0.5f, ty + h * 0.1f}}, col);
        }
        // The trunk reaches up into the lowest tier and one pixel below baseY, so it shows no gap
        // at either end.
        fillRect(c, x - 1.f, baseY - h * 0.3f, 2.f, h * 0.3f + 1.f, col);
    }
}

void ground(Canvas& c, float fromY, Rgba colour, uint64_t seed, float rubble) {
    Noise n(seed ^ 0x6A0ull);
    Noise r(seed ^ 0x6A1ull);
    float h = static_cast<float>(c.height());
    for (int y = std::max(0, static_cast<int>(fromY)); y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // Measured from fromY itself, even when that lies above the canvas, so the perspective
            // does not shift when the first rows are cut off.
            float t = (y - fromY) / std::max(h - fromY, 1.f);
            // Perspective: the texture grows toward the viewer.
            float sx = x / (8.f + 30.f * t), sy = (y - fromY) / (2.f + 14.f * t);
            float v = n.fbm(sx, sy, 5);
            float k = 0.7f + 0.5f * v;
            // The threshold falls as rubble rises: 0.4 darkens noise above 0.86, and 1 darkens
            // noise above 0.65.
            if (rubble > 0.f && r.value(sx * 2.f, sy * 2.f) > 1.f - rubble * 0.35f) k *= 0.55f;
            Rgba col = shade(colour, k * (0.75f + 0.4f * t));
            c.over(x, y, col, 1.f);
        }
}

void water(Canvas& c, float fromY, float toY, Rgba colour, Rgba reflect, uint64_t seed) {
    Noise n(seed ^ 0x3A7ull);
    for (int y = std::max(0, static_cast<int>(fromY)); y < std::min(c.height(), static_cast<int>(toY)); ++y)
        for (int x = 0; x < c.width(); ++x) {
            float t = (y - fromY) / std::max(toY - fromY, 1.f);
            // Noise cells 24 wide and 1.6 high stretch the ripples into thin horizontal lines.
            float ripple = n.fbm(x / 24.f, y / 1.6f, 3);
            // The far edge keeps 0.6 of the reflected colour, and the near edge shows almost only
            // the water's own.
            Rgba col = mix(reflect, colour, 0.4f + 0.6f * t);
            col = shade(col, 0.75f + 0.45f * ripple);
            c.over(x, y, col, 1.f);
        }
}

void road(Canvas& c, float horizonY, float vanishX, float bottomHalfWidth, Rgba colour) {
    float h = static_cast<float>(c.height());
    float cx = c.width() * 0.5f;
    // The road is 2 pixels wide at the horizon. Its foot is centred on the canvas even when
    // vanishX is not, and lies one pixel below the bottom so that the end edge stays out of sight.
    std::vector<Pt> poly = {{vanishX - 1.f, horizonY}, {vanishX + 1.f, horizonY},
                            {cx + bottomHalfWidth, h + 1.f}, {cx - bottomHalfWidth, h + 1.f}};
    Noise n(static_cast<uint64_t>(horizonY * 97.f + vanishX));
    fill(c, [&](float x, float y) { return sdPolygon(x, y, poly); },
         [&](float x, float y) { return shade(colour, 0.8f + 0.3f * n.fbm(x / 6.f, y / 3.f)); },
         fullBox(c));
    // Dashed centre line, fading into the distance.
    for (float t = 0.05f; t < 1.f; t += 0.12f) {
        float t2 = t + 0.05f;
        auto at = [&](float u) {
            // Squaring crowds the dashes toward the horizon: the first covers 0.0025 to 0.01 of
            // the drop, the last about 0.79 to 0.88.
            float uu = u * u;
            return Pt{vanishX + (cx - vanishX) * uu, horizonY + (h - horizonY) * uu};
        };
        line(c, at(t), at(t2), 0.6f + 2.5f * t, rgb(170, 150, 90, 0.55f * t));
    }
}

void smoke(Canvas& c, float x, float baseY, float height, uint64_t seed, Rgba colour) {
    Noise n(seed ^ 0x5E0ull);
    float top = baseY - height;
    // Starts 0.3 of the height above the nominal top, which is where the 1.3 - t factor below
    // reaches zero and the plume has faded out.
    for (int y = std::max(0, static_cast<int>(top - height * 0.3f)); y < std::min(c.height(), static_cast<int>(baseY)); ++y)
        for (int px = 0; px < c.width(); ++px) {
            float t = (baseY - y) / height;  // 0 at the source, 1 at the top
            // The plume bends to the right with the square of the height, by 0.6 of the height at
            // the top. The sideways wobble grows from nothing at the source to 10 pixels there.
            float cx = x + t * t * height * 0.6f + (n.value(y / 20.f, 3.f) - 0.5f) * 20.f * t;
            float width = 3.f + t * height * 0.35f;
            float d = std::fabs(px - cx) / width;
            // Alpha is already zero beyond 1; leaving early saves the noise work.
            if (d > 1.5f) continue;
            float v = n.fbm(px / 14.f, y / 14.f + t * 2.f, 4);
            float a = clamp01(1.f - d) * clamp01(1.3f - t) * (0.3f + 0.7f * v) * 0.85f;
            c.over(px, y, colour, a);
        }
}

void fog(Canvas& c, float y, float thickness, Rgba colour, float alpha, uint64_t seed) {
    Noise n(seed ^ 0xF06ull);
    c.each([&](float px, float py, Rgba& p) {
        // thickness must not be zero. At that distance from y the fog has fallen to 0.37 of its
        // strength.
        float d = (py - y) / thickness;
        float a = std::exp(-d * d) * alpha * (0.6f + 0.8f * n.fbm(px / 60.f, py / 12.f, 3));
        Rgba o = p;
        // Gives the fog the pixel's own alpha, so transparent areas do not turn solid. The clamp
        // is needed because the noise factor can reach 1.4.
        p = mix(o, withAlpha(colour, o.a), clamp01(a));
    });
}

void embers(Canvas& c, int count, uint64_t seed, Rgba colour, float fromY, float toY) {
    Rng rng(seed ^ 0xE3Bull);
    for (int i = 0; i < count; ++i) {
        float x = rng.range(0.f, static_cast<float>(c.width()));
        float y = rng.range(fromY, toY);
        float r = rng.range(0.4f, 1.3f);
        glow(c, x, y, r * 3.f, r * 3.f, colour, 0.35f);
        // The core is drawn over its own glow, in a paler colour, so the middle looks hottest.
        fillCircle(c, x, y, r * 0.6f, mix(colour, rgb(255, 240, 200), 0.5f));
    }
}

void rain(Canvas& c, int count, uint64_t seed, float alpha) {
    Rng rng(seed ^ 0x4A1Dull);
    for (int i = 0; i < count; ++i) {
        float x = rng.range(0.f, static_cast<float>(c.width()));
        float y = rng.range(0.f, static_cast<float>(c.height()));
        float len = rng.range(5.f, 12.f);
        // Drops slant down and to the left by a quarter of their length, about 14 degrees from
        // upright.
        line(c, {x, y}, {x - len * 0.25f, y + len}, 0.6f, rgb(180, 185, 190, alpha * rng.range(0.3f, 1.f)));
    }
}

// Derives the body from height, measured up from footY: hips at 0.47, neck at 0.82 and the top of
// the head at about 0.98. x is the middle of the body. A stride of 0 gives a standing pose, and
// larger values spread the legs and arms apart.
void figure(Canvas& c, float x, float footY, float height, Rgba colour, float stride) {
    float h = height;
    float headR = h * 0.075f;
    float hipY = footY - h * 0.47f, neckY = footY - h * 0.82f;
    fillCircle(c, x, neckY - headR * 1.1f, headR, colour);
    fillPolygon(c, {{x - h * 0.09f, neckY}, {x + h * 0.09f, neckY}, {x + h * 0.07f, hipY}, {x - h * 0.07f, hipY}},
                colour);
    float lw = std::max(1.f, h * 0.06f);
    line(c, {x - h * 0.03f, hipY}, {x - h * 0.03f - stride * h * 0.18f, footY}, lw, colour);
    line(c, {x + h * 0.03f, hipY}, {x + h * 0.03f + stride * h * 0.15f, footY}, lw, colour);
    line(c, {x - h * 0.08f, neckY + h * 0.04f}, {x - h * 0.1f - stride * h * 0.1f, hipY + h * 0.05f}, lw * 0.8f, colour);
    line(c, {x + h * 0.08f, neckY + h * 0.04f}, {x + h * 0.12f + stride * h * 0.1f, hipY}, lw * 0.8f, colour);
    // A pack on the back: every survivor carries one.
    fillPolygon(c, {{x - h * 0.1f, neckY + h * 0.03f}, {x - h * 0.19f, neckY + h * 0.06f},
                    {x - h * 0.18f, hipY - h * 0.04f}, {x - h * 0.08f, hipY - h * 0.06f}},
                colour);
}

void tower(Canvas& c, float x, float baseY, float height, float width, Rgba colour, bool light) {
    fillPolygon(c, {{x - width * 0.5f, baseY}, {x + width * 0.5f, baseY}, {x + width * 0.15f, baseY - height},
                    {x - width * 0.15f, baseY - height}},
                colour);
    for (float t = 0.15f; t < 1.f; t += 0.17f) {
        float y = baseY - height * t;
        // Follows the same taper as the outline, from 0.5 of the width at the base to 0.15 at the
        // top, so the braces fit the tower at each level.
        float hw = width * (0.5f - 0.35f * t);
        line(c, {x - hw, y}, {x + hw, y - height * 0.08f}, 0.8f, shade(colour, 1.6f));
    }
    // The mast adds 0.15 of the height on top, so the whole tower is taller than the height passed
    // in. The lamp sits at its tip.
    line(c, {x, baseY - height}, {x, baseY - height * 1.15f}, 1.f, colour);
    if (light) {
        glow(c, x, baseY - height * 1.15f, 6.f, 6.f, rgb(255, 40, 20), 0.8f);
        fillCircle(c, x, baseY - height * 1.15f, 1.3f, rgb(255, 90, 60));
    }
}

void chimney(Canvas& c, float x, float baseY, float height, float width, Rgba colour) {
    fillPolygon(c, {{x - width * 0.5f, baseY}, {x + width * 0.5f, baseY}, {x + width * 0.35f, baseY - height},
                    {x - width * 0.35f, baseY - height}},
                colour);
    // The rim is 0.84 of the width against 0.7 for the shaft at that height, so it juts out on
    // both sides.
    fillRect(c, x - width * 0.42f, baseY - height - 2.f, width * 0.84f, 3.f, shade(colour, 1.3f));
}

void coolingTower(Canvas& c, float x, float baseY, float height, float width, Rgba colour) {
    std::vector<Pt> poly;
    const int n = 16;
    // Goes up the right side, and the second loop comes down the left, so the points form one
    // closed outline that does not cross itself.
    for (int i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / n;
        // The half width shrinks from 0.5 of the width at the base to 0.28 about 0.59 of the way
        // up, then widens to 0.4 at the top.
        float hw = width * (0.5f - 0.22f * std::sin(t * kPi * 0.85f));
        poly.push_back({x + hw, baseY - t * height});
    }
    for (int i = n; i >= 0; --i) {
        float t = static_cast<float>(i) / n;
        float hw = width * (0.5f - 0.22f * std::sin(t * kPi * 0.85f));
        poly.push_back({x - hw, baseY - t * height});
    }
    fillPolygon(c, poly, colour);
}

void cross(Canvas& c, float x, float baseY, float height, Rgba colour) {
    float w = std::max(1.5f, height * 0.09f);
    line(c, {x, baseY}, {x, baseY - height}, w, colour);
    line(c, {x - height * 0.3f, baseY - height * 0.7f}, {x + height * 0.3f, baseY - height * 0.7f}, w, colour);
}

void crane(Canvas& c, float x, float baseY, float height, Rgba colour) {
    line(c, {x, baseY}, {x, baseY - height}, 2.f, colour);
    // The arm is uneven: 0.25 of the height behind the mast and 0.7 in front, where the cable and
    // load hang.
    line(c, {x - height * 0.25f, baseY - height}, {x + height * 0.7f, baseY - height}, 1.6f, colour);
    line(c, {x, baseY - height * 1.1f}, {x + height * 0.6f, baseY - height}, 0.8f, colour);
    line(c, {x + height * 0.55f, baseY - height}, {x + height * 0.55f, baseY - height * 0.6f}, 0.6f, colour);
    fillRect(c, x + height * 0.5f, baseY - height * 0.6f, height * 0.1f, height * 0.06f, colour);
    for (float t = 0.1f; t < 1.f; t += 0.12f)
        line(c, {x - 2.f, baseY - height * t}, {x + 2.f, baseY - height * (t + 0.06f)}, 0.6f, colour);
}

void tents(Canvas& c, float baseY, float size, int count, Rgba colour, uint64_t seed) {
    Rng rng(seed ^ 0x7E47ull);
    for (int i = 0; i < count; ++i) {
        // Keeps tent centres one size away from the sides. Tents are not sorted by depth, so later
        // ones cover earlier ones.
        float x = rng.range(size, c.width() - size);
        float s = size * rng.range(0.7f, 1.2f);
        float y = baseY + rng.range(-2.f, 6.f);
        fillPolygon(c, {{x - s, y}, {x + s, y}, {x + s * 0.1f, y - s * 0.9f}}, shade(colour, rng.range(0.8f, 1.2f)));
        fillPolygon(c, {{x - s * 0.15f, y}, {x + s * 0.25f, y}, {x + s * 0.05f, y - s * 0.5f}}, rgb(10, 8, 6));
    }
}

void bridge(Canvas& target, float y, float height, Rgba colour, uint64_t seed) {
    Rng rng(seed ^ 0xB21Dull);
    // The collapsed part is made by erasing alpha, which on the target itself would cut a hole in
    // the scenery behind the bridge.
    Canvas c(target.width(), target.height());
    fillRect(c, 0.f, y, static_cast<float>(c.width()), height * 0.12f, colour);
    float span = c.width() / 4.f;
    // Four spans need five piers; the outer two are centred on the canvas edges and show only half
    // their width.
    for (int i = 0; i <= 4; ++i) {
        float x = i * span;
        fillRect(c, x - 3.f, y, 6.f, height, colour);
    }
    for (int i = 0; i < 4; ++i) {
        float x0 = i * span, x1 = x0 + span;
        for (float t = 0.f; t < 1.f; t += 0.02f) {
            // The infill under the deck is deepest at the piers and vanishes at mid-span, which
            // leaves an arch. Each strip is slightly wider than the step, 0.021 against 0.02 of
            // the span, so no gaps appear.
            float a = std::sin(t * kPi);
            float px = x0 + (x1 - x0) * t;
            fillRect(c, px, y + height * 0.12f, span * 0.021f, height * 0.25f * (1.f - a), colour);
        }
    }
    // One span has collapsed.
    int broken = rng.below(4);
    float bx = broken * span + span * 0.3f;
    // Deck and arch together reach down 0.37 of the height, so clearing 0.4 removes both. The gap
    // runs from 0.3 to 0.65 of the span and leaves the piers standing.
    for (int yy = static_cast<int>(y) - 1; yy < static_cast<int>(y + height * 0.4f); ++yy)
        for (int xx = static_cast<int>(bx); xx < static_cast<int>(bx + span * 0.35f); ++xx)
            if (c.inside(xx, yy)) c.ref(xx, yy).a = 0.f;
    target.blit(c, 0, 0);
}

void pylons(Canvas& c, float baseY, float height, Rgba colour, uint64_t seed) {
    Rng rng(seed ^ 0x9170ull);
    std::vector<Pt> tops;
    // Pylons may stand up to 40 pixels past the right edge, so a wire can run off the canvas.
    for (float x = rng.range(10.f, 40.f); x < c.width() + 40.f; x += rng.range(70.f, 110.f)) {
        float h = height * rng.range(0.8f, 1.1f);
        fillPolygon(c, {{x - h * 0.12f, baseY}, {x + h * 0.12f, baseY}, {x + 1.f, baseY - h}, {x - 1.f, baseY - h}},
                    colour);
        line(c, {x - h * 0.2f, baseY - h * 0.85f}, {x + h * 0.2f, baseY - h * 0.85f}, 1.f, colour);
        // Wires hang from the crossarm at 0.85 of the height, not from the tip.
        tops.push_back({x, baseY - h * 0.85f});
    }
    for (size_t i = 1; i < tops.size(); ++i) {
        Pt a = tops[i - 1], b = tops[i];
        for (float t = 0.f; t < 1.f; t += 0.05f) {
            // The sag is zero at both pylons and 8 pixels in the middle. Each piece ends where the
            // next begins, so the wire looks continuous.
            float sag = std::sin(t * kPi) * 8.f;
            Pt p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t + sag};
            float t2 = t + 0.05f;
            float sag2 = std::sin(t2 * kPi) * 8.f;
            Pt q{a.x + (b.x - a.x) * t2, a.y + (b.y - a.y) * t2 + sag2};
            line(c, p, q, 0.5f, withAlpha(colour, 0.8f));
        }
    }
}

void fence(Canvas& c, float baseY, float height, Rgba colour, uint64_t seed) {
    Rng rng(seed ^ 0xFE4Cull);
    for (float x = rng.range(0.f, 10.f); x < c.width(); x += rng.range(10.f, 16.f)) {
        float lean = rng.range(-2.f, 2.f);
        line(c, {x, baseY}, {x + lean, baseY - height * rng.range(0.7f, 1.f)}, 1.4f, colour);
    }
    // Posts are at least 0.7 of the height tall, so both wires stay at or below that level along
    // the whole fence.
    line(c, {0.f, baseY - height * 0.7f}, {static_cast<float>(c.width()), baseY - height * 0.62f}, 0.7f, colour);
    line(c, {0.f, baseY - height * 0.35f}, {static_cast<float>(c.width()), baseY - height * 0.4f}, 0.7f, colour);
}

// Here x is the left end of the body, not its middle. Heights scale with the width: a car 40 wide
// has h of 12, its roof 15 above baseY, and wheels that end just above baseY.
void car(Canvas& c, float x, float baseY, float width, Rgba colour, bool wrecked) {
    float h = width * 0.3f;
    fillPolygon(c, {{x, baseY - h * 0.3f}, {x + width, baseY - h * 0.3f}, {x + width, baseY - h * 0.75f},
                    {x + width * 0.75f, baseY - h * 0.8f}, {x + width * 0.62f, baseY - h * 1.25f},
                    {x + width * 0.3f, baseY - h * 1.25f}, {x + width * 0.18f, baseY - h * 0.8f},
                    {x, baseY - h * 0.7f}},
                colour);
    fillCircle(c, x + width * 0.22f, baseY - h * 0.3f, h * 0.28f, shade(colour, 0.5f));
    fillCircle(c, x + width * 0.78f, baseY - h * 0.3f, h * 0.28f, shade(colour, 0.5f));
    if (wrecked) {
        fillPolygon(c, {{x + width * 0.34f, baseY - h * 1.15f}, {x + width * 0.58f, baseY - h * 1.15f},
                        {x + width * 0.66f, baseY - h * 0.85f}, {x + width * 0.3f, baseY - h * 0.85f}},
                    rgb(12, 10, 9));
    }
}

// Adds light in an ellipse that fades smoothly outward; rx and ry must not be zero. Two radii are
// enough, since the falloff there is exp(-5.6), about 0.0037.
void glow(Canvas& c, float x, float y, float rx, float ry, Rgba colour, float strength) {
    int x0 = std::max(0, static_cast<int>(x - rx * 2.f)), x1 = std::min(c.width(), static_cast<int>(x + rx * 2.f) + 1);
    int y0 = std::max(0, static_cast<int>(y - ry * 2.f)), y1 = std::min(c.height(), static_cast<int>(y + ry * 2.f) + 1);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            float dx = (px + 0.5f - x) / rx, dy = (py + 0.5f - y) / ry;
            float a = std::exp(-(dx * dx + dy * dy) * 1.4f) * strength;
            if (a < 0.003f) continue;
            Rgba& d = c.ref(px, py);
            // Additive light, so glows brighten what lies under them.
            d.r = clamp01(d.r + colour.r * a);
            d.g = clamp01(d.g + colour.g * a);
            d.b = clamp01(d.b + colour.b * a);
            // Raises alpha to at least the strength of the light, so a glow also shows on
            // transparent pixels.
            d.a = std::max(d.a, clamp01(a));
        }
}

void wall(Canvas& c, Rgba colour, uint64_t seed) {
    Noise n(seed ^ 0x3A11ull);
    Noise crack(seed ^ 0x3A12ull);
    Noise streak(seed ^ 0x3A13ull);
    float h = static_cast<float>(c.height());
    c.each([&](float x, float y, Rgba& p) {
        float v = n.fbm(x / 40.f, y / 40.f, 6);
        float k = 0.65f + 0.55f * v;
        // Concrete panels with seams.
        float seamX = std::fmod(x, 107.f), seamY = std::fmod(y + 13.f, 151.f);
        // A dark groove 1.5 pixels wide is followed by a lighter lip of the same width. The offset
        // of 13 puts the first horizontal seam at y = 138 instead of on the top edge.
        if (seamX < 1.5f || seamY < 1.5f) k *= 0.55f;
        else if (seamX < 3.f || seamY < 3.f) k *= 1.1f;
        // Rust streaks running down from the seams and bolts.
        float s = streak.fbm(x / 5.f, y / 120.f, 3);
        // Streaks are strongest just below a horizontal seam and fade out toward the next one, 151
        // pixels down.
        float st = smooth(0.62f, 0.8f, s) * smooth(0.f, 1.f, 1.f - seamY / 151.f);
        Rgba col = mix(shade(colour, k), rgb(90, 44, 20), st * 0.55f);
        float r = crack.ridge(x / 55.f, y / 55.f, 4);
        // Only the tops of the ridges pass, which leaves thin dark cracks.
        if (r > 0.78f) col = shade(col, 0.45f);
        // Light falls from a lamp above.
        float lamp = 1.15f - 0.6f * (y / h);
        p = withAlpha(shade(col, lamp), 1.f);
    });
}

void treadPlate(Canvas& c, Rgba colour, uint64_t seed) {
    Noise n(seed ^ 0x7EADull);
    c.each([&](float x, float y, Rgba& p) {
        float v = n.fbm(x / 50.f, y / 50.f, 5);
        float k = 0.6f + 0.5f * v;
        // Diamond tread: short raised bars in alternating directions.
        float cell = 16.f;
        float cx = std::fmod(x, cell) - cell * 0.5f, cy = std::fmod(y, cell) - cell * 0.5f;
        // Neighbouring cells alternate like a chessboard, and swapping u and w turns the bar by a
        // quarter.
        bool flip = (static_cast<int>(x / cell) + static_cast<int>(y / cell)) % 2 == 0;
        float u = flip ? (cx + cy) : (cx - cy), w = flip ? (cx - cy) : (cx + cy);
        // Negative inside the bar. u and w are sums, not unit lengths, so the half length of 5 is
        // about 3.5 pixels on screen. The next unit outward is darkened as a shadow.
        float bar = std::max(std::fabs(u) - 5.f, std::fabs(w) - 1.2f);
        if (bar < 0.f) k *= 1.25f;
        else if (bar < 1.f) k *= 0.7f;
        Rgba col = shade(colour, k);
        float rust = smooth(0.55f, 0.75f, n.fbm(x / 30.f + 4.f, y / 30.f, 4));
        col = mix(col, rgb(84, 40, 18), rust * 0.6f);
        p = withAlpha(col, 1.f);
    });
}

// Recolours by brightness, so light and dark areas keep their contrast: luminance 0.625 gives the
// tint colour itself, and lower values give darker shades. Alpha is put back afterwards, so the
// outline does not change.
void tint(Canvas& c, Rgba colour, float amount) {
    c.each([&](float, float, Rgba& p) {
        float l = luminance(p);
        float a = p.a;
        p = mix(p, withAlpha(shade(colour, l * 1.6f), a), amount);
        p.a = a;
    });
}

}  // namespace art::scenery

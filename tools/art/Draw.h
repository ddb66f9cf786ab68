#pragma once
// Drawing primitives: signed distance shapes filled with one-pixel
// anti-aliasing, and the surface treatments (grime, scratches, rivets, grain)
// that give every frame the same weathered look.

#include <functional>
#include <vector>

#include "tools/art/Canvas.h"
#include "tools/art/Noise.h"

namespace art {

struct Pt {
    float x = 0.f, y = 0.f;
};

float sdRoundBox(float px, float py, float cx, float cy, float hw, float hh, float r);
float sdCircle(float px, float py, float cx, float cy, float r);
float sdEllipse(float px, float py, float cx, float cy, float rx, float ry);
float sdSegment(float px, float py, Pt a, Pt b);
float sdPolygon(float px, float py, const std::vector<Pt>& poly);
inline float cover(float d) { return clamp01(0.5f - d); }

using Sdf = std::function<float(float, float)>;
using Paint = std::function<Rgba(float, float)>;

struct Box {
    int x0, y0, x1, y1;
};
Box fullBox(const Canvas& c);

void fill(Canvas& c, const Sdf& sdf, Rgba colour, Box box);
void fill(Canvas& c, const Sdf& sdf, const Paint& paint, Box box);
void fillCircle(Canvas& c, float cx, float cy, float r, Rgba colour);
void fillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba colour);
void fillPolygon(Canvas& c, const std::vector<Pt>& poly, Rgba colour);
void line(Canvas& c, Pt a, Pt b, float width, Rgba colour);
void fillRect(Canvas& c, float x, float y, float w, float h, Rgba colour);

// Multiplies colour by a grime pattern (1 = clean) where the pixel is opaque.
void grime(Canvas& c, uint64_t seed, float scale, float strength);
// Rust and dirt blotches mixed in where a low-frequency pattern crosses a threshold.
void blotches(Canvas& c, uint64_t seed, Rgba stain, float scale, float coverage, float strength);
void scratches(Canvas& c, Rng& rng, int count, float maxLen, Rgba colour);
void rivet(Canvas& c, float cx, float cy, float r, Rgba metal);
void grain(Canvas& c, uint64_t seed, float amount);
void vignette(Canvas& c, float strength, float power = 2.f);
// Eats into the alpha along a shape's rim so edges look chipped.
void chipEdges(Canvas& c, const Sdf& sdf, uint64_t seed, float depth);
// Adds a soft glow of a colour around opaque pixels (cheap blur of alpha).
void outerGlow(Canvas& c, Rgba colour, int radius, float strength);

}  // namespace art

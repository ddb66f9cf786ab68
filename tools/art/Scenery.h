/*
 * Paints landscape layers one call at a time onto a shared canvas, so a scene is simply the order
 * of its calls. The scene code works from back to front: sky first, then distant shapes, ground or
 * water, and near objects such as cars and figures. Positions and sizes are pixels, which callers
 * mostly get by scaling fractions of the canvas width and height. Calls that take a seed are
 * usually given the scene's seed plus a small offset, which keeps layers apart while the picture
 * stays repeatable.
 */
#pragma once
// Landscape layers for backgrounds, map pictures and the intro's panels.
// Everything works in image space (y grows downward) on the whole canvas.

#include "tools/art/Draw.h"

namespace art::scenery {

void sky(Canvas& c, Rgba top, Rgba horizon, float horizonY, uint64_t seed, float clouds);
void stars(Canvas& c, float toY, uint64_t seed, int count);
void celestial(Canvas& c, float x, float y, float r, Rgba colour, float glow);
void hills(Canvas& c, float baseY, float amp, float period, Rgba colour, uint64_t seed);
// The min and max pairs bound building height and width in pixels. Scenes pass zero windows for
// many distant rows.
void skyline(Canvas& c, float baseY, float minH, float maxH, float minW, float maxW, Rgba colour,
             uint64_t seed, float windows, bool antennas);
void forest(Canvas& c, float baseY, float height, float spacing, Rgba colour, uint64_t seed, bool dead);
void deadTree(Canvas& c, float x, float baseY, float height, float width, Rgba colour, uint64_t seed);
void ground(Canvas& c, float fromY, Rgba colour, uint64_t seed, float rubble);
void water(Canvas& c, float fromY, float toY, Rgba colour, Rgba reflect, uint64_t seed);
void road(Canvas& c, float horizonY, float vanishX, float bottomHalfWidth, Rgba colour);
void smoke(Canvas& c, float x, float baseY, float height, uint64_t seed, Rgba colour);
void fog(Canvas& c, float y, float thickness, Rgba colour, float alpha, uint64_t seed);
void embers(Canvas& c, int count, uint64_t seed, Rgba colour, float fromY, float toY);
void rain(Canvas& c, int count, uint64_t seed, float alpha);
// A negative stride is valid input: the crowd panel passes values from -0.3 to 0.6.
void figure(Canvas& c, float x, float footY, float height, Rgba colour, float stride);
void tower(Canvas& c, float x, float baseY, float height, float width, Rgba colour, bool light);
void chimney(Canvas& c, float x, float baseY, float height, float width, Rgba colour);
void coolingTower(Canvas& c, float x, float baseY, float height, float width, Rgba colour);
void cross(Canvas& c, float x, float baseY, float height, Rgba colour);
void crane(Canvas& c, float x, float baseY, float height, Rgba colour);
void tents(Canvas& c, float baseY, float size, int count, Rgba colour, uint64_t seed);
void bridge(Canvas& c, float y, float height, Rgba colour, uint64_t seed);
void pylons(Canvas& c, float baseY, float height, Rgba colour, uint64_t seed);
void fence(Canvas& c, float baseY, float height, Rgba colour, uint64_t seed);
void car(Canvas& c, float x, float baseY, float width, Rgba colour, bool wrecked);
void glow(Canvas& c, float x, float y, float rx, float ry, Rgba colour, float strength);
void wall(Canvas& c, Rgba colour, uint64_t seed);
void treadPlate(Canvas& c, Rgba colour, uint64_t seed);
void tint(Canvas& c, Rgba colour, float amount);

}  // namespace art::scenery

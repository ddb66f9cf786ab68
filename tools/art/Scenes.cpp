// Pictures of places: full-screen backgrounds, the map's area pictures, the
// intro's panels and emblems.

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/art/Plate.h"
#include "tools/art/Scenery.h"
#include "tools/art/Styles.h"

namespace art {

namespace sc = scenery;

namespace {

// Used for no drawing in the scenes themselves; positions and sizes here come from fractions of
// the canvas and plain pixels.
constexpr float kPi = 3.14159265f;

// Closing pass for the backgroundPreset scenes. The vignette goes on first and the grain last, so
// the noise is not darkened at the edges along with the picture. Callers choose the two strengths;
// the vignette's third argument stays at 2.2 for them all.
void finish(Canvas& c, uint64_t seed, float vig, float grainAmount) {
    vignette(c, vig, 2.2f);
    grain(c, seed, grainAmount);
}

// A city of ruins under a dusk sky: the game's recurring view.
void ruinedCity(Canvas& c, uint64_t seed, float horizonF, Rgba skyTop, Rgba skyLow, bool moon, bool roadOn,
                bool fires) {
    // Sizes below are fractions of the canvas, so one scene serves both a full-screen background
    // and the small inner canvas of a drawComic panel. Layers go down from far to near: moving a
    // call earlier lets the later ones paint over it.
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    float hz = H * horizonF;
    sc::sky(c, skyTop, skyLow, hz, seed, 0.8f);
    if (moon) sc::celestial(c, W * 0.72f, hz * 0.32f, W * 0.07f, rgb(200, 120, 90), 0.7f);
    // The far skyline takes the low sky colour, mixed 55 % towards a dark grey, so it sinks into
    // the haze whatever sky the caller picks. The offsets added to seed keep the two skylines from
    // starting at the same seed.
    sc::skyline(c, hz, H * 0.05f, H * 0.16f, W * 0.03f, W * 0.08f, mix(skyLow, rgb(30, 26, 28), 0.55f), seed + 1,
                0.f, true);
    sc::fog(c, hz - H * 0.02f, H * 0.05f, skyLow, 0.5f, seed + 2);
    if (fires) {
        sc::glow(c, W * 0.2f, hz, W * 0.3f, H * 0.05f, rgb(200, 70, 20), 0.45f);
        sc::smoke(c, W * 0.22f, hz - H * 0.04f, H * 0.35f, seed + 3, rgb(30, 26, 26, 0.9f));
        sc::smoke(c, W * 0.8f, hz - H * 0.02f, H * 0.25f, seed + 4, rgb(34, 30, 30, 0.85f));
    }
    // The near skyline sits 2 % of the height lower and is about twice the size of the far one:
    // with H at 1000 its heights run from 80 to 300 against 50 to 160. Its colour is fixed and
    // almost black, which pushes the tinted row behind it into the distance.
    sc::skyline(c, hz + H * 0.02f, H * 0.08f, H * 0.3f, W * 0.06f, W * 0.16f, rgb(20, 18, 19), seed + 5, 0.05f,
                true);
    // Ground and road start at the same height as the near skyline, hz + H * 0.02, so no strip of
    // sky opens under the buildings. Change the three together.
    sc::ground(c, hz + H * 0.02f, rgb(36, 31, 28), seed + 6, 0.5f);
    if (roadOn) sc::road(c, hz + H * 0.02f, W * 0.5f, W * 0.42f, rgb(32, 30, 30));
    // One ember for every 900 pixels of canvas, so the density stays the same at any size: 900 by
    // 600 gives 600 embers. They come last to drift in front of the buildings and the road.
    if (fires) sc::embers(c, static_cast<int>(W * H / 900.f), seed + 7, rgb(255, 120, 40), hz - H * 0.3f, H);
}

// Picks the scene by name. A name that matches no branch ends in the ash scene, so a misspelt kind
// yields a picture and not an error. The branches call finish themselves; a new one has to do the
// same or it will lack vignette and grain.
void backgroundPreset(const std::string& kind, Canvas& c, uint64_t seed) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    if (kind == "landing") {
        // ruinedCity uses seed up to seed + 7, so the extras drawn on top of it start at seed + 9
        // here and seed + 11 in the street scene. Keep new offsets above 7 too.
        ruinedCity(c, seed, 0.6f, rgb(22, 24, 30), rgb(92, 70, 62), true, true, true);
        sc::figure(c, W * 0.5f, H * 0.78f, H * 0.09f, rgb(8, 7, 7), 0.4f);
        sc::deadTree(c, W * 0.08f, H * 1.0f, H * 0.5f, 4.f, rgb(8, 7, 6), seed + 9);
        sc::fence(c, H * 0.98f, H * 0.06f, rgb(10, 9, 8), seed + 10);
        finish(c, seed, 0.55f, 0.05f);
    } else if (kind == "wall") {
        sc::wall(c, rgb(62, 60, 56), seed);
        // The centre lies above the top edge, so the brightest point is out of view and just the
        // lower part of the light falls on the wall.
        sc::glow(c, W * 0.5f, -H * 0.05f, W * 0.7f, H * 0.3f, rgb(120, 90, 60), 0.25f);
        finish(c, seed, 0.7f, 0.045f);
    } else if (kind == "camp") {
        float hz = H * 0.55f;
        sc::sky(c, rgb(12, 14, 20), rgb(40, 38, 44), hz, seed, 0.6f);
        // The limit handed to stars is 80 % of the horizon. With H at 1000 the horizon is 550 and
        // the limit 440, which stays above the hills, whose height is 80.
        sc::stars(c, hz * 0.8f, seed, 70);
        sc::hills(c, hz, H * 0.08f, W * 0.7f, rgb(24, 24, 28), seed + 1);
        sc::forest(c, hz + H * 0.03f, H * 0.16f, W * 0.09f, rgb(12, 12, 13), seed + 2, true);
        sc::ground(c, hz + H * 0.03f, rgb(30, 26, 22), seed + 3, 0.3f);
        sc::tents(c, hz + H * 0.12f, W * 0.1f, 3, rgb(44, 40, 30), seed + 4);
        sc::glow(c, W * 0.5f, H * 0.86f, W * 0.5f, H * 0.12f, rgb(220, 100, 30), 0.55f);
        sc::embers(c, 40, seed + 5, rgb(255, 140, 50), H * 0.55f, H * 0.9f);
        finish(c, seed, 0.6f, 0.05f);
    } else if (kind == "night") {
        // A horizon this low leaves about four fifths of the picture to the sky, so the skyline
        // below is kept tiny, at 2 to 7 % of the height, to look far off.
        float hz = H * 0.82f;
        sc::sky(c, rgb(6, 7, 10), rgb(60, 30, 22), hz, seed, 0.5f);
        sc::stars(c, hz * 0.6f, seed, 60);
        sc::skyline(c, hz, H * 0.02f, H * 0.07f, W * 0.02f, W * 0.06f, rgb(18, 14, 14), seed + 1, 0.04f, true);
        sc::glow(c, W * 0.6f, hz, W * 0.5f, H * 0.04f, rgb(200, 70, 20), 0.4f);
        sc::ground(c, hz, rgb(16, 14, 13), seed + 2, 0.3f);
        sc::rain(c, 260, seed + 3, 0.22f);
        finish(c, seed, 0.6f, 0.05f);
    } else if (kind == "plate") {
        sc::treadPlate(c, rgb(74, 72, 68), seed);
        sc::tint(c, rgb(80, 60, 46), 0.25f);
        finish(c, seed, 0.65f, 0.04f);
        // Runs after finish, so it darkens the grain as well as the metal.
        c.each([](float, float, Rgba& p) { p = shade(p, 0.9f); });
    } else if (kind == "burning") {
        // The trailing flags are moon, road and fires, in that order. All three are plain bools,
        // so a swapped pair compiles without a word.
        ruinedCity(c, seed, 0.66f, rgb(40, 14, 10), rgb(210, 90, 40), false, false, true);
        sc::glow(c, W * 0.5f, H * 0.6f, W * 0.8f, H * 0.2f, rgb(255, 110, 30), 0.35f);
        finish(c, seed, 0.5f, 0.05f);
    } else if (kind == "street") {
        ruinedCity(c, seed, 0.5f, rgb(40, 42, 48), rgb(120, 110, 100), false, true, false);
        sc::car(c, W * 0.08f, H * 0.86f, W * 0.34f, rgb(26, 24, 24), true);
        // The second car is smaller and higher up to look farther away. The horizon is at 0.5 H,
        // so the cars sit 0.36 H and 0.22 H below it, a ratio of 0.61; their widths, 0.34 W and
        // 0.22 W, have a ratio of 0.65.
        sc::car(c, W * 0.62f, H * 0.72f, W * 0.22f, rgb(30, 28, 28), true);
        sc::rain(c, 200, seed + 11, 0.2f);
        finish(c, seed, 0.55f, 0.05f);
    } else if (kind == "hill") {
        float hz = H * 0.62f;
        sc::sky(c, rgb(26, 16, 18), rgb(150, 60, 40), hz, seed, 0.7f);
        sc::celestial(c, W * 0.5f, hz * 0.55f, W * 0.16f, rgb(190, 60, 40), 0.9f);
        sc::skyline(c, hz, H * 0.03f, H * 0.12f, W * 0.03f, W * 0.08f, rgb(50, 22, 20), seed + 1, 0.03f, true);
        sc::ground(c, hz, rgb(30, 14, 12), seed + 4, 0.2f);
        // The watcher stands on the crown of a mound in the foreground.
        fillEllipse(c, W * 0.5f, H * 0.72f + W * 0.9f, W * 1.1f, W * 0.9f, rgb(12, 10, 10));
        // The mound's centre is its vertical radius, 0.9 W, below 0.72 H, so its crown is exactly
        // at 0.72 H. The figure is anchored slightly lower, at 725 against 720 when H is 1000, so
        // that no gap shows between the two.
        sc::figure(c, W * 0.5f, H * 0.725f, H * 0.13f, rgb(6, 5, 5), 0.1f);
        sc::deadTree(c, W * 0.82f, H * 0.8f, H * 0.3f, 3.f, rgb(8, 6, 6), seed + 3);
        finish(c, seed, 0.55f, 0.05f);
    } else {  // "ash": a dim sun through falling ash
        float hz = H * 0.7f;
        sc::sky(c, rgb(30, 28, 28), rgb(110, 96, 84), hz, seed, 0.9f);
        sc::celestial(c, W * 0.5f, H * 0.45f, W * 0.12f, rgb(210, 170, 120), 1.f);
        sc::hills(c, hz, H * 0.06f, W * 0.8f, rgb(40, 36, 34), seed + 1);
        sc::ground(c, hz, rgb(40, 36, 34), seed + 2, 0.2f);
        // The embers stand in for ash here: grey instead of orange, and spread from the top edge
        // to the bottom.
        sc::embers(c, 120, seed + 3, rgb(160, 150, 140), 0.f, H);
        finish(c, seed, 0.6f, 0.05f);
    }
}

// The twenty areas of the map, each with a recognisable landmark.
void mapPreset(int index, Canvas& c, uint64_t seed) {
    // Unlike the backgrounds, many sizes here are plain pixels, such as buildings 8 to 20 wide or
    // a fog band of 14. They do not grow with the canvas, so a much larger map picture would show
    // finer, sparser detail.
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    // One generator serves the whole picture. Its first draw sets the horizon, and the hospital
    // and village cases go on drawing from it, so an extra draw placed before hz would change all
    // the areas.
    Rng rng(seed);
    static const Rgba skies[][2] = {
        {rgb(30, 30, 38), rgb(120, 96, 80)}, {rgb(20, 26, 30), rgb(90, 100, 96)},
        {rgb(36, 20, 20), rgb(160, 80, 50)}, {rgb(24, 24, 30), rgb(80, 84, 96)},
        {rgb(30, 26, 20), rgb(140, 120, 80)},
    };
    // Spreads five skies over the areas. The step of 3 shares no factor with 5, so five
    // neighbouring areas get five different skies: indexes 0 to 4 pick rows 1, 4, 2, 0 and 3, and
    // index 5 starts again at row 1.
    const Rgba* s = skies[(index * 3 + 1) % 5];
    float hz = H * rng.range(0.5f, 0.62f);
    sc::sky(c, s[0], s[1], hz, seed, 0.8f);
    // Distant shapes take on this area's own low sky colour, mixed 55 % towards grey, while dark
    // is the same in all areas and marks the near silhouettes and landmarks.
    Rgba far = mix(s[1], rgb(30, 28, 28), 0.55f);
    Rgba dark = rgb(18, 16, 16);
    Rgba earth = rgb(44, 38, 32);
    // The index wraps at twenty: 20 gives the landmark of area 0, and also its sky, as 20 * 3 is a
    // multiple of 5. The remainder 19 has no case of its own and lands in default, the cave.
    switch (index % 20) {
        case 0:  // ruined downtown
            sc::skyline(c, hz, H * 0.1f, H * 0.3f, 8.f, 20.f, far, seed + 1, 0.f, true);
            sc::skyline(c, hz + 6.f, H * 0.15f, H * 0.42f, 14.f, 34.f, dark, seed + 2, 0.08f, true);
            sc::ground(c, hz + 6.f, earth, seed + 3, 0.5f);
            sc::smoke(c, W * 0.7f, hz - 10.f, H * 0.5f, seed + 4, rgb(30, 28, 28, 0.8f));
            break;
        case 1:  // dead forest
            sc::hills(c, hz, H * 0.1f, 120.f, far, seed + 1);
            sc::forest(c, hz + 10.f, H * 0.4f, 22.f, dark, seed + 2, true);
            sc::ground(c, hz + 10.f, rgb(34, 34, 28), seed + 3, 0.2f);
            sc::fog(c, hz + 4.f, 14.f, s[1], 0.5f, seed + 4);
            break;
        case 2:  // broken bridge over the river
            sc::skyline(c, hz, H * 0.05f, H * 0.18f, 6.f, 14.f, far, seed + 1, 0.f, false);
            // Water fills everything from the horizon down, so it has to come before the bridge or
            // it would cover whatever part of the bridge reaches below the horizon.
            sc::water(c, hz, H, rgb(20, 26, 30), s[1], seed + 2);
            sc::bridge(c, hz - H * 0.12f, H * 0.32f, dark, seed + 3);
            break;
        case 3:  // hospital with a cross on the roof
            sc::skyline(c, hz, H * 0.08f, H * 0.2f, 10.f, 20.f, far, seed + 1, 0.f, false);
            // The extra 2 px carry the block below the horizon, where the ground drawn afterwards
            // covers them, so rounding cannot leave a bright seam at its foot. The factory,
            // school, mall and church use the same overlap.
            fillRect(c, W * 0.3f, hz - H * 0.34f, W * 0.4f, H * 0.34f + 2.f, dark);
            // A grid of 4 by 5 px windows, 9 px apart across and 10 px down, each lit with a
            // chance of 0.2. On a 200 px wide map the columns run from 66 to 129, which makes
            // eight. The number of draws taken from rng therefore depends on the canvas size.
            for (float x = W * 0.33f; x < W * 0.68f; x += 9.f)
                for (float y = hz - H * 0.3f; y < hz - 6.f; y += 10.f)
                    if (rng.chance(0.2f)) fillRect(c, x, y, 4.f, 5.f, rgb(200, 210, 190, 0.5f));
            sc::cross(c, W * 0.5f, hz - H * 0.34f, H * 0.14f, rgb(140, 30, 26));
            sc::ground(c, hz, earth, seed + 3, 0.3f);
            break;
        case 4:  // factory chimneys
            sc::skyline(c, hz, H * 0.05f, H * 0.14f, 16.f, 40.f, far, seed + 1, 0.f, false);
            for (int i = 0; i < 3; ++i) {
                // The chimneys stand at 0.25, 0.45 and 0.65 W and are 0.40, 0.48 and 0.56 H tall.
                // The smoke repeats the height formula to start at the chimney's top, so the two
                // expressions must change together.
                float x = W * (0.25f + 0.2f * i);
                sc::chimney(c, x, hz, H * (0.4f + 0.08f * i), 12.f, dark);
                sc::smoke(c, x, hz - H * (0.4f + 0.08f * i), H * 0.4f, seed + 10 + i, rgb(40, 36, 34, 0.8f));
            }
            // Painted after the chimneys so that the factory block hides their feet and they seem
            // to rise from its roof.
            fillRect(c, 0.f, hz - H * 0.12f, W, H * 0.12f + 2.f, dark);
            sc::ground(c, hz, earth, seed + 3, 0.4f);
            break;
        case 5:  // abandoned farm
            sc::hills(c, hz, H * 0.08f, 160.f, far, seed + 1);
            sc::ground(c, hz, rgb(62, 54, 34), seed + 2, 0.1f);
            // The ridge at 0.71 W is midway between the walls at 0.6 and 0.82 W. The barn is drawn
            // after the ground, so its 2 px below the horizon stay visible and seat it on the
            // field.
            fillPolygon(c, {{W * 0.6f, hz + 2.f}, {W * 0.82f, hz + 2.f}, {W * 0.82f, hz - H * 0.18f},
                            {W * 0.71f, hz - H * 0.3f}, {W * 0.6f, hz - H * 0.18f}},
                        rgb(40, 20, 16));
            sc::fence(c, H * 0.9f, H * 0.12f, dark, seed + 3);
            sc::deadTree(c, W * 0.2f, hz + 4.f, H * 0.4f, 2.f, dark, seed + 4);
            break;
        case 6:  // harbour cranes
            sc::water(c, hz, H, rgb(18, 24, 30), s[1], seed + 2);
            sc::crane(c, W * 0.25f, hz + 2.f, H * 0.45f, dark);
            sc::crane(c, W * 0.62f, hz + 2.f, H * 0.38f, dark);
            // The quay runs from hz - 6 to hz + 2, the same line on which the cranes stand. Drawn
            // last, it ties their feet together in one dark strip above the water.
            fillRect(c, 0.f, hz - 6.f, W, 8.f, dark);
            break;
        case 7:  // mountain pass
            sc::hills(c, hz, H * 0.35f, 90.f, far, seed + 1);
            // The nearer range has its base 20 px lower, and the road starts from that same line;
            // no ground is drawn in this area.
            sc::hills(c, hz + 20.f, H * 0.3f, 70.f, dark, seed + 2);
            sc::road(c, hz + 20.f, W * 0.55f, W * 0.2f, rgb(30, 28, 28));
            break;
        case 8:  // desert of ash
            sc::hills(c, hz + 10.f, H * 0.08f, 200.f, rgb(120, 100, 80), seed + 1);
            sc::ground(c, hz + 10.f, rgb(110, 92, 70), seed + 2, 0.05f);
            sc::car(c, W * 0.55f, H * 0.85f, 60.f, dark, true);
            sc::embers(c, 40, seed + 3, rgb(160, 150, 140), 0.f, H);
            break;
        case 9:  // swamp
            sc::forest(c, hz, H * 0.3f, 26.f, far, seed + 1, true);
            sc::water(c, hz, H, rgb(26, 34, 22), rgb(70, 84, 60), seed + 2);
            sc::fog(c, hz, 16.f, rgb(120, 140, 110), 0.45f, seed + 3);
            break;
        case 10:  // subway entrance
            sc::skyline(c, hz, H * 0.1f, H * 0.3f, 10.f, 24.f, far, seed + 1, 0.f, true);
            sc::ground(c, hz, rgb(34, 32, 32), seed + 2, 0.2f);
            // The opening is 0.3 W wide at the bottom edge and narrows to 0.2 W near the horizon,
            // which makes it look like a ramp leading down and away. The sign below ends at hz +
            // 10, exactly where the opening begins, and overhangs it by 0.02 W on both sides.
            fillPolygon(c, {{W * 0.35f, H}, {W * 0.65f, H}, {W * 0.6f, hz + 10.f}, {W * 0.4f, hz + 10.f}}, rgb(6, 6, 6));
            fillRect(c, W * 0.38f, hz - 4.f, W * 0.24f, 14.f, rgb(60, 30, 26));
            break;
        case 11:  // school with a clock tower
            sc::skyline(c, hz, H * 0.05f, H * 0.12f, 10.f, 20.f, far, seed + 1, 0.f, false);
            fillRect(c, W * 0.15f, hz - H * 0.2f, W * 0.7f, H * 0.2f + 2.f, dark);
            fillRect(c, W * 0.45f, hz - H * 0.42f, W * 0.1f, H * 0.42f, dark);
            // The clock is 12 px across at any size while the tower is a tenth of the width, so it
            // fits inside the tower from a canvas width of 120 px.
            fillCircle(c, W * 0.5f, hz - H * 0.33f, 6.f, rgb(150, 140, 110));
            sc::ground(c, hz, earth, seed + 2, 0.3f);
            break;
        case 12:  // shopping mall
            sc::skyline(c, hz, H * 0.05f, H * 0.16f, 10.f, 26.f, far, seed + 1, 0.f, true);
            fillRect(c, W * 0.1f, hz - H * 0.22f, W * 0.8f, H * 0.22f + 2.f, dark);
            for (float x = W * 0.14f; x < W * 0.86f; x += 18.f) fillRect(c, x, hz - H * 0.16f, 10.f, H * 0.1f, rgb(40, 60, 70, 0.6f));
            sc::ground(c, hz, rgb(40, 38, 36), seed + 2, 0.4f);
            sc::car(c, W * 0.2f, H * 0.9f, 50.f, rgb(26, 24, 24), true);
            break;
        case 13:  // military base
            sc::hills(c, hz, H * 0.06f, 150.f, far, seed + 1);
            sc::ground(c, hz, rgb(44, 46, 34), seed + 2, 0.2f);
            sc::tents(c, hz + 16.f, 16.f, 4, rgb(50, 56, 38), seed + 3);
            sc::tower(c, W * 0.85f, hz + 4.f, H * 0.4f, 14.f, dark, true);
            sc::fence(c, H * 0.95f, H * 0.14f, dark, seed + 4);
            break;
        case 14:  // church
            sc::hills(c, hz, H * 0.05f, 150.f, far, seed + 1);
            fillRect(c, W * 0.35f, hz - H * 0.18f, W * 0.3f, H * 0.18f + 2.f, dark);
            fillPolygon(c, {{W * 0.45f, hz - H * 0.18f}, {W * 0.55f, hz - H * 0.18f}, {W * 0.5f, hz - H * 0.45f}}, dark);
            // Placed 0.01 H below the tip of the spire, so the cross overlaps the point instead of
            // floating above it.
            sc::cross(c, W * 0.5f, hz - H * 0.44f, H * 0.1f, dark);
            sc::ground(c, hz, earth, seed + 2, 0.2f);
            // Graves from 0.08 to 0.33 W. The remainder i % 2 sets alternate ones 0.02 H lower,
            // which breaks up the straight row.
            for (int i = 0; i < 6; ++i) sc::cross(c, W * (0.08f + 0.05f * i), H * (0.88f + 0.02f * (i % 2)), 9.f, rgb(30, 28, 26));
            break;
        case 15:  // highway
            sc::hills(c, hz, H * 0.05f, 150.f, far, seed + 1);
            sc::ground(c, hz, earth, seed + 2, 0.2f);
            sc::road(c, hz, W * 0.4f, W * 0.5f, rgb(36, 34, 34));
            sc::pylons(c, hz + 2.f, H * 0.35f, dark, seed + 3);
            sc::car(c, W * 0.45f, H * 0.8f, 54.f, rgb(24, 22, 22), true);
            break;
        case 16:  // lake
            sc::hills(c, hz, H * 0.14f, 100.f, far, seed + 1);
            sc::water(c, hz, H, rgb(22, 28, 34), s[1], seed + 2);
            sc::forest(c, hz + 2.f, H * 0.14f, 12.f, dark, seed + 3, false);
            break;
        case 17:  // village
            sc::hills(c, hz, H * 0.08f, 120.f, far, seed + 1);
            sc::ground(c, hz, earth, seed + 2, 0.3f);
            for (int i = 0; i < 5; ++i) {
                // The heights vary but the walls all end at hz + 10. For h = 20 the wall runs from
                // hz - 10 to hz + 10 and the roof peaks at hz - 28. The roof starts 1 px inside
                // the wall to close the joint and overhangs it by 4 px a side.
                float x = W * (0.1f + 0.18f * i), w = 30.f, h = rng.range(16.f, 26.f);
                fillRect(c, x, hz - h + 10.f, w, h, dark);
                fillPolygon(c, {{x - 4.f, hz - h + 11.f}, {x + w + 4.f, hz - h + 11.f}, {x + w * 0.5f, hz - h - 8.f}}, dark);
            }
            break;
        case 18:  // power plant
            sc::hills(c, hz, H * 0.05f, 150.f, far, seed + 1);
            sc::coolingTower(c, W * 0.3f, hz + 2.f, H * 0.42f, 54.f, dark);
            sc::coolingTower(c, W * 0.55f, hz + 2.f, H * 0.36f, 46.f, dark);
            // Starts at the first tower's top, so its x and its 0.42 H have to follow that tower.
            // The second tower has no smoke.
            sc::smoke(c, W * 0.3f, hz - H * 0.42f, H * 0.3f, seed + 5, rgb(60, 56, 54, 0.7f));
            sc::pylons(c, hz + 4.f, H * 0.3f, dark, seed + 3);
            sc::ground(c, hz + 2.f, earth, seed + 2, 0.3f);
            break;
        default:  // cave mouth in the hills
            sc::hills(c, hz + 10.f, H * 0.4f, 120.f, far, seed + 1);
            sc::hills(c, H * 0.95f, H * 0.5f, 160.f, dark, seed + 2);
            // The mouth spans 0.66 to 0.98 H, inside the dark front hills whose base is at 0.95 H.
            // The glow is centred lower in the mouth and must follow it, or the black ellipse
            // would cover the light.
            fillEllipse(c, W * 0.5f, H * 0.82f, W * 0.12f, H * 0.16f, rgb(4, 4, 4));
            sc::glow(c, W * 0.5f, H * 0.86f, 16.f, 10.f, rgb(200, 90, 30), 0.6f);
            break;
    }
    // Black rises to 0.02 and 0.5 becomes 0.595, while values above about 0.85 are clamped to 1.
    // It runs before the vignette and the worn edge, so those still darken to their full depth.
    c.each([](float, float, Rgba& p) {  // maps are small: lift the shadows a little
        p.r = clamp01(p.r * 1.15f + 0.02f);
        p.g = clamp01(p.g * 1.15f + 0.02f);
        p.b = clamp01(p.b * 1.15f + 0.02f);
    });
    vignette(c, 0.4f, 2.f);
    grain(c, seed, 0.05f);
    // A worn, darkened edge that frames the picture.
    Sdf edge = boxShape(c, 0.f, 3.f);
    // Mixing a constant into the seed gives the edge a noise of its own, apart from the grain
    // above, which uses the plain seed.
    Noise n(seed ^ 0xED6Eull);
    c.each([&](float x, float y, Rgba& p) {
        // The distance is negative inside the picture, so d is the depth from the edge, pushed in
        // or out by up to 3 px of noise if fbm runs from 0 to 1. Brightness climbs from 0.35 at
        // the edge to full at a depth of 6 px.
        float d = -edge(x, y) + (n.fbm(x / 6.f, y / 6.f) - 0.5f) * 6.f;
        p = shade(p, 0.35f + 0.65f * smooth(0.f, 6.f, d));
        // Uses the distance without noise, so the outermost 1.5 px form a straight dark line. At
        // the very rim the two factors multiply to about 0.35 * 0.3, or 0.1.
        if (-edge(x, y) < 1.5f) p = shade(p, 0.3f);
    });
}

}  // namespace

// A frame with no kind gets the wall, but a kind that is not recognised gets the ash scene,
// because the two fallbacks sit in different functions.
void drawBackground(const FrameSpec& f, Canvas& c) {
    backgroundPreset(f.get("kind", "wall"), c, frameSeed(f));
}

// The index arrives as a float and is cut to a whole number; without one the frame shows area 0.
void drawMap(const FrameSpec& f, Canvas& c) {
    mapPreset(static_cast<int>(f.num("index", 0.f)), c, frameSeed(f));
}

// Ink-bordered panels for the intro, drawn as warm sepia vignettes.
void drawComic(const FrameSpec& f, Canvas& c) {
    uint64_t seed = frameSeed(f);
    // The scene is painted on a canvas of its own, 12 px smaller both ways, so its fractions refer
    // to the picture inside the margin: a 200 by 150 panel holds a 188 by 138 scene. The frame has
    // to be larger than 12 px in both directions.
    int border = 6;
    Canvas inner(c.width() - border * 2, c.height() - border * 2);
    std::string kind = f.get("kind", "burning");
    float W = static_cast<float>(inner.width()), H = static_cast<float>(inner.height());
    if (kind == "runner") {
        sc::sky(inner, rgb(40, 34, 30), rgb(150, 120, 90), H * 0.7f, seed, 0.6f);
        sc::skyline(inner, H * 0.7f, H * 0.1f, H * 0.4f, W * 0.1f, W * 0.3f, rgb(30, 26, 24), seed + 1, 0.f, true);
        sc::ground(inner, H * 0.7f, rgb(50, 44, 38), seed + 2, 0.3f);
        sc::figure(inner, W * 0.5f, H * 0.93f, H * 0.4f, rgb(10, 8, 8), 0.9f);
    } else if (kind == "tower") {
        sc::sky(inner, rgb(30, 26, 26), rgb(170, 110, 70), H * 0.85f, seed, 0.7f);
        sc::tower(inner, W * 0.5f, H * 0.95f, H * 0.7f, W * 0.5f, rgb(16, 14, 14), true);
        sc::smoke(inner, W * 0.3f, H * 0.8f, H * 0.5f, seed + 3, rgb(40, 34, 30, 0.8f));
    } else if (kind == "road") {
        sc::sky(inner, rgb(50, 44, 40), rgb(170, 140, 100), H * 0.5f, seed, 0.5f);
        sc::hills(inner, H * 0.5f, H * 0.12f, W * 0.5f, rgb(70, 60, 50), seed + 1);
        sc::ground(inner, H * 0.5f, rgb(70, 60, 48), seed + 2, 0.2f);
        sc::road(inner, H * 0.5f, W * 0.5f, W * 0.45f, rgb(40, 36, 34));
        sc::car(inner, W * 0.3f, H * 0.9f, W * 0.35f, rgb(20, 18, 18), true);
    } else if (kind == "crowd") {
        sc::sky(inner, rgb(44, 30, 26), rgb(190, 110, 60), H * 0.75f, seed, 0.8f);
        sc::skyline(inner, H * 0.75f, H * 0.1f, H * 0.3f, W * 0.04f, W * 0.1f, rgb(40, 24, 20), seed + 1, 0.f, true);
        sc::ground(inner, H * 0.75f, rgb(40, 32, 28), seed + 2, 0.3f);
        Rng rng(seed + 5);
        // Nine figures from 0.08 to 0.92 W. On a 188 px wide scene they stand about 20 px apart,
        // so the jitter of 6 px either way makes the row uneven without letting neighbours change
        // places.
        for (int i = 0; i < 9; ++i)
            sc::figure(inner, W * (0.08f + 0.105f * i) + rng.range(-6.f, 6.f), H * (0.9f + rng.range(0.f, 0.08f)),
                       H * rng.range(0.3f, 0.42f), rgb(10, 8, 8), rng.range(-0.3f, 0.6f));
    } else if (kind == "forest") {
        sc::sky(inner, rgb(50, 50, 46), rgb(140, 136, 120), H * 0.6f, seed, 0.4f);
        sc::forest(inner, H * 0.9f, H * 0.8f, W * 0.06f, rgb(40, 40, 36), seed + 1, true);
        // The fog lies over the trees but under the figure, which therefore stays sharp in front.
        // The ground starts at 0.88 H, a little above the trees' base at 0.9 H, and hides their
        // feet.
        sc::fog(inner, H * 0.7f, H * 0.2f, rgb(170, 160, 140), 0.6f, seed + 2);
        sc::ground(inner, H * 0.88f, rgb(40, 36, 30), seed + 3, 0.2f);
        sc::figure(inner, W * 0.7f, H * 0.95f, H * 0.45f, rgb(12, 10, 10), 0.5f);
    } else if (kind == "camp") {
        sc::sky(inner, rgb(14, 14, 18), rgb(60, 50, 50), H * 0.6f, seed, 0.4f);
        sc::stars(inner, H * 0.5f, seed, 40);
        sc::ground(inner, H * 0.6f, rgb(30, 26, 22), seed + 2, 0.2f);
        sc::tents(inner, H * 0.85f, H * 0.28f, 2, rgb(60, 50, 36), seed + 3);
        // The firelight goes down before the figure, so the figure stands out as a dark outline
        // against it.
        sc::glow(inner, W * 0.5f, H * 0.85f, W * 0.2f, H * 0.2f, rgb(255, 120, 40), 0.8f);
        sc::figure(inner, W * 0.38f, H * 0.96f, H * 0.5f, rgb(10, 8, 8), 0.1f);
    } else {
        ruinedCity(inner, seed, 0.65f, rgb(50, 24, 18), rgb(210, 110, 60), true, false, true);
    }
    // These passes work on inner before it is copied, so the paper margin keeps its flat colour.
    // The tint follows the vignette to warm the darkened corners as well.
    vignette(inner, 0.5f, 2.f);
    sc::tint(inner, rgb(150, 110, 70), 0.35f);
    grain(inner, seed, 0.06f);
    // Paper margin and a heavy ink rule, so the panels read on the white intro.
    c.each([](float, float, Rgba& p) { p = rgb(236, 230, 218); });
    // Has to follow the paper fill, which overwrites every pixel of c.
    c.blit(inner, border, border);
    // The rule is centred 5 px from the canvas edge, 1 px outside the picture, so its ink covers
    // the seam between scene and paper.
    Sdf rule = boxShape(c, border - 1.f, 0.f);
    Noise n(seed ^ 0x1ABull);
    c.each([&](float x, float y, Rgba& p) {
        // The absolute distance turns the box outline into a line, and noise varies its half-width
        // from 1.6 to 2.8 px. Inside the ink d is negative; the last pixel fades, so a depth of
        // 0.4 gets 40 % ink.
        float d = std::fabs(rule(x, y)) - (1.6f + 1.2f * n.fbm(x / 8.f, y / 8.f));
        if (d < 0.f) p = mix(p, rgb(16, 12, 10), clamp01(-d));
    });
    chipEdges(c, boxShape(c, 0.f, 2.f), seed, 2.5f);
}

// The title emblem: a cracked stone ring around a guttering candle.
void drawLogo(const FrameSpec& f, Canvas& c) {
    uint64_t seed = frameSeed(f);
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    float cx = W * 0.5f, cy = H * 0.52f, R = std::min(W, H) * 0.44f;
    // The distance to a circle of 0.82 R, less 0.14 R, makes a band from 0.68 to 0.96 R. The inner
    // disc further down has a radius of 0.68 R and fills the hole exactly, so these numbers belong
    // together.
    Sdf ring = [=](float x, float y) { return std::fabs(sdCircle(x, y, cx, cy, R * 0.82f)) - R * 0.14f; };
    PlateLook look;
    look.base = tone("rust");
    look.bevel = 6.f;
    look.rust = 0.4f;
    look.chip = 4.f;
    plate(c, ring, look, seed);
    // Wings of torn banner either side.
    for (int side = -1; side <= 1; side += 2) {
        // The sign mirrors the wing's x coordinates about cx. The wings start at 0.9 R, inside the
        // ring's outer edge of 0.96 R, so the joint is hidden behind the stone.
        float s = static_cast<float>(side);
        std::vector<Pt> wing = {{cx + s * R * 0.9f, cy - R * 0.25f}, {cx + s * (W * 0.5f - 4.f), cy - R * 0.35f},
                                {cx + s * (W * 0.5f - 30.f), cy}, {cx + s * (W * 0.5f - 8.f), cy + R * 0.3f},
                                {cx + s * R * 0.9f, cy + R * 0.22f}};
        Canvas w(c.width(), c.height());
        fillPolygon(w, wing, tone("blood"));
        // Adding side to the seed wears the two wings differently, so the right one does not
        // repeat the marks of the left.
        grime(w, seed + side + 5, 10.f, 0.5f);
        chipEdges(w, [&](float x, float y) { return sdPolygon(x, y, wing); }, seed + side, 4.f);
        // Puts the wing behind what is already there: the wing goes onto an empty canvas first and
        // the picture so far on top. Blitting the wing straight onto c would lay it over the ring.
        Canvas merged(c.width(), c.height());
        merged.blit(w, 0, 0);
        merged.blit(c, 0, 0);
        c = merged;
    }
    // Inner disc: dark stone.
    Noise n(seed ^ 0x106ull);
    fill(c, [=](float x, float y) { return sdCircle(x, y, cx, cy, R * 0.68f); },
         [&](float x, float y) { return shade(rgb(34, 30, 28), 0.8f + 0.4f * n.fbm(x / 12.f, y / 12.f)); }, fullBox(c));
    // The candle and its flame.
    float cw = R * 0.14f, ch = R * 0.5f;
    // The body runs from 0.1 ch above the centre to 0.6 ch below it. The lighter ellipse caps its
    // top edge, and the wick starts at that same height, so all three use cy - ch * 0.1.
    fillRect(c, cx - cw, cy - ch * 0.1f, cw * 2.f, ch * 0.7f, rgb(206, 194, 166));
    fillEllipse(c, cx, cy - ch * 0.1f, cw, cw * 0.35f, rgb(230, 222, 200));
    line(c, {cx, cy - ch * 0.1f}, {cx, cy - ch * 0.25f}, 1.5f, rgb(20, 16, 12));
    // The flame gets its own canvas so that the glow forms around the flame alone and not around
    // the ring and banner already on c.
    Canvas flame(c.width(), c.height());
    std::vector<Pt> fl = {{cx, cy - ch * 0.75f}, {cx + cw * 0.8f, cy - ch * 0.3f}, {cx, cy - ch * 0.18f},
                          {cx - cw * 0.8f, cy - ch * 0.3f}};
    fillPolygon(flame, fl, rgb(255, 170, 60));
    fillEllipse(flame, cx, cy - ch * 0.3f, cw * 0.35f, ch * 0.12f, rgb(255, 240, 200));
    outerGlow(flame, rgb(255, 120, 30), 8, 0.8f);
    c.blit(flame, 0, 0);
    // Cracks through the stone.
    Noise cr(seed ^ 0xC3ull);
    // Goes over the whole canvas after everything else is drawn, so the cracks can cross ring,
    // banner and candle alike. Empty pixels are left out.
    c.each([&](float x, float y, Rgba& p) {
        if (p.a <= 0.f) return;
        if (cr.ridge(x / 40.f, y / 40.f, 3) > 0.8f) p = shade(p, 0.5f);
    });
    grain(c, seed, 0.03f);
}

// The revival picture: a column of embers rising from ashes.
void drawEmber(const FrameSpec& f, Canvas& c) {
    uint64_t seed = frameSeed(f);
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Noise n(seed ^ 0xF1Aull);
    Noise w(seed ^ 0xF1Bull);
    c.each([&](float x, float y, Rgba& p) {
        // dx runs from -1 to 1 across the width. dy is measured from 0.55 H, so it runs from -1.1
        // at the top to 0.9 at the bottom, which sets the middle of the round fade slightly below
        // the centre.
        float dx = (x - W * 0.5f) / (W * 0.5f), dy = (y - H * 0.55f) / (H * 0.5f);
        float r = std::sqrt(dx * dx + dy * dy);
        // The second noise bends the coordinates at which the first one is read, so the pattern
        // curls like flame instead of forming round blots.
        float warp = w.fbm(x / 80.f, y / 80.f, 3) * 2.5f;
        float v = n.fbm(x / 60.f + warp, y / 40.f - warp, 5);
        float column = std::exp(-dx * dx * 6.f) * smooth(1.1f, 0.2f, (y / H));
        // On the centre line, with column at 1 and v at 0.5, heat is 0.8. Halfway to the side the
        // exponential has dropped to 0.22, which leaves a heat of about 0.1.
        float heat = clamp01(column * (0.4f + v) - 0.1f);
        Rgba col = mix(rgb(40, 10, 6), rgb(230, 90, 20), heat);
        // The pale yellow sets in once heat passes about 0.46, where heat * heat * 1.4 exceeds
        // 0.3; a heat of 0.8 gives a share of 0.6.
        col = mix(col, rgb(255, 220, 140), clamp01(heat * heat * 1.4f - 0.3f));
        // The first factor is full up to r of about 0.44 and reaches zero at 1.15, so the picture
        // fades out in an oval with no hard border. Cooler spots are also more transparent.
        float a = clamp01((1.15f - r) * 1.4f) * (0.35f + 0.65f * heat + 0.25f * v);
        p = withAlpha(col, clamp01(a));
    });
    // A pair of flame wings suggests a bird rising from the ashes.
    Noise fl(seed ^ 0xF1Cull);
    for (int side = -1; side <= 1; side += 2) {
        float s = static_cast<float>(side);
        std::vector<Pt> wing = {{W * 0.5f, H * 0.46f}, {W * 0.5f + s * W * 0.18f, H * 0.3f},
                                {W * 0.5f + s * W * 0.46f, H * 0.16f}, {W * 0.5f + s * W * 0.38f, H * 0.3f},
                                {W * 0.5f + s * W * 0.44f, H * 0.34f}, {W * 0.5f + s * W * 0.3f, H * 0.42f},
                                {W * 0.5f + s * W * 0.34f, H * 0.47f}, {W * 0.5f + s * W * 0.12f, H * 0.52f}};
        Canvas wl(c.width(), c.height());
        // The noise moves the wing's outline by up to 13 px in or out, if fbm runs from 0 to 1. It
        // is read at canvas positions, so the tattered edges of the two wings are not mirror
        // images.
        fill(wl, [&](float x, float y) { return sdPolygon(x, y, wing) + (fl.fbm(x / 18.f, y / 18.f) - 0.5f) * 26.f; },
             [&](float x, float y) {
                 float v = fl.fbm(x / 30.f, y / 12.f, 4);
                 Rgba col = mix(rgb(170, 50, 14), rgb(255, 190, 90), v);
                 return withAlpha(col, 0.35f + 0.45f * v);
             },
             fullBox(wl));
        c.blit(wl, 0, 0);
    }
    sc::embers(c, 160, seed, rgb(255, 150, 60), H * 0.1f, H);
    sc::glow(c, W * 0.5f, H * 0.8f, W * 0.3f, H * 0.1f, rgb(255, 120, 40), 0.4f);
    // Dimmer where the screen's white text lies (dim=top:bottom:factor, from
    // the top, in fractions of the height), with soft ends.
    if (std::string dim = f.get("dim"); !dim.empty()) {
        // With dim=0.2:0.4:0.5, a row at 0.3 of the height gets half its brightness and a row at
        // 0.1 keeps all of it; the ramps take up 0.05 on the outer side of both limits. Unless all
        // three numbers are read, the picture stays as it is.
        float top = 0.f, bottom = 0.f, k = 1.f;
        if (std::sscanf(dim.c_str(), "%f:%f:%f", &top, &bottom, &k) == 3) {
            c.each([&](float, float y, Rgba& p) {
                float t = y / H;
                float in = smooth(top - 0.05f, top, t) * (1.f - smooth(bottom, bottom + 0.05f, t));
                // Turns the band's strength into a factor between 1 and k. Alpha is left alone, so
                // the picture gets darker there but not more transparent.
                float m = 1.f - (1.f - k) * in;
                p.r *= m;
                p.g *= m;
                p.b *= m;
            });
        }
    }
    grain(c, seed, 0.03f);
}

}  // namespace art

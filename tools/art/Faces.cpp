// Portraits of survivors and pictures of the creatures they meet. Both are
// drawn four times larger than the frame and filtered down, so the small
// pictures keep clean edges when the game shows them doubled.

#include <cmath>

#include "tools/art/Draw.h"
#include "tools/art/Scenery.h"
#include "tools/art/Styles.h"

namespace art {

namespace {

// Both draw functions multiply the frame's width and height by this and finishPicture divides by
// it again, so a 64 by 64 frame is painted at 256 by 256 and each final pixel is filtered from a 4
// by 4 block.
constexpr int kSuper = 4;
constexpr float kPi = 3.14159265f;

// Drawing in a 64-unit design space whatever the frame size.
struct Pen {
    // Held by reference, so the canvas has to outlive the Pen; drawPortrait and drawMonster keep
    // both as locals, with the canvas declared first.
    Canvas& c;
    float k;  // pixels per design unit
    // Converts one length to canvas pixels, for calls that bypass the helpers below. X(64) is the
    // full canvas width, which the backdrops use as their unit so that their patterns scale with
    // the frame.
    float X(float v) const { return v * k; }
    void circle(float x, float y, float r, Rgba col) { fillCircle(c, x * k, y * k, r * k, col); }
    void ellipse(float x, float y, float rx, float ry, Rgba col) { fillEllipse(c, x * k, y * k, rx * k, ry * k, col); }
    // The points are taken by value because they are scaled in place; the caller's list stays in
    // design units.
    void poly(std::vector<Pt> p, Rgba col) {
        for (Pt& q : p) q = {q.x * k, q.y * k};
        fillPolygon(c, p, col);
    }
    // The width is scaled along with the end points, so a stroke keeps its proportion to the
    // picture at any frame size.
    void seg(Pt a, Pt b, float w, Rgba col) { line(c, {a.x * k, a.y * k}, {b.x * k, b.y * k}, w * k, col); }
    void rect(float x, float y, float w, float h, Rgba col) { fillRect(c, x * k, y * k, w * k, h * k, col); }
    // Fills a shape with a lit-from-upper-left paint.
    void shaded(const std::function<float(float, float)>& sdf, Rgba col, float cx, float cy, float r, float contrast) {
        // fill hands over pixel positions, while the shape is written in design units. The
        // distance it returns is multiplied back by k because cover fades an edge over one pixel;
        // unscaled, the edge would blur across k pixels.
        fill(
            c, [&](float x, float y) { return sdf(x / k, y / k) * k; },
            [&](float x, float y) {
                // Offset from the light's reference point (cx, cy) in multiples of r. The point
                // and radius steer the shading alone and need not match the shape's own centre or
                // size.
                float dx = (x / k - cx) / r, dy = (y / k - cy) / r;
                // Brightness is 1.08 at the reference point, rises up and to the left and falls
                // off with distance. With contrast 0.6, dx = dy = -0.5 gives 1.08 + 0.3 - 0.125 =
                // 1.255, and dx = dy = 0.5 gives 1.08 - 0.3 - 0.125 = 0.655.
                float l = 1.08f - contrast * (0.45f * dx + 0.55f * dy) - 0.25f * (dx * dx + dy * dy);
                // The floor matters for wide shapes such as shoulders, where the squared term
                // would otherwise push the far side to black or below zero.
                return shade(col, std::max(l, 0.3f));
            },
            fullBox(c));
    }
};

// The length, 6, is repeated as a bare modulus in survivorLook, and personLook picks entries by
// number, so adding or reordering colours here changes existing faces.
const Rgba kSkins[] = {rgb(232, 196, 160), rgb(210, 160, 120), rgb(176, 124, 86),
                       rgb(128, 86, 60),   rgb(96, 64, 46),    rgb(196, 176, 150)};
// Eight entries, matched by the modulus 8 in survivorLook. Irises are picked from this table too,
// so a new hair colour also becomes a possible eye colour.
const Rgba kHair[] = {rgb(24, 20, 18),  rgb(70, 44, 26),   rgb(120, 80, 44),  rgb(180, 150, 90),
                      rgb(140, 50, 24), rgb(130, 128, 124), rgb(210, 206, 196), rgb(60, 84, 90)};
// Eight entries, and that 8 is written out in portraitBackdrop, survivorLook, drawPerson and
// drawCreature; a change of length has to reach all of them.
const Rgba kCloth[] = {rgb(70, 80, 50),  rgb(92, 62, 40), rgb(70, 70, 74),  rgb(48, 62, 90),
                       rgb(120, 36, 30), rgb(30, 30, 32), rgb(110, 96, 70), rgb(80, 50, 80)};

// Takes one value from rng, ahead of drawPerson. Dropping that draw or adding another would shift
// every later random proportion and so change every existing portrait.
void portraitBackdrop(Pen& p, Rng& rng, uint64_t seed) {
    Rgba hue = mix(rgb(60, 50, 44), kCloth[rng.below(8)], 0.35f);
    // The seed is altered so that this noise field does not coincide with others built directly
    // from the picture's seed.
    Noise n(seed ^ 0xBAC4ull);
    float s = p.X(64.f);
    p.c.each([&](float x, float y, Rgba& px) {
        // The light sits up and left of the middle, in line with the highlights that Pen::shaded
        // puts on the figure.
        float dx = x / s - 0.45f, dy = y / s - 0.35f;
        float r = std::sqrt(dx * dx + dy * dy);
        float v = n.fbm(x / (s * 0.12f), y / (s * 0.12f), 4);
        // Brightness falls with distance from the light. With v = 0.5 it is about 1.0 at the
        // centre, and in the lower right corner of a square frame, where r is about 0.85, it is
        // about 0.11. Alpha is forced to 1, so the figure is painted on an opaque ground.
        px = withAlpha(shade(hue, (1.05f - r * 1.1f) * (0.75f + 0.4f * v)), 1.f);
    });
}

// The layers go from back to front: white, iris, pupil, highlight, lid. A squint lowers the
// white's half-height, so 0.4 at size 1 leaves 1.25 - 0.4 = 0.85, while the lid line stays where
// it is.
void eye(Pen& p, float x, float y, float size, Rgba iris, bool lashes, float squint) {
    p.ellipse(x, y, 2.3f * size, (1.25f - squint) * size, rgb(214, 204, 188));
    p.circle(x + 0.2f, y + 0.1f, 1.05f * size, iris);
    p.circle(x + 0.2f, y + 0.1f, 0.5f * size, rgb(8, 6, 6));
    p.circle(x - 0.3f, y - 0.35f, 0.28f * size, rgb(255, 255, 255, 0.8f));
    p.seg({x - 2.4f * size, y - 0.9f * size}, {x + 2.4f * size, y - 0.9f * size}, lashes ? 0.9f : 0.55f,
          rgb(20, 14, 12, 0.9f));
}

// What makes one person look unlike another.
struct Look {
    int hairStyle = 1;
    bool female = false;
    Rgba skin, hair, cloth, iris;
    int extra = 0;
    int index = 0;  // feeds the knitted cap's colour
    enum Gear { None, Helmet, Cap, HardHat, BrimHat, Hood } gear = None;
    Rgba gearColour = rgb(60, 60, 56);
    bool shades = false;
    Rgba eyeGlow{};  // alpha 0: ordinary eyes
};

// Uses arithmetic on the index and no random numbers, so a survivor keeps the same features
// whatever the seed. The index must not be negative, because % would then give a negative table
// position. Index 13 gives hair style 1, skin 1, hair 0, cloth 6, iris 2 and extra 4, the gas
// mask.
Look survivorLook(int index) {
    Look l;
    l.index = index;
    l.hairStyle = index % 12;
    // The index / 12 term flips the result every dozen. Without it, hair style and sex would share
    // the index's parity: style 1 would be female each time, whereas here index 1 is female and
    // index 13 is male.
    l.female = (index / 12 + index) % 2 == 1;
    // The added index / 6 shifts the sequence by one each time the six skins have been used, so
    // the order does not simply repeat; the divisions by 12 and 9 below do the same for hair and
    // extra.
    l.skin = kSkins[(index * 5 + index / 6) % 6];
    l.hair = kHair[(index * 3 + index / 12) % 8];
    l.cloth = kCloth[(index * 7 + 3) % 8];
    l.iris = kHair[(index * 5 + 1) % 8];
    l.extra = (index * 7 + index / 9) % 11;
    return l;
}

// Paints from back to front, so the order of the blocks decides what covers what. The rng draws
// are also a fixed sequence (head, strap, eyes, brows, mouth, hair spikes); inserting one early
// changes the face of everybody with the same seed.
void drawPerson(Pen& p, const Look& look, Rng& rng) {
    int hairStyle = look.hairStyle, index = look.index, extra = look.extra;
    bool female = look.female;
    Rgba skin = look.skin, hair = look.hair, cloth = look.cloth;
    float headW = rng.range(11.f, 13.2f) * (female ? 0.94f : 1.f);
    float headH = rng.range(14.f, 15.5f);
    // hx and hy are the head's centre, and the features below are placed relative to them, so the
    // sideways shift moves the whole head while the shoulders stay centred on 32.
    float hx = 32.f + rng.range(-1.f, 1.f), hy = 29.f;

    // Shoulders and clothes.
    p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 70.f, female ? 24.f : 27.f, 21.f); }, cloth, 26.f,
             54.f, 24.f, 0.6f);
    // The shoulder ellipse has its centre below the frame and its top at 70 - 21 = 49, which is
    // where this triangle starts. The neck, painted later and ending at hy + 22 = 51, covers the
    // upper part.
    p.poly({{27.f, 49.f}, {37.f, 49.f}, {32.f, 58.f}}, shade(cloth, 0.55f));  // collar
    if (rng.chance(0.5f)) {
        p.seg({20.f, 52.f}, {24.f, 64.f}, 2.2f, rgb(40, 30, 20));  // pack strap
        p.seg({44.f, 52.f}, {40.f, 64.f}, 2.2f, rgb(40, 30, 20));
    }
    // Hair that falls behind the head.
    if (hairStyle == 2 || hairStyle == 10 || (female && hairStyle == 4))
        p.shaded([&](float x, float y) { return sdRoundBox(x, y, hx, hy + 9.f, headW + 3.f, 17.f, 8.f); }, hair, hx,
                 hy, 18.f, 0.5f);
    // This is the back of the hood, painted before the head so that the face sits inside it. The
    // hair switch further down adds the front for the same style.
    if (hairStyle == 7)  // hood
        p.shaded([&](float x, float y) { return sdEllipse(x, y, hx, hy + 2.f, headW + 6.f, headH + 5.f); },
                 shade(cloth, 0.8f), hx - 4.f, hy - 8.f, 20.f, 0.5f);
    // Neck and head.
    p.rect(hx - 5.f, hy + 10.f, 10.f, 12.f, shade(skin, 0.72f));
    // The ears are centred half a unit inside the head's widest point and painted first, so the
    // head hides their inner part and about 1.5 units stick out. The right one is darker because
    // the light comes from the left.
    p.ellipse(hx - headW + 0.5f, hy + 1.f, 2.f, 3.f, shade(skin, 0.8f));
    p.ellipse(hx + headW - 0.5f, hy + 1.f, 2.f, 3.f, shade(skin, 0.75f));
    // The shape is reused for the beard and the stubble, so both follow the same jaw line.
    auto head = [&](float x, float y) {
        // Narrowing works by stretching x before the ellipse is measured. It starts at 1 at eye
        // level and reaches 0.82 at the chin; at the mouth, 10.5 below hy with headH 15, the face
        // is 1 - 0.18 * 0.7 = 0.874 of the ellipse's width.
        float jaw = y > hy ? (1.f - 0.18f * (y - hy) / headH) : 1.f;  // narrower chin
        return sdEllipse((x - hx) / jaw + hx, y, hx, hy, headW, headH);
    };
    p.shaded(head, skin, hx - 3.f, hy - 4.f, 14.f, 0.55f);
    // Face.
    Rgba iris = look.iris;
    // Brows, nose, glasses, patch and shades are all placed from eyeY and eyeGap, so they stay
    // aligned when these vary.
    float eyeY = hy + rng.range(-0.5f, 1.2f), eyeGap = rng.range(4.6f, 5.8f);
    float squint = rng.range(0.f, 0.4f);
    // The covered eye is skipped here and the patch itself is painted in the switch below. eye
    // takes nothing from rng, so leaving it out does not disturb the draws that follow.
    bool patch = extra == 2;
    eye(p, hx - eyeGap, eyeY, 1.f, iris, female, squint);
    if (!patch) eye(p, hx + eyeGap, eyeY, 1.f, iris, female, squint);
    // The tilt moves the outer and inner ends in opposite directions, and y grows downwards. At
    // 1.2 the outer end is 2.72 above the eye and the inner end 3.88, a worried look; at -1.2 they
    // are 3.68 and 2.92, a frown.
    float browTilt = rng.range(-1.2f, 1.2f);
    Rgba brow = shade(hair, 0.8f);
    p.seg({hx - eyeGap - 2.6f, eyeY - 3.2f + browTilt * 0.4f}, {hx - eyeGap + 2.4f, eyeY - 3.4f - browTilt * 0.4f},
          female ? 0.8f : 1.3f, brow);
    p.seg({hx + eyeGap - 2.4f, eyeY - 3.4f - browTilt * 0.4f}, {hx + eyeGap + 2.6f, eyeY - 3.2f + browTilt * 0.4f},
          female ? 0.8f : 1.3f, brow);
    p.seg({hx + 0.3f, eyeY + 1.f}, {hx - 0.8f, eyeY + 6.f}, 1.f, shade(skin, 0.7f));
    p.seg({hx - 1.6f, eyeY + 6.3f}, {hx + 1.4f, eyeY + 6.3f}, 1.f, shade(skin, 0.6f));
    // The curve shifts the mouth's corners while its middle stays at mouthY. Negative values lift
    // the corners into a smile, and the range reaches further that way than towards a scowl.
    float mouthY = hy + 10.5f, curve = rng.range(-1.2f, 0.8f);
    Rgba lips = female ? rgb(150, 60, 56) : shade(skin, 0.5f);
    p.seg({hx - 3.2f, mouthY + curve}, {hx, mouthY}, female ? 1.3f : 1.f, lips);
    p.seg({hx, mouthY}, {hx + 3.2f, mouthY + curve}, female ? 1.3f : 1.f, lips);
    // Marks of the wasteland.
    switch (extra) {
        case 1:
            p.seg({hx + 3.f, hy - 5.f}, {hx + 9.f, hy + 6.f}, 0.9f, rgb(150, 60, 50));
            break;
        case 2:
            p.ellipse(hx + eyeGap, eyeY, 3.2f, 2.6f, rgb(14, 12, 12));
            p.seg({hx - headW, hy - 6.f}, {hx + headW, hy - 1.f}, 0.9f, rgb(14, 12, 12));
            break;
        // The beard is the overlap of two shapes: max of the head's distance and a half-plane
        // keeps the part of the face below mouthY - 2.5. For a female look just the mouth line is
        // redrawn.
        case 3:
            if (!female)
                p.shaded([&](float x, float y) { return std::max(head(x, y), mouthY - 2.5f - y); }, hair, hx,
                         mouthY + 3.f, 10.f, 0.4f);
            // The beard has just covered the lips, so a single darker line is put back on top of
            // it.
            p.seg({hx - 3.2f, mouthY + curve}, {hx + 3.2f, mouthY + curve}, 1.f, shade(lips, 0.6f));
            break;
        case 4:  // gas mask over mouth and nose
            p.shaded([&](float x, float y) { return sdRoundBox(x, y, hx, mouthY - 1.f, 7.f, 5.f, 3.f); },
                     rgb(60, 62, 60), hx - 2.f, mouthY - 4.f, 8.f, 0.7f);
            p.circle(hx - 6.f, mouthY + 1.f, 2.5f, rgb(40, 40, 38));
            p.circle(hx + 6.f, mouthY + 1.f, 2.5f, rgb(40, 40, 38));
            // The straps run from the sides of the head to the mask's half-width of 7, so they
            // follow the head's random width while the mask keeps its size.
            p.seg({hx - headW, mouthY - 3.f}, {hx - 7.f, mouthY - 2.f}, 0.8f, rgb(20, 20, 20));
            p.seg({hx + 7.f, mouthY - 2.f}, {hx + headW, mouthY - 3.f}, 0.8f, rgb(20, 20, 20));
            break;
        case 5:  // cracked glasses
            // Each rim is a ring: the absolute distance to a circle of radius 3.4, less 0.5, is
            // negative within half a unit on either side, giving a rim one unit thick. This calls
            // fill directly, so the conversion between pixels and design units is done by hand.
            for (float s : {-1.f, 1.f})
                fill(
                    p.c, [&](float x, float y) { return std::fabs(sdCircle(x / p.k, y / p.k, hx + s * eyeGap, eyeY, 3.4f)) * p.k - 0.5f * p.k; },
                    rgb(30, 28, 26), fullBox(p.c));
            // The bridge joins the inner sides of the rims. The smallest eyeGap, 4.6, is greater
            // than the radius 3.4, so there is a space of at least 2.4 units between them.
            p.seg({hx - eyeGap + 3.4f, eyeY}, {hx + eyeGap - 3.4f, eyeY}, 0.6f, rgb(30, 28, 26));
            p.seg({hx + eyeGap - 1.f, eyeY - 2.5f}, {hx + eyeGap + 1.5f, eyeY + 2.f}, 0.4f, rgb(230, 230, 230, 0.8f));
            break;
        case 6:  // bandage round the head
            p.seg({hx - headW - 0.5f, hy - 7.5f}, {hx + headW + 0.5f, hy - 9.f}, 3.f, rgb(220, 214, 196));
            p.circle(hx + 5.f, hy - 8.5f, 1.3f, rgb(150, 30, 24, 0.85f));
            break;
        case 7:  // soot stripes
            p.seg({hx - eyeGap - 3.f, eyeY + 3.f}, {hx - eyeGap + 2.f, eyeY + 3.5f}, 1.1f, rgb(20, 18, 16, 0.8f));
            p.seg({hx + eyeGap - 2.f, eyeY + 3.5f}, {hx + eyeGap + 3.f, eyeY + 3.f}, 1.1f, rgb(20, 18, 16, 0.8f));
            break;
        // Uses the same overlap as the beard but starts higher, at mouthY - 5, and at an alpha of
        // 0.35, so skin and mouth show through and the mouth need not be redrawn.
        case 8:  // stubble
            fill(
                p.c, [&](float x, float y) { return std::max(head(x / p.k, y / p.k), mouthY - 5.f - y / p.k) * p.k; },
                withAlpha(shade(hair, 0.7f), 0.35f), fullBox(p.c));
            break;
        case 9:  // goggles pushed up on the forehead
            p.seg({hx - headW - 0.5f, hy - 8.f}, {hx + headW + 0.5f, hy - 8.f}, 1.6f, rgb(30, 26, 22));
            for (float s : {-1.f, 1.f}) {
                p.circle(hx + s * 4.5f, hy - 8.5f, 3.4f, rgb(40, 36, 30));
                p.circle(hx + s * 4.5f, hy - 8.5f, 2.4f, rgb(90, 130, 120));
            }
            break;
        case 10:  // a dried blood smear
            p.ellipse(hx - 6.f, hy + 5.f, 2.6f, 1.4f, rgb(110, 20, 16, 0.7f));
            break;
        // This is where extra 0 ends up: a face without a mark.
        default: break;
    }
    // Hair on top.
    auto capShape = [&](float dy, float grow) {
        // The returned shape must hold copies. dy and grow are parameters of the outer lambda and
        // are gone once it returns, so capturing them by reference would leave the shape reading
        // dead variables.
        return [=](float x, float y) {
            // Keeps the part of a slightly enlarged head that lies above a hairline. With hy 29
            // and headH 15 the line is at 29 - 6.75 = 22.25; a dy of 2.5 lowers it to 24.75. grow
            // makes the hair stand off the skull.
            return std::max(sdEllipse(x, y, hx, hy - 1.f, headW + grow, headH + grow), y - (hy - headH * 0.45f + dy));
        };
    };
    switch (hairStyle) {
        case 0: break;  // shaved
        case 1: p.shaded(capShape(0.f, 0.8f), hair, hx - 3.f, hy - 12.f, 12.f, 0.5f); break;
        case 2:
        case 4:
        case 9:
        case 10:
            // Four styles share this longer cap. Styles 2 and 10 differ from it by the hair
            // already painted behind the head, style 9 by the swept fringe and style 4 by the side
            // locks.
            p.shaded(capShape(2.5f, 1.6f), hair, hx - 3.f, hy - 12.f, 12.f, 0.5f);
            if (hairStyle == 9) p.poly({{hx - headW - 1.f, hy - 6.f}, {hx + 4.f, hy - 15.f}, {hx + 8.f, hy - 7.f}}, hair);
            if (hairStyle == 4) {
                p.rect(hx - headW - 1.5f, hy - 6.f, 3.5f, 14.f, hair);
                p.rect(hx + headW - 2.f, hy - 6.f, 3.5f, 14.f, hair);
            }
            break;
        case 3:
            // A narrow upright strip with no cap under it, so the sides of the head stay bare.
            // With hy 29 and headH 15 it runs from y = 10 to y = 22, starting 4 units above the
            // skull.
            p.shaded([&](float x, float y) { return sdRoundBox(x, y, hx, hy - headH + 2.f, 2.2f, 6.f, 2.f); }, hair, hx,
                     hy - headH, 6.f, 0.5f);
            break;
        case 5:
            p.shaded(capShape(0.f, 0.8f), hair, hx - 3.f, hy - 12.f, 12.f, 0.5f);
            // The spikes' tips take the function's last random draws, so no other feature shifts
            // because one style uses six more values than the rest.
            for (int i = 0; i < 6; ++i) {
                float x = hx - headW + 2.f + i * headW * 0.4f;
                p.poly({{x - 2.5f, hy - headH + 5.f}, {x + 2.5f, hy - headH + 5.f}, {x + rng.range(-2.f, 2.f), hy - headH - 3.f}},
                       hair);
            }
            break;
        case 6:
            p.shaded(capShape(1.5f, 1.f), hair, hx - 3.f, hy - 12.f, 12.f, 0.5f);
            p.circle(hx, hy - headH - 1.5f, 4.5f, hair);
            break;
        case 7:
            p.shaded(capShape(1.f, 1.4f), shade(cloth, 0.8f), hx - 3.f, hy - 12.f, 12.f, 0.5f);
            break;
        case 8:  // knitted cap
            // For survivorLook's numbers this colour differs from the clothes, since (index + 2)
            // and (index * 7 + 3) cannot be equal modulo 8. Index 8 gives cap colour 2 and cloth
            // colour 3.
            p.shaded(capShape(1.f, 1.4f), kCloth[(index + 2) % 8], hx - 3.f, hy - 12.f, 12.f, 0.5f);
            // The band lies on the cap's lower edge, so its y repeats capShape's hairline formula
            // with the same dy of 1; the two have to change together.
            p.seg({hx - headW - 1.f, hy - headH * 0.45f + 1.f}, {hx + headW + 1.f, hy - headH * 0.45f + 1.f}, 2.2f,
                  shade(kCloth[(index + 2) % 8], 0.7f));
            break;
        case 11:  // bandana
            p.shaded(capShape(0.5f, 1.f), rgb(130, 34, 28), hx - 3.f, hy - 12.f, 12.f, 0.5f);
            p.poly({{hx + headW - 1.f, hy - 6.f}, {hx + headW + 6.f, hy - 3.f}, {hx + headW + 3.f, hy + 1.f}},
                   rgb(110, 28, 22));
            break;
    }
    // Headgear and eyes of the people met on the road.
    Rgba g = look.gearColour;
    // Gear is painted over the hair rather than instead of it, so a hair style that reaches
    // further out than the hat will show around it.
    switch (look.gear) {
        case Look::Helmet:
            p.shaded(capShape(3.f, 2.2f), g, hx - 3.f, hy - 12.f, 12.f, 0.7f);
            p.seg({hx - headW - 2.f, hy - headH * 0.45f + 3.f}, {hx + headW + 2.f, hy - headH * 0.45f + 3.f}, 1.6f, shade(g, 0.6f));
            break;
        case Look::Cap:
            p.shaded(capShape(0.5f, 1.4f), g, hx - 3.f, hy - 12.f, 12.f, 0.6f);
            // The peak extends 7 units past the head on the right and ends flush on the left,
            // which makes the cap look turned to one side.
            p.poly({{hx - headW, hy - headH * 0.45f}, {hx + headW + 7.f, hy - headH * 0.45f},
                    {hx + headW + 5.f, hy - headH * 0.45f + 3.f}, {hx - headW, hy - headH * 0.45f + 2.f}},
                   shade(g, 0.7f));
            p.circle(hx, hy - headH + 4.f, 1.6f, rgb(200, 170, 60));
            break;
        case Look::HardHat:
            p.shaded(capShape(2.f, 2.f), g, hx - 3.f, hy - 12.f, 12.f, 0.7f);
            p.rect(hx - headW - 3.f, hy - headH * 0.45f + 1.f, headW * 2.f + 6.f, 2.f, shade(g, 0.8f));
            // scenery::glow is given canvas pixels here, unlike the Pen helpers, hence the factors
            // of k. The halo goes down before the lamp so that the lamp's disc stays crisp.
            scenery::glow(p.c, hx * p.k, (hy - headH + 6.f) * p.k, 6.f * p.k, 4.f * p.k, rgb(255, 230, 150), 0.8f);
            p.circle(hx, hy - headH + 6.f, 2.f, rgb(255, 250, 220));
            break;
        case Look::BrimHat:
            // The brim is painted first, so the crown overlaps its middle and seems to rise out of
            // it.
            p.ellipse(hx, hy - headH * 0.45f + 1.f, headW + 8.f, 3.f, shade(g, 0.7f));
            p.shaded(capShape(-1.f, 0.5f), g, hx - 3.f, hy - 14.f, 12.f, 0.6f);
            break;
        case Look::Hood:
            p.shaded([&](float x, float y) {
                // Cuts a face opening out of the hood: the negated distance of the inner ellipse
                // keeps what lies outside it. The opening's centre is 4 units lower, so the cloth
                // is 10 units deep at the crown but 2 under the chin.
                return std::max(sdEllipse(x, y, hx, hy - 1.f, headW + 4.f, headH + 4.f),
                                -sdEllipse(x, y, hx, hy + 3.f, headW - 1.f, headH - 2.f));
            }, g, hx - 3.f, hy - 12.f, 16.f, 0.6f);
            break;
        case Look::None: break;
    }
    // Painted after the face, so the lenses hide the eyes that were drawn earlier whatever their
    // colour.
    if (look.shades) {
        p.rect(hx - eyeGap - 3.5f, eyeY - 2.f, 7.f, 4.f, rgb(10, 10, 12));
        p.rect(hx + eyeGap - 3.5f, eyeY - 2.f, 7.f, 4.f, rgb(10, 10, 12));
        p.seg({hx - eyeGap + 3.f, eyeY - 1.f}, {hx + eyeGap - 3.f, eyeY - 1.f}, 0.8f, rgb(10, 10, 12));
        p.seg({hx - eyeGap - 2.f, eyeY - 1.f}, {hx - eyeGap, eyeY - 1.5f}, 0.5f, rgb(255, 255, 255, 0.5f));
    }
    // Alpha works as the switch here. The dark ellipse first hides the ordinary eye; without it
    // the white would show through the glow.
    if (look.eyeGlow.a > 0.f) {
        for (float s : {-1.f, 1.f}) {
            p.ellipse(hx + s * eyeGap, eyeY, 2.6f, 1.6f, rgb(10, 8, 8));
            scenery::glow(p.c, (hx + s * eyeGap) * p.k, eyeY * p.k, 3.f * p.k, 2.f * p.k, look.eyeGlow, 0.7f);
            p.circle(hx + s * eyeGap, eyeY, 0.9f, mix(look.eyeGlow, rgb(255, 255, 230), 0.4f));
        }
    }
}

// The index decides who the person is, while the seed varies proportions and expression. One
// generator serves backdrop and figure in turn, so their order is part of the result.
void drawSurvivor(Pen& p, int index, uint64_t seed) {
    Rng rng(seed);
    portraitBackdrop(p, rng, seed);
    drawPerson(p, survivorLook(index), rng);
}

// Number 0, also the picture of every item and trap: traces in the ash. Boot
// prints pass a half-buried piece of metal that catches the light, and a
// thin wire runs off into the dark: someone or something was here, without
// showing who or what, so it fits a find, a trap and a survivor not yet seen.
void drawUnknown(Pen& p, uint64_t seed) {
    Noise n(seed);
    float s = p.X(64.f);
    // Ash under a low light from beyond the top edge.
    p.c.each([&](float x, float y, Rgba& px) {
        // The noise is sampled relative to the canvas width, so the ash keeps the same grain size
        // in the picture at any resolution.
        float v = n.fbm(x / (s * 0.08f), y / (s * 0.08f), 4);
        // The last term fades from 0.35 at the top to 0 at the bottom of a square frame, which
        // gives the low light from above.
        px = withAlpha(shade(rgb(84, 78, 70), 0.5f + 0.4f * v + 0.35f * (1.f - y / s)), 1.f);
    });
    // Prints walking up from the lower left, smaller with distance.
    struct Step {
        float x, y, k;
    };
    // k shrinks from 1 to 0.6 as y decreases, and x swings left and right between entries, so the
    // prints recede and alternate like a pair of feet.
    const Step steps[] = {{14.f, 56.f, 1.f}, {24.f, 47.f, 0.9f}, {22.f, 34.f, 0.8f}, {31.f, 26.f, 0.7f},
                          {29.f, 15.f, 0.6f}};
    for (const Step& st : steps) {
        Rgba rim = rgb(120, 112, 100, 0.55f), pit = rgb(30, 28, 26, 0.85f);
        p.ellipse(st.x, st.y, 3.6f * st.k, 5.4f * st.k, rim);
        p.ellipse(st.x, st.y + 7.5f * st.k, 3.f * st.k, 3.f * st.k, rim);
        // The dark pit is smaller than the pale rim and set lower, so light seems to catch the far
        // edge. At k = 1 the rim shows 1 unit at the top (5.4 against 4.8 - 0.4) and 0.2 at the
        // bottom.
        p.ellipse(st.x, st.y + 0.4f, 3.f * st.k, 4.8f * st.k, pit);
        p.ellipse(st.x, st.y + 7.5f * st.k + 0.3f, 2.4f * st.k, 2.4f * st.k, pit);
    }
    // The wire, from the dark at the left edge to the buried piece.
    p.seg({0.f, 41.f}, {44.f, 47.f}, 0.7f, rgb(170, 160, 140, 0.8f));
    // The buried piece: a dark wedge with a lit edge and a glint.
    p.poly({{40.f, 46.f}, {54.f, 41.f}, {57.f, 47.f}, {43.f, 51.f}}, rgb(44, 40, 36));
    // This retraces the wedge's upper edge, so it must move with the polygon. The wedge is painted
    // after the wire and covers its end at (44, 47), which makes the wire seem to pass underneath.
    p.seg({40.f, 46.f}, {54.f, 41.f}, 0.9f, rgb(190, 170, 130));
    scenery::glow(p.c, p.X(53.f), p.X(42.f), p.X(6.f), p.X(6.f), rgb(255, 200, 120), 0.7f);
    p.circle(53.f, 42.f, 1.8f, rgb(255, 248, 225));
}

// Like portraitBackdrop but lit nearer the middle, with stronger mottling, and without touching
// rng. It covers every pixel with an opaque colour, so it has to run before any part of the
// creature is painted.
void creatureBackdrop(Pen& p, Rgba hue, uint64_t seed) {
    Noise n(seed ^ 0xC0DEull);
    float s = p.X(64.f);
    p.c.each([&](float x, float y, Rgba& px) {
        float dx = x / s - 0.5f, dy = y / s - 0.45f;
        float r = std::sqrt(dx * dx + dy * dy);
        float v = n.fbm(x / (s * 0.15f), y / (s * 0.15f), 4);
        px = withAlpha(shade(hue, (1.25f - r * 1.3f) * (0.7f + 0.6f * v)), 1.f);
    });
}

// Each eye is a soft halo 2.6 times its radius with a paler core on top. Passing the same point
// twice paints one eye two times, which strengthens its halo; the spider and the drone rely on
// that.
void glowEyes(Pen& p, Pt a, Pt b, float r, Rgba col) {
    for (Pt e : {a, b}) {
        scenery::glow(p.c, e.x * p.k, e.y * p.k, r * 2.6f * p.k, r * 2.6f * p.k, col, 0.6f);
        p.circle(e.x, e.y, r, mix(col, rgb(255, 255, 220), 0.4f));
    }
}

// The monster table's pictures 1 to 24 each have a subject; higher numbers
// reuse the subjects in other colours.
enum Subject {
    // The values run from 1 to 24 without a gap and serve as positions in drawCreature's kindOf
    // table, so the order here and there must match.
    Dog = 1, Gull, Crab, Reptile, Rat, Boar, Crocodile, Vagrant, Drowned, Thug, Doctor, Cultist,
    Guard, Soldier, Hunter, Bear, Bats, Wolf, Swarm, Miner, Gravekeeper, Drone, Bodyguard, Lord
};

// Returns true for subjects drawn as people. On false the look has still been overwritten with a
// survivor's, so a caller should not use it then.
bool personLook(int subject, int variant, Look& l) {
    // Whatever a case below does not set comes from this borrowed survivor, such as the iris and
    // usually the skin. Multiplying by 5 keeps the first five variants of neighbouring subjects on
    // different indexes.
    l = survivorLook(subject * 5 + variant);
    // Clears the borrowed mark, so a scar or a mask appears just where a case asks for it.
    l.extra = 0;
    l.female = false;
    switch (subject) {
        case Vagrant: l.hairStyle = 2; l.extra = 3; l.hair = kHair[5]; l.cloth = rgb(80, 66, 50); break;
        case Thug: l.hairStyle = 11; l.extra = 1; l.cloth = rgb(30, 30, 32); break;
        case Doctor: l.hairStyle = 0; l.extra = 5; l.cloth = rgb(200, 196, 186); l.skin = kSkins[5]; break;
        // The hair style is left as borrowed: index 60 + variant, modulo 12, so variant 0 is
        // shaved under the hood and later variants differ.
        case Cultist:
            l.gear = Look::Hood; l.gearColour = rgb(90, 20, 18); l.eyeGlow = rgb(255, 60, 30);
            l.cloth = rgb(70, 16, 14); break;
        case Guard: l.hairStyle = 1; l.gear = Look::Cap; l.gearColour = rgb(36, 44, 70); l.shades = true;
            l.cloth = rgb(40, 50, 76); break;
        case Hunter: l.hairStyle = 1; l.extra = 3; l.gear = Look::BrimHat; l.gearColour = rgb(86, 62, 40);
            l.cloth = rgb(70, 80, 50); break;
        case Miner: l.hairStyle = 1; l.extra = 3; l.gear = Look::HardHat; l.gearColour = rgb(190, 150, 40);
            l.cloth = rgb(110, 60, 30); break;
        case Bodyguard: l.hairStyle = 0; l.shades = true; l.cloth = rgb(18, 18, 20); l.skin = kSkins[2]; break;
        case Lord: l.hairStyle = 9; l.extra = 2; l.hair = kHair[6]; l.cloth = rgb(120, 24, 20);
            l.eyeGlow = rgb(255, 190, 60); break;
        // Creatures and the masked soldier end here; drawCreature paints them with shapes of their
        // own.
        default: return false;
    }
    return true;
}

void drawCreature(Pen& p, int number, uint64_t seed) {
    Rng rng(seed);
    // Numbers start at 1, hence the shift before and after the remainder. Number 24 gives subject
    // 24 and variant 0, number 25 gives subject 1 and variant 1. A number below 1 would break
    // this, and drawMonster rules it out.
    int subject = (number - 1) % 24 + 1;
    int variant = (number - 1) / 24;
    // Maps a subject to a drawing in the switch below; -1 marks people. Slot 0 is padding because
    // subjects start at 1. Each -1 needs a case in personLook, otherwise the subject would fall
    // through to the switch's default.
    static const int kindOf[25] = {0, 1, 4, 10, 11, 2, 12, 13, -1, 0, -1, -1, -1,
                                   -1, 7, -1, 14, 15, 1, 16, -1, 6, 17, -1, -1};
    int kind = kindOf[subject];
    // Four subjects swap to a different drawing from their second round onwards, so their usual
    // drawings are reached with variant 0.
    if (variant > 0) {  // beyond the table's pictures: stranger kin of the same subjects
        if (subject == Crab) kind = 3;        // giant spider
        if (subject == Swarm) kind = 5;       // slime
        if (subject == Bear) kind = 8;        // brute
        if (subject == Reptile) kind = 9;     // carnivorous growth
    }
    // The raised variant feeds the colours and sizes below. Number 18, the wolf, has variant 1 in
    // place of 0, so it gets red eyes and a head 1.06 times as wide as the hound it shares a
    // drawing with.
    if (subject == Wolf || subject == Drowned || subject == Gull) variant += 1;  // grey wolf, pale drowned, white gull
    static const Rgba hues[] = {rgb(60, 30, 26), rgb(34, 44, 30), rgb(40, 36, 52), rgb(56, 48, 30),
                                rgb(30, 40, 46), rgb(50, 26, 40), rgb(44, 44, 44), rgb(60, 40, 20)};
    // Stepping by 3 through eight colours visits each once before repeating, so neighbours differ:
    // numbers 1, 2 and 3 take entries 3, 6 and 1.
    creatureBackdrop(p, hues[(number * 3) % 8], seed);
    Rgba body = mix(rgb(90, 96, 80), kCloth[(number + variant) % 8], 0.3f + 0.1f * variant);
    Rgba eyes = variant % 2 ? rgb(255, 60, 30) : rgb(230, 220, 60);
    // Cycles through 1, 1.06 and 1.12. It widens the main head or body while eyes, teeth and
    // muzzle keep fixed coordinates, so much larger steps would pull the features out of
    // proportion.
    float grow = 1.f + 0.06f * (variant % 3);
    Look person;
    // The order of the test matters: personLook is called for subjects marked -1 and skipped for
    // the rest. People are finished here and return before the switch.
    if (kind < 0 && personLook(subject, variant, person)) {
        if (variant > 0) person.cloth = mix(person.cloth, kCloth[(number + 3) % 8], 0.5f);
        drawPerson(p, person, rng);
        return;
    }
    switch (kind) {
        case 0: {  // the walking dead
            Rgba skin = subject == Drowned ? rgb(120, 140, 150) : mix(rgb(130, 140, 110), rgb(110, 100, 110), 0.2f * variant);
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 70.f, 26.f, 22.f); }, shade(body, 0.7f), 26.f, 54.f, 24.f, 0.6f);
            p.rect(27.f, 38.f, 10.f, 14.f, shade(skin, 0.7f));
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 28.f, 12.5f * grow, 15.f); }, skin, 28.f, 22.f, 14.f, 0.6f);
            p.ellipse(27.f, 28.f, 3.6f, 3.f, rgb(20, 16, 14));
            p.ellipse(37.f, 28.f, 3.6f, 3.f, rgb(20, 16, 14));
            // The glow sits inside the dark sockets painted just before, half a unit below their
            // centres, so it reads as light from deep within.
            glowEyes(p, {27.f, 28.5f}, {37.f, 28.5f}, 1.f, eyes);
            p.ellipse(32.f, 39.f, 5.f, 2.6f, rgb(40, 10, 10));
            for (int i = 0; i < 5; ++i) p.rect(28.5f + i * 1.5f, 37.6f, 1.f, 1.6f, rgb(200, 190, 160));
            // The wound's position is the one random draw used by the non-human drawings from the
            // shared generator; it moves between x = 24 and x = 28.
            p.ellipse(24.f + rng.range(0.f, 4.f), 20.f, 3.f, 2.f, rgb(110, 20, 16, 0.8f));
            p.seg({36.f, 16.f}, {42.f, 24.f}, 0.8f, rgb(60, 20, 16));
            break;
        }
        case 1: {  // mutant hound
            Rgba fur = subject == Wolf ? rgb(110, 108, 104) : mix(rgb(96, 70, 46), rgb(40, 40, 40), 0.3f * (variant % 2));
            // Ears go down first so that the head overlaps their bases; the rat, boar and bear
            // drawings depend on the same order.
            p.poly({{16.f, 14.f}, {24.f, 24.f}, {18.f, 30.f}}, shade(fur, 0.8f));
            p.poly({{48.f, 14.f}, {40.f, 24.f}, {46.f, 30.f}}, shade(fur, 0.8f));
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 32.f, 16.f * grow, 14.f); }, fur, 28.f, 26.f, 16.f, 0.6f);
            p.shaded([&](float x, float y) { return sdRoundBox(x, y, 32.f, 44.f, 8.f, 9.f, 5.f); }, shade(fur, 0.9f), 30.f, 40.f, 10.f, 0.6f);
            p.ellipse(32.f, 38.f, 3.f, 2.f, rgb(16, 12, 12));
            glowEyes(p, {25.f, 29.f}, {39.f, 29.f}, 1.3f, eyes);
            p.seg({24.f, 50.f}, {40.f, 50.f}, 1.2f, rgb(30, 8, 8));
            for (float x : {26.f, 29.f, 35.f, 38.f}) p.poly({{x - 1.f, 49.f}, {x + 1.f, 49.f}, {x, 53.f}}, rgb(220, 210, 180));
            break;
        }
        case 2: {  // plague rat
            Rgba fur = mix(rgb(90, 80, 70), rgb(60, 56, 60), 0.3f * (variant % 2));
            p.circle(19.f, 20.f, 7.f, shade(fur, 0.8f));
            p.circle(45.f, 20.f, 7.f, shade(fur, 0.8f));
            p.circle(19.f, 20.f, 4.f, rgb(150, 90, 90));
            p.circle(45.f, 20.f, 4.f, rgb(150, 90, 90));
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 36.f, 15.f * grow, 16.f); }, fur, 28.f, 30.f, 16.f, 0.6f);
            glowEyes(p, {26.f, 32.f}, {38.f, 32.f}, 1.4f, eyes);
            p.circle(32.f, 44.f, 2.2f, rgb(190, 110, 110));
            p.rect(30.3f, 47.f, 1.5f, 4.f, rgb(220, 200, 150));
            p.rect(32.3f, 47.f, 1.5f, 4.f, rgb(220, 200, 150));
            // The whiskers start one unit apart and end three apart, at y = 41, 44 and 47, so they
            // fan out. s mirrors the set to the other side.
            for (float s : {-1.f, 1.f})
                for (int i = 0; i < 3; ++i) p.seg({32.f + s * 4.f, 44.f + i}, {32.f + s * 16.f, 41.f + i * 3.f}, 0.4f, rgb(200, 190, 170, 0.7f));
            break;
        }
        case 3: {  // giant spider
            Rgba shell = mix(rgb(90, 70, 56), rgb(110, 60, 96), 0.35f * (variant % 2));
            // Legs are painted before the body, which then hides their inner ends. Each has a
            // thicker upper and a thinner lower part that meet at a shared joint, so the two
            // strokes read as one bent limb.
            for (float s : {-1.f, 1.f})
                for (int i = 0; i < 4; ++i) {
                    Pt a{32.f + s * 6.f, 34.f + i * 2.f};
                    Pt k{32.f + s * (18.f + i * 2.f), 20.f + i * 7.f};
                    Pt e{32.f + s * (26.f + i), 38.f + i * 6.f};
                    p.seg(a, k, 1.6f, shade(shell, 0.8f));
                    p.seg(k, e, 1.2f, shade(shell, 0.8f));
                }
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 44.f, 11.f * grow, 12.f); }, shell, 28.f, 40.f, 12.f, 0.7f);
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 30.f, 8.f, 7.f); }, shade(shell, 1.2f), 30.f, 27.f, 8.f, 0.7f);
            // Four eyes in a zigzag, 2.7 units apart, with y switching between 28 and 27. Both
            // arguments are the same point because glowEyes works in pairs.
            for (int i = 0; i < 4; ++i) glowEyes(p, {28.f + i * 2.7f, 28.f - (i % 2)}, {28.f + i * 2.7f, 28.f - (i % 2)}, 0.8f, eyes);
            p.seg({28.f, 50.f}, {36.f, 40.f}, 1.f, rgb(150, 30, 24, 0.8f));
            break;
        }
        case 4: {  // carrion crow
            Rgba plume = subject == Gull ? rgb(196, 196, 190) : mix(rgb(62, 62, 74), rgb(86, 70, 54), 0.35f * (variant % 2));
            // Both wings start on the body's centre line, so the body painted next hides the join.
            // The mirrored wing lists its points in the opposite winding, and fillPolygon has to
            // accept either direction.
            for (float s : {-1.f, 1.f})
                p.poly({{32.f, 34.f}, {32.f + s * 30.f, 14.f}, {32.f + s * 26.f, 28.f}, {32.f + s * 30.f, 34.f},
                        {32.f + s * 22.f, 40.f}, {32.f + s * 24.f, 48.f}, {32.f + s * 8.f, 44.f}},
                       shade(plume, 0.9f));
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 40.f, 7.f, 14.f); }, plume, 30.f, 34.f, 10.f, 0.6f);
            p.shaded([&](float x, float y) { return sdCircle(x, y, 32.f, 24.f, 6.f * grow); }, plume, 30.f, 22.f, 6.f, 0.6f);
            p.poly({{29.f, 26.f}, {35.f, 26.f}, {32.f, 34.f}}, subject == Gull ? rgb(220, 170, 40) : rgb(150, 130, 80));
            glowEyes(p, {29.5f, 23.f}, {34.5f, 23.f}, 0.9f, eyes);
            break;
        }
        case 5: {  // slime
            Rgba goo = mix(rgb(80, 130, 50), rgb(120, 60, 120), (variant % 3) * 0.4f);
            // Seeded apart from the other noise so that the outline's wobble does not repeat the
            // pattern of the backdrop.
            Noise n(seed ^ 0x5111ull);
            p.shaded([&](float x, float y) {
                // Adding noise to the distance moves the outline: a value of 0.7 gives +1 and
                // pulls the edge in by about one unit, 0.3 pushes it out by as much. Sampling in
                // design units keeps the shape the same at any frame size.
                float wob = (n.fbm(x / 6.f, y / 6.f) - 0.5f) * 5.f;
                return sdEllipse(x, y, 32.f, 40.f, 20.f * grow, 16.f) + wob;
            }, goo, 26.f, 32.f, 18.f, 0.7f);
            for (int i = 0; i < 3; ++i) p.rect(22.f + i * 9.f, 52.f, 2.f, 5.f + i * 2.f, shade(goo, 0.8f));
            // The number of eyes follows the variant. Slime is reached from variant 1 on, so
            // variants 1, 2 and 3 have 3, 4 and 2 eyes.
            for (int i = 0; i < 2 + variant % 3; ++i) {
                float x = 24.f + i * 7.f, y = 34.f + (i % 2) * 5.f;
                p.circle(x, y, 3.f, rgb(230, 230, 200));
                p.circle(x + 0.5f, y, 1.4f, rgb(10, 10, 10));
            }
            p.ellipse(27.f, 31.f, 4.f, 2.f, rgb(255, 255, 255, 0.35f));
            break;
        }
        case 6: {  // wraith
            Rgba shroud = mix(rgb(50, 48, 46), rgb(30, 40, 50), 0.4f * (variant % 2));
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 44.f, 24.f, 30.f); }, shroud, 28.f, 30.f, 24.f, 0.6f);
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 32.f, 11.f * grow, 13.f); }, rgb(210, 200, 180), 29.f, 28.f, 12.f, 0.7f);
            p.ellipse(27.f, 31.f, 3.4f, 3.8f, rgb(12, 10, 10));
            p.ellipse(37.f, 31.f, 3.4f, 3.8f, rgb(12, 10, 10));
            // Odd variants replace the usual red with blue; even ones keep the yellow chosen
            // above.
            glowEyes(p, {27.f, 31.f}, {37.f, 31.f}, 1.1f, variant % 2 ? rgb(80, 200, 255) : eyes);
            p.poly({{32.f, 35.f}, {30.5f, 39.f}, {33.5f, 39.f}}, rgb(20, 16, 14));
            for (int i = 0; i < 6; ++i) p.rect(27.5f + i * 1.7f, 41.f, 1.2f, 2.5f, rgb(190, 180, 160));
            break;
        }
        case 7: {  // raider in a gas mask
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 70.f, 27.f, 22.f); }, rgb(60, 50, 40), 26.f, 54.f, 24.f, 0.6f);
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 30.f, 13.f * grow, 15.f); }, rgb(70, 72, 66), 28.f, 24.f, 14.f, 0.6f);
            // The max with y - 24 keeps the part of the ellipse above y = 24, which leaves the
            // mask's lenses, whose tops are at 25, uncovered.
            p.shaded([&](float x, float y) { return std::max(sdEllipse(x, y, 32.f, 26.f, 14.5f, 14.f), y - 24.f); },
                     kCloth[(number + 1) % 8], 28.f, 16.f, 14.f, 0.6f);
            p.circle(26.f, 29.f, 4.f, rgb(30, 30, 28));
            p.circle(38.f, 29.f, 4.f, rgb(30, 30, 28));
            glowEyes(p, {26.f, 29.f}, {38.f, 29.f}, 2.2f, variant % 2 ? rgb(200, 40, 30) : rgb(90, 160, 140));
            p.shaded([&](float x, float y) { return sdCircle(x, y, 32.f, 40.f, 5.f); }, rgb(50, 50, 48), 30.f, 38.f, 5.f, 0.7f);
            for (int i = -2; i <= 2; ++i) p.seg({32.f + i * 1.6f, 37.f}, {32.f + i * 1.6f, 43.f}, 0.5f, rgb(20, 20, 20));
            break;
        }
        case 8: {  // brute
            Rgba hide = mix(rgb(120, 100, 80), rgb(100, 110, 90), 0.3f * (variant % 2));
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 68.f, 31.f, 24.f); }, shade(hide, 0.8f), 26.f, 52.f, 28.f, 0.6f);
            p.shaded([&](float x, float y) { return sdRoundBox(x, y, 32.f, 32.f, 17.f * grow, 17.f, 9.f); }, hide, 27.f, 26.f, 18.f, 0.6f);
            p.seg({20.f, 24.f}, {30.f, 27.f}, 2.2f, shade(hide, 0.5f));
            p.seg({34.f, 27.f}, {44.f, 24.f}, 2.2f, shade(hide, 0.5f));
            glowEyes(p, {26.f, 29.f}, {38.f, 29.f}, 1.f, eyes);
            p.seg({24.f, 42.f}, {40.f, 42.f}, 1.6f, rgb(40, 20, 16));
            p.poly({{25.f, 42.f}, {28.f, 42.f}, {25.5f, 35.f}}, rgb(220, 210, 180));
            p.poly({{36.f, 42.f}, {39.f, 42.f}, {38.5f, 35.f}}, rgb(220, 210, 180));
            // Each stitch begins exactly on the scar drawn next, which goes 4 units across and 12
            // down: stitch 2 starts at (42, 20), and so does that point of the scar.
            for (int i = 0; i < 4; ++i) p.seg({40.f + i, 14.f + i * 3.f}, {44.f + i, 15.f + i * 3.f}, 0.6f, rgb(40, 20, 16));
            p.seg({40.f, 14.f}, {44.f, 26.f}, 0.7f, rgb(120, 40, 30));
            break;
        }
        case 10: {  // crab
            Rgba shell = mix(rgb(190, 80, 40), rgb(150, 110, 60), 0.4f * (variant % 2));
            // Limbs and eye stalks are painted before the shell, so the shell covers where the
            // arms and stalks join it. s is -1 for the left side and 1 for the right.
            for (float s : {-1.f, 1.f}) {
                for (int i = 0; i < 3; ++i)
                    p.seg({32.f + s * 10.f, 42.f + i * 3.f}, {32.f + s * (24.f + i * 2.f), 50.f + i * 4.f}, 1.6f, shade(shell, 0.7f));
                p.seg({32.f + s * 10.f, 36.f}, {32.f + s * 18.f, 26.f}, 2.2f, shade(shell, 0.8f));
                p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f + s * 20.f, 20.f, 6.f, 5.f); }, shell, 30.f + s * 18.f, 18.f, 6.f, 0.7f);
                // A dark wedge laid over the claw makes it look open; it has to come after the
                // claw's own shape.
                p.poly({{32.f + s * 18.f, 18.f}, {32.f + s * 26.f, 12.f}, {32.f + s * 24.f, 19.f}}, rgb(20, 10, 8));
                p.seg({32.f + s * 4.f, 32.f}, {32.f + s * 5.f, 26.f}, 1.f, shade(shell, 0.7f));
                p.circle(32.f + s * 5.f, 25.f, 1.8f, rgb(12, 10, 10));
            }
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 40.f, 14.f * grow, 9.f); }, shell, 28.f, 36.f, 14.f, 0.7f);
            for (int i = 0; i < 4; ++i) p.circle(26.f + i * 4.f, 39.f + (i % 2), 0.8f, rgb(250, 200, 160, 0.6f));
            break;
        }
        case 11: {  // snake or lizard, rearing
            Rgba scale = mix(rgb(70, 110, 60), rgb(150, 90, 40), 0.5f * (variant % 2));
            Noise n(seed ^ 0x5CA1ull);
            // The distance to a segment less 7 gives a thick, round-ended tube. It starts at y =
            // 64, the lower edge of a square frame, so the neck seems to come in from outside.
            p.shaded([&](float x, float y) { return sdSegment(x, y, {40.f, 64.f}, {34.f, 40.f}) - 7.f; }, shade(scale, 0.8f), 34.f, 46.f, 12.f, 0.6f);
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 30.f, 30.f, 13.f * grow, 9.f); }, scale, 26.f, 26.f, 12.f, 0.7f);
            // The pattern darkens pixels already on the canvas, so its place in the sequence
            // counts: after the body, which it marks, and before eyes, mouth and tongue, which
            // keep their plain colours.
            p.c.each([&](float x, float y, Rgba& px) {
                if (px.a <= 0.f) return;
                if (n.ridge(x / (p.k * 3.f), y / (p.k * 3.f), 2) > 0.82f) px = shade(px, 0.7f);
            });
            for (float ex : {24.f, 35.f}) {
                p.ellipse(ex, 27.f, 2.4f, 1.8f, rgb(230, 200, 50));
                p.rect(ex - 0.4f, 25.5f, 0.8f, 3.f, rgb(10, 10, 10));
            }
            p.seg({18.f, 33.f}, {40.f, 33.f}, 0.8f, rgb(20, 16, 12));
            p.seg({17.f, 33.f}, {12.f, 35.f}, 0.7f, rgb(170, 40, 40));
            p.seg({12.f, 35.f}, {9.f, 33.f}, 0.6f, rgb(170, 40, 40));
            p.seg({12.f, 35.f}, {10.f, 38.f}, 0.6f, rgb(170, 40, 40));
            break;
        }
        case 12: {  // boar
            Rgba hide = mix(rgb(90, 66, 50), rgb(60, 50, 44), 0.4f * (variant % 2));
            p.poly({{18.f, 16.f}, {25.f, 22.f}, {17.f, 27.f}}, shade(hide, 0.7f));
            p.poly({{46.f, 16.f}, {39.f, 22.f}, {47.f, 27.f}}, shade(hide, 0.7f));
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 32.f, 17.f * grow, 15.f); }, hide, 28.f, 26.f, 16.f, 0.6f);
            // The bristles start just inside the top of the head, at y = 18 against its edge at
            // 17, and go down after it, so their roots leave no gap.
            for (int i = 0; i < 7; ++i) p.seg({24.f + i * 2.5f, 18.f}, {23.f + i * 2.5f, 13.f}, 0.9f, shade(hide, 0.5f));
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 42.f, 8.f, 5.5f); }, rgb(150, 100, 90), 31.f, 40.f, 8.f, 0.6f);
            p.circle(29.f, 42.f, 1.3f, rgb(30, 16, 14));
            p.circle(35.f, 42.f, 1.3f, rgb(30, 16, 14));
            glowEyes(p, {25.f, 30.f}, {39.f, 30.f}, 1.1f, eyes);
            for (float s : {-1.f, 1.f}) p.poly({{32.f + s * 7.f, 46.f}, {32.f + s * 9.f, 46.f}, {32.f + s * 12.f, 38.f}}, rgb(230, 220, 190));
            break;
        }
        case 13: {  // crocodile, seen from the front
            Rgba hide = mix(rgb(60, 80, 50), rgb(70, 70, 50), 0.4f * (variant % 2));
            p.shaded([&](float x, float y) { return sdRoundBox(x, y, 32.f, 40.f, 12.f, 18.f, 8.f); }, hide, 28.f, 30.f, 16.f, 0.6f);
            p.seg({22.f, 44.f}, {42.f, 44.f}, 1.2f, rgb(20, 14, 10));
            for (int i = 0; i < 7; ++i) {
                float x = 23.f + i * 3.f;
                // Downward teeth are centred on x and upward ones on x + 1.5, half of the 3-unit
                // spacing, so the two rows interlock along the mouth line.
                p.poly({{x - 1.f, 44.f}, {x + 1.f, 44.f}, {x, 47.f}}, rgb(230, 220, 190));
                p.poly({{x + 0.5f, 44.f}, {x + 2.5f, 44.f}, {x + 1.5f, 41.5f}}, rgb(230, 220, 190));
            }
            for (float s : {-1.f, 1.f}) {
                p.shaded([&](float x, float y) { return sdCircle(x, y, 32.f + s * 9.f, 22.f, 5.f); }, hide, 30.f + s * 9.f, 20.f, 5.f, 0.7f);
                p.ellipse(32.f + s * 9.f, 22.f, 2.6f, 2.f, rgb(220, 180, 40));
                p.rect(32.f + s * 9.f - 0.4f, 20.f, 0.8f, 4.f, rgb(10, 10, 10));
            }
            p.circle(29.f, 54.f, 1.f, rgb(20, 14, 10));
            p.circle(35.f, 54.f, 1.f, rgb(20, 14, 10));
            break;
        }
        case 14: {  // bear
            Rgba fur = mix(rgb(70, 50, 36), rgb(30, 28, 28), 0.5f * (variant % 2));
            p.circle(18.f, 17.f, 6.f, shade(fur, 0.8f));
            p.circle(46.f, 17.f, 6.f, shade(fur, 0.8f));
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 33.f, 19.f * grow, 17.f); }, fur, 28.f, 27.f, 18.f, 0.6f);
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 41.f, 8.f, 6.f); }, mix(fur, rgb(150, 120, 90), 0.4f), 31.f, 39.f, 8.f, 0.6f);
            p.ellipse(32.f, 38.f, 3.f, 2.f, rgb(14, 10, 10));
            glowEyes(p, {25.f, 30.f}, {39.f, 30.f}, 1.f, eyes);
            p.seg({28.f, 45.f}, {36.f, 45.f}, 1.f, rgb(30, 10, 10));
            break;
        }
        case 15: {  // bats
            for (int i = 0; i < 3; ++i) {
                // Gives a small bat at (18, 22), a larger one at (32, 40) with scale 1.3, and a
                // small one at (46, 22). Wings, ears and eyes are offsets from these, mostly
                // multiplied by sz.
                float cx = 18.f + i * 14.f, cy = 22.f + (i % 2) * 18.f, sz = i == 1 ? 1.3f : 0.9f;
                Rgba col = rgb(40, 34, 38);
                for (float s : {-1.f, 1.f})
                    p.poly({{cx, cy}, {cx + s * 13.f * sz, cy - 6.f * sz}, {cx + s * 10.f * sz, cy + 1.f * sz},
                            {cx + s * 12.f * sz, cy + 5.f * sz}, {cx + s * 6.f * sz, cy + 2.f * sz}, {cx + s * 3.f * sz, cy + 5.f * sz}},
                           col);
                p.ellipse(cx, cy + 1.f, 2.6f * sz, 4.f * sz, col);
                p.poly({{cx - 2.f * sz, cy - 2.f * sz}, {cx - 1.f * sz, cy - 6.f * sz}, {cx, cy - 2.f * sz}}, col);
                p.poly({{cx, cy - 2.f * sz}, {cx + 1.f * sz, cy - 6.f * sz}, {cx + 2.f * sz, cy - 2.f * sz}}, col);
                glowEyes(p, {cx - 1.f * sz, cy - 1.f}, {cx + 1.f * sz, cy - 1.f}, 0.5f * sz, eyes);
            }
            break;
        }
        case 16: {  // swarm of stinging insects
            // A generator of its own keeps the swarm independent of how many values are taken from
            // the shared one.
            Rng r(seed ^ 0x5A4Aull);
            scenery::glow(p.c, 32.f * p.k, 32.f * p.k, 20.f * p.k, 16.f * p.k, rgb(120, 110, 40), 0.3f);
            for (int i = 0; i < 40; ++i) {
                // The second factor, between 0.5 and 1, draws the insects towards the middle. d
                // stays within 22, and with the flattening below the swarm fits within about 22
                // units sideways and 17.6 up or down.
                float a = r.range(0.f, 2.f * kPi), d = r.range(0.f, 22.f) * (0.5f + 0.5f * r.uniform());
                float x = 32.f + std::cos(a) * d, y = 32.f + std::sin(a) * d * 0.8f;
                float sz = r.range(0.6f, 1.4f);
                p.ellipse(x, y, 1.6f * sz, 1.f * sz, i % 3 ? rgb(40, 34, 20) : rgb(190, 150, 40));
                p.ellipse(x - 0.5f, y - 1.2f * sz, 1.2f * sz, 0.6f * sz, rgb(220, 220, 210, 0.6f));
            }
            break;
        }
        case 17: {  // patrol drone
            Rgba metal = rgb(90, 96, 100);
            // Arms and rotors come before the hull, which then covers the point where the four
            // arms meet.
            for (float s : {-1.f, 1.f}) {
                p.seg({32.f, 32.f}, {32.f + s * 18.f, 22.f}, 2.f, shade(metal, 0.8f));
                p.seg({32.f, 32.f}, {32.f + s * 18.f, 44.f}, 2.f, shade(metal, 0.8f));
                for (float ry : {22.f, 44.f}) {
                    p.ellipse(32.f + s * 18.f, ry, 9.f, 2.2f, rgb(150, 150, 150, 0.35f));
                    p.circle(32.f + s * 18.f, ry, 1.6f, shade(metal, 0.6f));
                }
            }
            p.shaded([&](float x, float y) { return sdRoundBox(x, y, 32.f, 33.f, 9.f, 6.f, 3.f); }, metal, 30.f, 30.f, 9.f, 0.8f);
            p.circle(32.f, 38.f, 3.f, rgb(20, 20, 22));
            // Both points are the same because the drone has a single lens; its halo is therefore
            // applied twice.
            glowEyes(p, {32.f, 38.f}, {32.f, 38.f}, 1.4f, rgb(255, 40, 30));
            break;
        }
        // Kind 9 has no case of its own and lands here, so a new kind without a case would also be
        // drawn as this plant.
        default: {  // carnivorous growth
            Rgba stem = mix(rgb(60, 90, 40), rgb(90, 60, 40), 0.3f * (variant % 2));
            for (int i = 0; i < 5; ++i) {
                // y grows downwards, so negative angles point up. The tendrils spread from -27
                // degrees at i = 0 to about -149 at i = 4, nearly even on both sides of the
                // vertical.
                float a = -kPi * (0.15f + 0.17f * i);
                p.seg({32.f, 60.f}, {32.f + std::cos(a) * 28.f, 56.f + std::sin(a) * 30.f}, 2.2f, shade(stem, 0.8f));
            }
            for (int i = 0; i < 6; ++i) {
                float a = i * kPi / 3.f;
                // Six petals, 60 degrees apart, at a distance of 10 from the centre. They share
                // one light reference at (30, 28), so the flower is shaded as a single body.
                p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f + std::cos(a) * 10.f, 32.f + std::sin(a) * 10.f, 7.f, 7.f); },
                         variant % 2 ? rgb(140, 40, 60) : rgb(150, 80, 30), 30.f, 28.f, 12.f, 0.5f);
            }
            p.circle(32.f, 32.f, 9.f * grow, rgb(50, 10, 12));
            for (int i = 0; i < 10; ++i) {
                float a = i * kPi / 5.f;
                // The teeth point inwards from 8.5 to 4.5. The mouth's radius is at least 9, since
                // grow is 1 or more, so their roots stay inside the dark disc.
                Pt o{32.f + std::cos(a) * 8.5f, 32.f + std::sin(a) * 8.5f};
                Pt in{32.f + std::cos(a) * 4.5f, 32.f + std::sin(a) * 4.5f};
                p.seg(o, in, 1.1f, rgb(230, 220, 190));
            }
            break;
        }
    }
}

// The order matters: shrinking comes first, so that vignette, grain and border work on final
// pixels. Applied to the large canvas, the grain would be averaged away and a one-pixel border
// would fade to a quarter of its width.
void finishPicture(Canvas& big, Canvas& out, uint64_t seed) {
    Canvas small = big.downsample(kSuper);
    vignette(small, 0.35f, 2.f);
    grain(small, seed, 0.04f);
    // A thin dark edge seats the picture in its frame.
    int w = small.width(), h = small.height();
    // One combined test darkens each rim pixel once, corners included; four separate passes would
    // darken the corners twice.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) small.set(x, y, shade(small.get(x, y), 0.35f));
    // The caller's canvas is replaced as a whole, so whatever it held before does not show
    // through.
    out = small;
}

}  // namespace

void drawPortrait(const FrameSpec& f, Canvas& c) {
    // A missing index counts as 0 and gives the unknown picture, as does a negative one. The cast
    // drops the fraction, so 0.9 is 0 as well.
    int index = static_cast<int>(f.num("index", 0.f));
    Canvas big(c.width() * kSuper, c.height() * kSuper);
    // The scale comes from the width alone: a frame 64 wide has a large canvas of 256 and k = 4.
    // The 64 design units therefore span the height too when the frame is square.
    Pen pen{big, big.width() / 64.f};
    // One seed drives the drawing and the grain, so the same seed repeats the whole picture.
    uint64_t seed = frameSeed(f);
    if (index <= 0) drawUnknown(pen, seed);
    else drawSurvivor(pen, index, seed);
    finishPicture(big, c, seed);
}

void drawMonster(const FrameSpec& f, Canvas& c) {
    // Unlike portraits there is no picture 0: a missing, zero or negative index becomes 1, which
    // keeps the subject arithmetic in drawCreature within its table.
    int number = std::max(1, static_cast<int>(f.num("index", 1.f)));
    Canvas big(c.width() * kSuper, c.height() * kSuper);
    Pen pen{big, big.width() / 64.f};
    uint64_t seed = frameSeed(f);
    drawCreature(pen, number, seed);
    finishPicture(big, c, seed);
}

}  // namespace art

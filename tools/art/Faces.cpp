// Portraits of survivors and pictures of the creatures they meet. Both are
// drawn four times larger than the frame and filtered down, so the small
// pictures keep clean edges when the game shows them doubled.

#include <cmath>

#include "tools/art/Draw.h"
#include "tools/art/Scenery.h"
#include "tools/art/Styles.h"

namespace art {

namespace {

constexpr int kSuper = 4;
constexpr float kPi = 3.14159265f;

// Drawing in a 64-unit design space whatever the frame size.
struct Pen {
    Canvas& c;
    float k;  // pixels per design unit
    float X(float v) const { return v * k; }
    void circle(float x, float y, float r, Rgba col) { fillCircle(c, x * k, y * k, r * k, col); }
    void ellipse(float x, float y, float rx, float ry, Rgba col) { fillEllipse(c, x * k, y * k, rx * k, ry * k, col); }
    void poly(std::vector<Pt> p, Rgba col) {
        for (Pt& q : p) q = {q.x * k, q.y * k};
        fillPolygon(c, p, col);
    }
    void seg(Pt a, Pt b, float w, Rgba col) { line(c, {a.x * k, a.y * k}, {b.x * k, b.y * k}, w * k, col); }
    void rect(float x, float y, float w, float h, Rgba col) { fillRect(c, x * k, y * k, w * k, h * k, col); }
    // Fills a shape with a lit-from-upper-left paint.
    void shaded(const std::function<float(float, float)>& sdf, Rgba col, float cx, float cy, float r, float contrast) {
        fill(
            c, [&](float x, float y) { return sdf(x / k, y / k) * k; },
            [&](float x, float y) {
                float dx = (x / k - cx) / r, dy = (y / k - cy) / r;
                float l = 1.08f - contrast * (0.45f * dx + 0.55f * dy) - 0.25f * (dx * dx + dy * dy);
                return shade(col, std::max(l, 0.3f));
            },
            fullBox(c));
    }
};

const Rgba kSkins[] = {rgb(232, 196, 160), rgb(210, 160, 120), rgb(176, 124, 86),
                       rgb(128, 86, 60),   rgb(96, 64, 46),    rgb(196, 176, 150)};
const Rgba kHair[] = {rgb(24, 20, 18),  rgb(70, 44, 26),   rgb(120, 80, 44),  rgb(180, 150, 90),
                      rgb(140, 50, 24), rgb(130, 128, 124), rgb(210, 206, 196), rgb(60, 84, 90)};
const Rgba kCloth[] = {rgb(70, 80, 50),  rgb(92, 62, 40), rgb(70, 70, 74),  rgb(48, 62, 90),
                       rgb(120, 36, 30), rgb(30, 30, 32), rgb(110, 96, 70), rgb(80, 50, 80)};

void portraitBackdrop(Pen& p, Rng& rng, uint64_t seed) {
    Rgba hue = mix(rgb(60, 50, 44), kCloth[rng.below(8)], 0.35f);
    Noise n(seed ^ 0xBAC4ull);
    float s = p.X(64.f);
    p.c.each([&](float x, float y, Rgba& px) {
        float dx = x / s - 0.45f, dy = y / s - 0.35f;
        float r = std::sqrt(dx * dx + dy * dy);
        float v = n.fbm(x / (s * 0.12f), y / (s * 0.12f), 4);
        px = withAlpha(shade(hue, (1.05f - r * 1.1f) * (0.75f + 0.4f * v)), 1.f);
    });
}

void eye(Pen& p, float x, float y, float size, Rgba iris, bool lashes, float squint) {
    p.ellipse(x, y, 2.3f * size, (1.25f - squint) * size, rgb(214, 204, 188));
    p.circle(x + 0.2f, y + 0.1f, 1.05f * size, iris);
    p.circle(x + 0.2f, y + 0.1f, 0.5f * size, rgb(8, 6, 6));
    p.circle(x - 0.3f, y - 0.35f, 0.28f * size, rgb(255, 255, 255, 0.8f));
    p.seg({x - 2.4f * size, y - 0.9f * size}, {x + 2.4f * size, y - 0.9f * size}, lashes ? 0.9f : 0.55f,
          rgb(20, 14, 12, 0.9f));
}

void drawSurvivor(Pen& p, int index, uint64_t seed) {
    Rng rng(seed);
    portraitBackdrop(p, rng, seed);
    int hairStyle = index % 12;
    bool female = (index / 12 + index) % 2 == 1;
    Rgba skin = kSkins[(index * 5 + index / 6) % 6];
    Rgba hair = kHair[(index * 3 + index / 12) % 8];
    Rgba cloth = kCloth[(index * 7 + 3) % 8];
    int extra = (index * 7 + index / 9) % 11;
    float headW = rng.range(11.f, 13.2f) * (female ? 0.94f : 1.f);
    float headH = rng.range(14.f, 15.5f);
    float hx = 32.f + rng.range(-1.f, 1.f), hy = 29.f;

    // Shoulders and clothes.
    p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 70.f, female ? 24.f : 27.f, 21.f); }, cloth, 26.f,
             54.f, 24.f, 0.6f);
    p.poly({{27.f, 49.f}, {37.f, 49.f}, {32.f, 58.f}}, shade(cloth, 0.55f));  // collar
    if (rng.chance(0.5f)) {
        p.seg({20.f, 52.f}, {24.f, 64.f}, 2.2f, rgb(40, 30, 20));  // pack strap
        p.seg({44.f, 52.f}, {40.f, 64.f}, 2.2f, rgb(40, 30, 20));
    }
    // Hair that falls behind the head.
    if (hairStyle == 2 || hairStyle == 10 || (female && hairStyle == 4))
        p.shaded([&](float x, float y) { return sdRoundBox(x, y, hx, hy + 9.f, headW + 3.f, 17.f, 8.f); }, hair, hx,
                 hy, 18.f, 0.5f);
    if (hairStyle == 7)  // hood
        p.shaded([&](float x, float y) { return sdEllipse(x, y, hx, hy + 2.f, headW + 6.f, headH + 5.f); },
                 shade(cloth, 0.8f), hx - 4.f, hy - 8.f, 20.f, 0.5f);
    // Neck and head.
    p.rect(hx - 5.f, hy + 10.f, 10.f, 12.f, shade(skin, 0.72f));
    p.ellipse(hx - headW + 0.5f, hy + 1.f, 2.f, 3.f, shade(skin, 0.8f));
    p.ellipse(hx + headW - 0.5f, hy + 1.f, 2.f, 3.f, shade(skin, 0.75f));
    auto head = [&](float x, float y) {
        float jaw = y > hy ? (1.f - 0.18f * (y - hy) / headH) : 1.f;  // narrower chin
        return sdEllipse((x - hx) / jaw + hx, y, hx, hy, headW, headH);
    };
    p.shaded(head, skin, hx - 3.f, hy - 4.f, 14.f, 0.55f);
    // Face.
    Rgba iris = kHair[(index * 5 + 1) % 8];
    float eyeY = hy + rng.range(-0.5f, 1.2f), eyeGap = rng.range(4.6f, 5.8f);
    float squint = rng.range(0.f, 0.4f);
    bool patch = extra == 2;
    eye(p, hx - eyeGap, eyeY, 1.f, iris, female, squint);
    if (!patch) eye(p, hx + eyeGap, eyeY, 1.f, iris, female, squint);
    float browTilt = rng.range(-1.2f, 1.2f);
    Rgba brow = shade(hair, 0.8f);
    p.seg({hx - eyeGap - 2.6f, eyeY - 3.2f + browTilt * 0.4f}, {hx - eyeGap + 2.4f, eyeY - 3.4f - browTilt * 0.4f},
          female ? 0.8f : 1.3f, brow);
    p.seg({hx + eyeGap - 2.4f, eyeY - 3.4f - browTilt * 0.4f}, {hx + eyeGap + 2.6f, eyeY - 3.2f + browTilt * 0.4f},
          female ? 0.8f : 1.3f, brow);
    p.seg({hx + 0.3f, eyeY + 1.f}, {hx - 0.8f, eyeY + 6.f}, 1.f, shade(skin, 0.7f));
    p.seg({hx - 1.6f, eyeY + 6.3f}, {hx + 1.4f, eyeY + 6.3f}, 1.f, shade(skin, 0.6f));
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
        case 3:
            if (!female)
                p.shaded([&](float x, float y) { return std::max(head(x, y), mouthY - 2.5f - y); }, hair, hx,
                         mouthY + 3.f, 10.f, 0.4f);
            p.seg({hx - 3.2f, mouthY + curve}, {hx + 3.2f, mouthY + curve}, 1.f, shade(lips, 0.6f));
            break;
        case 4:  // gas mask over mouth and nose
            p.shaded([&](float x, float y) { return sdRoundBox(x, y, hx, mouthY - 1.f, 7.f, 5.f, 3.f); },
                     rgb(60, 62, 60), hx - 2.f, mouthY - 4.f, 8.f, 0.7f);
            p.circle(hx - 6.f, mouthY + 1.f, 2.5f, rgb(40, 40, 38));
            p.circle(hx + 6.f, mouthY + 1.f, 2.5f, rgb(40, 40, 38));
            p.seg({hx - headW, mouthY - 3.f}, {hx - 7.f, mouthY - 2.f}, 0.8f, rgb(20, 20, 20));
            p.seg({hx + 7.f, mouthY - 2.f}, {hx + headW, mouthY - 3.f}, 0.8f, rgb(20, 20, 20));
            break;
        case 5:  // cracked glasses
            for (float s : {-1.f, 1.f})
                fill(
                    p.c, [&](float x, float y) { return std::fabs(sdCircle(x / p.k, y / p.k, hx + s * eyeGap, eyeY, 3.4f)) * p.k - 0.5f * p.k; },
                    rgb(30, 28, 26), fullBox(p.c));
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
        default: break;
    }
    // Hair on top.
    auto capShape = [&](float dy, float grow) {
        return [=](float x, float y) {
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
            p.shaded(capShape(2.5f, 1.6f), hair, hx - 3.f, hy - 12.f, 12.f, 0.5f);
            if (hairStyle == 9) p.poly({{hx - headW - 1.f, hy - 6.f}, {hx + 4.f, hy - 15.f}, {hx + 8.f, hy - 7.f}}, hair);
            if (hairStyle == 4) {
                p.rect(hx - headW - 1.5f, hy - 6.f, 3.5f, 14.f, hair);
                p.rect(hx + headW - 2.f, hy - 6.f, 3.5f, 14.f, hair);
            }
            break;
        case 3:
            p.shaded([&](float x, float y) { return sdRoundBox(x, y, hx, hy - headH + 2.f, 2.2f, 6.f, 2.f); }, hair, hx,
                     hy - headH, 6.f, 0.5f);
            break;
        case 5:
            p.shaded(capShape(0.f, 0.8f), hair, hx - 3.f, hy - 12.f, 12.f, 0.5f);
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
            p.shaded(capShape(1.f, 1.4f), kCloth[(index + 2) % 8], hx - 3.f, hy - 12.f, 12.f, 0.5f);
            p.seg({hx - headW - 1.f, hy - headH * 0.45f + 1.f}, {hx + headW + 1.f, hy - headH * 0.45f + 1.f}, 2.2f,
                  shade(kCloth[(index + 2) % 8], 0.7f));
            break;
        case 11:  // bandana
            p.shaded(capShape(0.5f, 1.f), rgb(130, 34, 28), hx - 3.f, hy - 12.f, 12.f, 0.5f);
            p.poly({{hx + headW - 1.f, hy - 6.f}, {hx + headW + 6.f, hy - 3.f}, {hx + headW + 3.f, hy + 1.f}},
                   rgb(110, 28, 22));
            break;
    }
}

// Number 0: nobody chosen yet, a hooded shadow with a question mark.
void drawUnknown(Pen& p, uint64_t seed) {
    Noise n(seed);
    float s = p.X(64.f);
    p.c.each([&](float x, float y, Rgba& px) {
        float v = n.fbm(x / (s * 0.1f), y / (s * 0.1f), 4);
        px = withAlpha(shade(rgb(46, 44, 42), 0.75f + 0.35f * v - 0.3f * (y / s)), 1.f);
    });
    Rgba shadow = rgb(22, 21, 20);
    p.ellipse(32.f, 70.f, 27.f, 22.f, shadow);
    p.ellipse(32.f, 28.f, 13.f, 15.f, shadow);
    Rgba mark = rgb(170, 150, 120, 0.85f);
    // The question mark is a purely decorative glyph built from strokes.
    for (int i = 0; i <= 12; ++i) {
        float a0 = kPi * (1.05f + 1.25f * i / 12.f), a1 = kPi * (1.05f + 1.25f * (i + 1) / 12.f);
        if (i == 12) break;
        p.seg({32.f + std::cos(a0) * 5.f, 24.f + std::sin(a0) * 5.f}, {32.f + std::cos(a1) * 5.f, 24.f + std::sin(a1) * 5.f},
              2.2f, mark);
    }
    p.seg({32.f + std::cos(kPi * 2.3f) * 5.f, 24.f + std::sin(kPi * 2.3f) * 5.f}, {32.f, 32.f}, 2.2f, mark);
    p.circle(32.f, 37.f, 1.5f, mark);
}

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

void glowEyes(Pen& p, Pt a, Pt b, float r, Rgba col) {
    for (Pt e : {a, b}) {
        scenery::glow(p.c, e.x * p.k, e.y * p.k, r * 2.6f * p.k, r * 2.6f * p.k, col, 0.6f);
        p.circle(e.x, e.y, r, mix(col, rgb(255, 255, 220), 0.4f));
    }
}

void drawCreature(Pen& p, int number, uint64_t seed) {
    Rng rng(seed);
    int kind = (number - 1) % 10;
    int variant = (number - 1) / 10;
    static const Rgba hues[] = {rgb(60, 30, 26), rgb(34, 44, 30), rgb(40, 36, 52), rgb(56, 48, 30),
                                rgb(30, 40, 46), rgb(50, 26, 40), rgb(44, 44, 44), rgb(60, 40, 20)};
    creatureBackdrop(p, hues[(number * 3) % 8], seed);
    Rgba body = mix(rgb(90, 96, 80), kCloth[(number + variant) % 8], 0.3f + 0.1f * variant);
    Rgba eyes = variant % 2 ? rgb(255, 60, 30) : rgb(230, 220, 60);
    float grow = 1.f + 0.06f * (variant % 3);
    switch (kind) {
        case 0: {  // the walking dead
            Rgba skin = mix(rgb(130, 140, 110), rgb(110, 100, 110), 0.2f * variant);
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 70.f, 26.f, 22.f); }, shade(body, 0.7f), 26.f, 54.f, 24.f, 0.6f);
            p.rect(27.f, 38.f, 10.f, 14.f, shade(skin, 0.7f));
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 28.f, 12.5f * grow, 15.f); }, skin, 28.f, 22.f, 14.f, 0.6f);
            p.ellipse(27.f, 28.f, 3.6f, 3.f, rgb(20, 16, 14));
            p.ellipse(37.f, 28.f, 3.6f, 3.f, rgb(20, 16, 14));
            glowEyes(p, {27.f, 28.5f}, {37.f, 28.5f}, 1.f, eyes);
            p.ellipse(32.f, 39.f, 5.f, 2.6f, rgb(40, 10, 10));
            for (int i = 0; i < 5; ++i) p.rect(28.5f + i * 1.5f, 37.6f, 1.f, 1.6f, rgb(200, 190, 160));
            p.ellipse(24.f + rng.range(0.f, 4.f), 20.f, 3.f, 2.f, rgb(110, 20, 16, 0.8f));
            p.seg({36.f, 16.f}, {42.f, 24.f}, 0.8f, rgb(60, 20, 16));
            break;
        }
        case 1: {  // mutant hound
            Rgba fur = mix(rgb(70, 60, 50), rgb(40, 40, 40), 0.3f * (variant % 2));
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
            for (float s : {-1.f, 1.f})
                for (int i = 0; i < 3; ++i) p.seg({32.f + s * 4.f, 44.f + i}, {32.f + s * 16.f, 41.f + i * 3.f}, 0.4f, rgb(200, 190, 170, 0.7f));
            break;
        }
        case 3: {  // giant spider
            Rgba shell = mix(rgb(90, 70, 56), rgb(110, 60, 96), 0.35f * (variant % 2));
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
            for (int i = 0; i < 4; ++i) glowEyes(p, {28.f + i * 2.7f, 28.f - (i % 2)}, {28.f + i * 2.7f, 28.f - (i % 2)}, 0.8f, eyes);
            p.seg({28.f, 50.f}, {36.f, 40.f}, 1.f, rgb(150, 30, 24, 0.8f));
            break;
        }
        case 4: {  // carrion crow
            Rgba plume = mix(rgb(62, 62, 74), rgb(86, 70, 54), 0.35f * (variant % 2));
            for (float s : {-1.f, 1.f})
                p.poly({{32.f, 34.f}, {32.f + s * 30.f, 14.f}, {32.f + s * 26.f, 28.f}, {32.f + s * 30.f, 34.f},
                        {32.f + s * 22.f, 40.f}, {32.f + s * 24.f, 48.f}, {32.f + s * 8.f, 44.f}},
                       shade(plume, 0.9f));
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 40.f, 7.f, 14.f); }, plume, 30.f, 34.f, 10.f, 0.6f);
            p.shaded([&](float x, float y) { return sdCircle(x, y, 32.f, 24.f, 6.f * grow); }, plume, 30.f, 22.f, 6.f, 0.6f);
            p.poly({{29.f, 26.f}, {35.f, 26.f}, {32.f, 34.f}}, rgb(150, 130, 80));
            glowEyes(p, {29.5f, 23.f}, {34.5f, 23.f}, 0.9f, eyes);
            break;
        }
        case 5: {  // slime
            Rgba goo = mix(rgb(80, 130, 50), rgb(120, 60, 120), (variant % 3) * 0.4f);
            Noise n(seed ^ 0x5111ull);
            p.shaded([&](float x, float y) {
                float wob = (n.fbm(x / 6.f, y / 6.f) - 0.5f) * 5.f;
                return sdEllipse(x, y, 32.f, 40.f, 20.f * grow, 16.f) + wob;
            }, goo, 26.f, 32.f, 18.f, 0.7f);
            for (int i = 0; i < 3; ++i) p.rect(22.f + i * 9.f, 52.f, 2.f, 5.f + i * 2.f, shade(goo, 0.8f));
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
            glowEyes(p, {27.f, 31.f}, {37.f, 31.f}, 1.1f, variant % 2 ? rgb(80, 200, 255) : eyes);
            p.poly({{32.f, 35.f}, {30.5f, 39.f}, {33.5f, 39.f}}, rgb(20, 16, 14));
            for (int i = 0; i < 6; ++i) p.rect(27.5f + i * 1.7f, 41.f, 1.2f, 2.5f, rgb(190, 180, 160));
            break;
        }
        case 7: {  // raider in a gas mask
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 70.f, 27.f, 22.f); }, rgb(60, 50, 40), 26.f, 54.f, 24.f, 0.6f);
            p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f, 30.f, 13.f * grow, 15.f); }, rgb(70, 72, 66), 28.f, 24.f, 14.f, 0.6f);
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
            for (int i = 0; i < 4; ++i) p.seg({40.f + i, 14.f + i * 3.f}, {44.f + i, 15.f + i * 3.f}, 0.6f, rgb(40, 20, 16));
            p.seg({40.f, 14.f}, {44.f, 26.f}, 0.7f, rgb(120, 40, 30));
            break;
        }
        default: {  // carnivorous growth
            Rgba stem = mix(rgb(60, 90, 40), rgb(90, 60, 40), 0.3f * (variant % 2));
            for (int i = 0; i < 5; ++i) {
                float a = -kPi * (0.15f + 0.17f * i);
                p.seg({32.f, 60.f}, {32.f + std::cos(a) * 28.f, 56.f + std::sin(a) * 30.f}, 2.2f, shade(stem, 0.8f));
            }
            for (int i = 0; i < 6; ++i) {
                float a = i * kPi / 3.f;
                p.shaded([&](float x, float y) { return sdEllipse(x, y, 32.f + std::cos(a) * 10.f, 32.f + std::sin(a) * 10.f, 7.f, 7.f); },
                         variant % 2 ? rgb(140, 40, 60) : rgb(150, 80, 30), 30.f, 28.f, 12.f, 0.5f);
            }
            p.circle(32.f, 32.f, 9.f * grow, rgb(50, 10, 12));
            for (int i = 0; i < 10; ++i) {
                float a = i * kPi / 5.f;
                Pt o{32.f + std::cos(a) * 8.5f, 32.f + std::sin(a) * 8.5f};
                Pt in{32.f + std::cos(a) * 4.5f, 32.f + std::sin(a) * 4.5f};
                p.seg(o, in, 1.1f, rgb(230, 220, 190));
            }
            break;
        }
    }
}

void finishPicture(Canvas& big, Canvas& out, uint64_t seed) {
    Canvas small = big.downsample(kSuper);
    vignette(small, 0.35f, 2.f);
    grain(small, seed, 0.04f);
    // A thin dark edge seats the picture in its frame.
    int w = small.width(), h = small.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) small.set(x, y, shade(small.get(x, y), 0.35f));
    out = small;
}

}  // namespace

void drawPortrait(const FrameSpec& f, Canvas& c) {
    int index = static_cast<int>(f.num("index", 0.f));
    Canvas big(c.width() * kSuper, c.height() * kSuper);
    Pen pen{big, big.width() / 64.f};
    uint64_t seed = frameSeed(f);
    if (index <= 0) drawUnknown(pen, seed);
    else drawSurvivor(pen, index, seed);
    finishPicture(big, c, seed);
}

void drawMonster(const FrameSpec& f, Canvas& c) {
    int number = std::max(1, static_cast<int>(f.num("index", 1.f)));
    Canvas big(c.width() * kSuper, c.height() * kSuper);
    Pen pen{big, big.width() / 64.f};
    uint64_t seed = frameSeed(f);
    drawCreature(pen, number, seed);
    finishPicture(big, c, seed);
}

}  // namespace art

/*
 * Holds a row-major grid of float pixels and the small colour functions that painting code
 * combines. Coordinates grow right and down from the top left. Get, set and over accept points
 * outside the image, while ref and index do no bounds check, so callers must clip first.
 */
#pragma once
// A float RGBA image with straight alpha, the surface every frame is drawn on.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace art {

struct Rgba {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
};

inline Rgba rgb(int r, int g, int b, float a = 1.f) {
    return {r / 255.f, g / 255.f, b / 255.f, a};
}
inline Rgba withAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }
// T is not clamped, so values outside 0 to 1 extrapolate past x or y.
inline Rgba mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}
inline Rgba shade(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline float luminance(Rgba c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
inline Rgba desaturate(Rgba c, float t) {
    float l = luminance(c);
    return mix(c, {l, l, l, c.a}, t);
}
inline float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
// An S-shaped ramp from 0 at e0 to 1 at e1, which must differ because their difference is the
// divisor; smooth(0.6, 0.78, 0.69) gives 0.5.
inline float smooth(float e0, float e1, float v) {
    float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}

class Canvas {
public:
    // The pixels start transparent black from Rgba's defaults; w and h must not be negative.
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}

    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    Rgba get(int x, int y) const { return inside(x, y) ? px_[index(x, y)] : Rgba{}; }
    void set(int x, int y, Rgba c) {
        if (inside(x, y)) px_[index(x, y)] = c;
    }
    Rgba& ref(int x, int y) { return px_[index(x, y)]; }

    // Source-over with a coverage factor (anti-aliased edges pass fractions).
    void over(int x, int y, Rgba c, float coverage = 1.f);

    // Calls f(px, py, pixel&) for every pixel centre.
    template <class F>
    void each(F&& f) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) f(x + 0.5f, y + 0.5f, px_[index(x, y)]);
    }

    void blit(const Canvas& src, int dx, int dy);
    Canvas downsample(int factor) const;
    void multiplyAlpha(float k);
    std::vector<uint8_t> toRgba8() const;

private:
    size_t index(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }
    int w_, h_;
    std::vector<Rgba> px_;
};

}  // namespace art

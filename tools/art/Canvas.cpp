/*
 * Composites, shrinks and exports images held as straight-alpha floats. Drawing goes through over,
 * which blends one colour into one pixel; blit repeats it for a whole image. Downsample builds a
 * new, smaller canvas, and toRgba8 turns the pixels into four bytes each, clamping values that
 * drawing left above 1.
 */
#include "tools/art/Canvas.h"

namespace art {

void Canvas::over(int x, int y, Rgba c, float coverage) {
    if (!inside(x, y)) return;
    float sa = clamp01(c.a * coverage);
    if (sa <= 0.f) return;
    Rgba& d = px_[index(x, y)];
    float oa = sa + d.a * (1.f - sa);
    if (oa <= 1e-6f) {
        d = {};
        return;
    }
    // The old colour's share of the result: with half-covering red over opaque blue, sa is 0.5, k
    // is 0.5 and oa is 1, giving equal parts of both.
    float k = d.a * (1.f - sa);
    d.r = (c.r * sa + d.r * k) / oa;
    d.g = (c.g * sa + d.g * k) / oa;
    d.b = (c.b * sa + d.b * k) / oa;
    d.a = oa;
}

void Canvas::blit(const Canvas& src, int dx, int dy) {
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) over(dx + x, dy + y, src.get(x, y));
}

// Box filter in premultiplied space so transparent texels do not darken edges.
Canvas Canvas::downsample(int factor) const {
    // Integer division drops leftover columns and rows: width 10 with factor 4 gives 2. The factor
    // must be at least 1.
    Canvas out(w_ / factor, h_ / factor);
    float n = static_cast<float>(factor * factor);
    for (int y = 0; y < out.h_; ++y)
        for (int x = 0; x < out.w_; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    const Rgba& p = px_[index(x * factor + i, y * factor + j)];
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                }
            Rgba o{};
            if (a > 1e-6f) o = {r / a, g / a, b / a, a / n};
            out.px_[out.index(x, y)] = o;
        }
    return out;
}

void Canvas::multiplyAlpha(float k) {
    for (auto& p : px_) p.a = clamp01(p.a * k);
}

std::vector<uint8_t> Canvas::toRgba8() const {
    std::vector<uint8_t> out(px_.size() * 4);
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.f)); };
    for (size_t i = 0; i < px_.size(); ++i) {
        const Rgba& p = px_[i];
        bool clear = p.a <= 0.5f / 255.f;
        out[i * 4 + 0] = clear ? 0 : q(p.r);
        out[i * 4 + 1] = clear ? 0 : q(p.g);
        out[i * 4 + 2] = clear ? 0 : q(p.b);
        out[i * 4 + 3] = q(p.a);
    }
    return out;
}

}  // namespace art

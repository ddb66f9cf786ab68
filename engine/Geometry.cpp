/*
 * Implements the geometry operations that are too long for the header: distance, rectangle
 * overlap, and composing, inverting and applying affine transforms. They are pure functions on
 * values and share no state.
 */
#include "engine/Geometry.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Vec2::distance(Vec2 o) const { return std::hypot(x - o.x, y - o.y); }

Rect Rect::intersection(const Rect& o) const {
  const float x0 = std::max(getMinX(), o.getMinX());
  const float y0 = std::max(getMinY(), o.getMinY());
  const float x1 = std::min(getMaxX(), o.getMaxX());
  const float y1 = std::min(getMaxY(), o.getMaxY());
  // Rectangles that merely touch count as not meeting: x ranges 0 to 10 and 10 to 20 give x0 = x1
  // = 10 and a zero size.
  if (x1 <= x0 || y1 <= y0) return Rect(x0, y0, 0, 0);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

AffineTransform AffineTransform::after(const AffineTransform& f) const {
  // The matrix product with f applied first. If f doubles and this shifts x by 5, then a = 2 and
  // tx = 5, so x = 3 becomes 11.
  return {a * f.a + c * f.b,          b * f.a + d * f.b,          a * f.c + c * f.d,
          b * f.c + d * f.d,          a * f.tx + c * f.ty + tx,   b * f.tx + d * f.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
  const float det = a * d - b * c;
  // A zero determinant has no inverse; the zero transform returned sends every point to the
  // origin.
  if (det == 0) return {0, 0, 0, 0, 0, 0};
  const float k = 1.0f / det;
  return {d * k, -b * k, -c * k, a * k, (c * ty - d * tx) * k, (b * tx - a * ty) * k};
}

std::array<Vec2, 4> AffineTransform::corners(const Rect& r) const {
  return {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
          apply({r.getMaxX(), r.getMaxY()}), apply({r.getMinX(), r.getMaxY()})};
}

Rect AffineTransform::boundingBox(const Rect& r) const {
  // After rotation or mirroring, each corner can be an extreme, so all four are compared.
  const auto pts = corners(r);
  float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
  for (const Vec2& p : pts) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace eng

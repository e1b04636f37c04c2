// Shapes as signed distances, lit height fields, and painting them with soft shadows.
#include "Shading.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Each pixel takes 4 x 4 = 16 samples.
constexpr int kSub = 4;  // supersamples per pixel edge

struct TVec3 {
  float x, y, z;
};

TVec3 Normalize(TVec3 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / len, v.y / len, v.z / len};
}

float Dot(TVec3 a, TVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

const TVec3 kLight = Normalize({-0.55f, -0.7f, 0.9f});  // from the top left
// Adding the view direction (0, 0, 1) to the light gives the Blinn-Phong half vector.
const TVec3 kHalf = Normalize({kLight.x, kLight.y, kLight.z + 1.0f});

}  // namespace

// The normal comes from the negated height slope. A flat surface has n = (0, 0, 1), no rim, and
// diffuse about 0.71, so it gets about 0.97 of its albedo plus a small highlight.
Rgb Light(const TSurf& s, float dhdx, float dhdy) {
  const TVec3 n = Normalize({-dhdx, -dhdy, 1.0f});
  const float diffuse = std::max(0.0f, Dot(n, kLight));
  const float highlight = std::pow(std::max(0.0f, Dot(n, kHalf)), s.fShininess) * s.fSpecular;
  const float rim = 0.10f * (1.0f - n.z);
  return s.albedo * (0.42f + 0.78f * diffuse - rim) + Rgb{1.0f, 0.97f, 0.9f} * highlight;
}

float Dome(float sdf, float radius, float top) {
  const float t = 1.0f - Clamp01(-sdf / radius);
  return top * std::sqrt(std::max(0.0f, 1.0f - t * t));
}

void Paint(TImage& target, int ox, int oy, int w, int h, float scale, const TField& field, const TPaintStyle& style) {
  const float eps = 0.3f;
  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      const int tx = ox + px;
      const int ty = oy + py;
      if (tx < 0 || ty < 0 || tx >= target.Width() || ty >= target.Height()) continue;
      Rgb sum;
      float cover = 0;
      float shade = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          // Field coordinates start at the window corner (ox, oy), because px and py count from
          // it.
          const float x = (px + (sx + 0.5f) / kSub) / scale;
          const float y = (py + (sy + 0.5f) / kSub) / scale;
          const TSurf s = field(x, y);
          if (s.fSdf >= 0) {
            // Reading the field at a point shifted back makes the shadow fall at +fShadowX,
            // +fShadowY. It is full when d <= -fShadowSoft and absent when d >= fShadowSoft.
            const float d = field(x - style.fShadowX, y - style.fShadowY).fSdf;
            shade += style.fShadow * (1.0f - Smooth(-style.fShadowSoft, style.fShadowSoft, d));
            continue;
          }
          // Central differences across 2 * eps field units give the slope used for the normal.
          const float dx = field(x + eps, y).fHeight - field(x - eps, y).fHeight;
          const float dy = field(x, y + eps).fHeight - field(x, y - eps).fHeight;
          sum = sum + Light(s, dx / (2 * eps), dy / (2 * eps));
          cover += 1;
        }
      }
      const float n = kSub * kSub;
      Rgb& dst = target.At(tx, ty);
      const float outside = n - cover;
      // Only outside samples show the background, darkened by their mean shade. For example, 8
      // outside samples with shade 1.8 scale it by 1 - 0.225.
      const Rgb background = dst * (1.0f - (outside > 0 ? shade / outside : 0.0f));
      dst = (background * outside + sum) * (1.0f / n);
      // Coverage only ever rises, so a later paint never thins an earlier shape.
      target.Alpha(tx, ty) = std::max(target.Alpha(tx, ty), cover / n);
    }
  }
}

float SdBox(float px, float py, float cx, float cy, float hx, float hy) {
  const float dx = std::abs(px - cx) - hx;
  const float dy = std::abs(py - cy) - hy;
  const float ox = std::max(dx, 0.0f);
  const float oy = std::max(dy, 0.0f);
  // Outside the box this is the Euclidean distance to the nearest edge or corner. Inside it is
  // minus the distance to the nearest edge.
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f);
}

float SdCircle(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }

float SdEllipse(float px, float py, float cx, float cy, float a, float b) {
  const float nx = (px - cx) / a;
  const float ny = (py - cy) / b;
  const float k = std::sqrt(nx * nx + ny * ny);
  // The result is 0 on the ellipse and negative inside. Away from the boundary it is exact only
  // when a equals b.
  return (k - 1.0f) * std::min(a, b);
}

float SdSegment(float px, float py, float ax, float ay, float bx, float by, float r) {
  const float vx = bx - ax, vy = by - ay;
  // The projection is clamped to the segment's ends, so the shape is a capsule of radius r.
  const float t = Clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
  return std::hypot(px - ax - vx * t, py - ay - vy * t) - r;
}

float SmoothMin(float a, float b, float k) {
  const float h = Clamp01(0.5f + 0.5f * (b - a) / k);
  // When a and b differ by at least k this equals min(a, b). Equal inputs dip by k / 4, which
  // blends the two shapes.
  return MixF(b, a, h) - k * h * (1.0f - h);
}

TPathHit Nearest(const std::vector<TPathPoint>& path, float px, float py) {
  TPathHit best;
  // A path of fewer than two points yields the default hit at distance 1e9. A tie keeps the
  // earlier segment.
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const TPathPoint& a = path[i];
    const TPathPoint& b = path[i + 1];
    const float vx = b.x - a.x, vy = b.y - a.y;
    const float t = Clamp01(((px - a.x) * vx + (py - a.y) * vy) / (vx * vx + vy * vy));
    const float qx = px - a.x - vx * t, qy = py - a.y - vy * t;
    const float d = std::hypot(qx, qy);
    if (d < best.fDist) {
      best.fDist = d;
      best.fU = MixF(a.u, b.u, t);
      // The sign of the cross product tells which side of the segment's direction the point lies
      // on.
      best.fV = (vx * qy - vy * qx) >= 0 ? d : -d;
    }
  }
  return best;
}

}  // namespace assetgen

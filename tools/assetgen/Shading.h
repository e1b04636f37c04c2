// Shapes as signed distances, lit height fields, and painting them with soft shadows.
#pragma once

#include <functional>
#include <vector>

#include "Raster.h"

namespace assetgen {

// What a shape offers at one point: negative `fSdf` inside (pixels), a height for the lighting.
struct TSurf {
  float fSdf = 1e9f;
  float fHeight = 0;
  Rgb albedo;
  float fSpecular = 0.3f;  // strength of the highlight
  float fShininess = 24.0f;
};

using TField = std::function<TSurf(float x, float y)>;

struct TPaintStyle {
  float fShadow = 0.45f;  // darkness of the cast shadow, 0..1
  float fShadowX = 1.6f;  // offset of the shadow (pixels at scale 1)
  float fShadowY = 2.2f;
  float fShadowSoft = 2.5f;
};

// Paints `field` onto `target`, field coordinates (x, y) at pixel ox + x * scale, oy + y * scale,
// inside the `w` x `h` pixel window at (ox, oy).
void Paint(TImage& target, int ox, int oy, int w, int h, float scale, const TField& field,
           const TPaintStyle& style = {});

// Lit colour of a surface with normal taken from the height field's slope.
Rgb Light(const TSurf& s, float dhdx, float dhdy);

// Rounded dome height from a distance: flat `top` reached `radius` inside the edge.
float Dome(float sdf, float radius, float top);

float SdBox(float px, float py, float cx, float cy, float hx, float hy);
float SdCircle(float px, float py, float cx, float cy, float r);
float SdEllipse(float px, float py, float cx, float cy, float a, float b);
float SdSegment(float px, float py, float ax, float ay, float bx, float by, float r);
float SmoothMin(float a, float b, float k);

// A centre line with a running length; Nearest gives distance, length and signed side.
struct TPathPoint {
  float x, y, u;
};

struct TPathHit {
  float fDist = 1e9f;
  float fU = 0;
  float fV = 0;
};

TPathHit Nearest(const std::vector<TPathPoint>& path, float px, float py);

}  // namespace assetgen

// The 800 x 600 background: framed board, title, status plaque; and the program's icon.
#include "Artwork.h"

#include <cmath>
#include <numbers>

#include "Pieces.h"
#include "Shading.h"

namespace assetgen {

namespace {

// Board size in pixels, 20 by 12 tiles, matching the 20 x 12 board at kBoardX, kBoardY.
constexpr int kBoardW = 20 * kTile;
constexpr int kBoardH = 12 * kTile;
constexpr float kFrame = 8.0f;  // frame width around the board

// Strokes of the title's letters in a unit box 0..1 (x) by 0..1 (y), as segments.
struct TStroke {
  float ax, ay, bx, by;
};

// Letters outside the title get no strokes and leave a blank. The bowl of P is 12 segments of a
// half ellipse centred at (0.55, 0.28) with radii 0.35 and 0.28. It runs from angle -π/2 at (0.55,
// 0) to π/2 at (0.55, 0.56), so it meets the ends of the top and middle bars.
std::vector<TStroke> Letter(char c) {
  switch (c) {
    case 'V': return {{0.0f, 0.0f, 0.5f, 1.0f}, {0.5f, 1.0f, 1.0f, 0.0f}};
    case 'I': return {{0.5f, 0.0f, 0.5f, 1.0f}, {0.2f, 0.0f, 0.8f, 0.0f}, {0.2f, 1.0f, 0.8f, 1.0f}};
    case 'L': return {{0.1f, 0.0f, 0.1f, 1.0f}, {0.1f, 1.0f, 0.9f, 1.0f}};
    case 'A': return {{0.0f, 1.0f, 0.5f, 0.0f}, {0.5f, 0.0f, 1.0f, 1.0f}, {0.24f, 0.62f, 0.76f, 0.62f}};
    case 'P': {
      std::vector<TStroke> s{{0.1f, 0.0f, 0.1f, 1.0f}, {0.1f, 0.0f, 0.55f, 0.0f}, {0.1f, 0.56f, 0.55f, 0.56f}};
      constexpr int kSteps = 12;
      for (int i = 0; i < kSteps; ++i) {
        const float a0 = -std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> * i / kSteps;
        const float a1 = -std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> * (i + 1) / kSteps;
        s.push_back({0.55f + 0.35f * std::cos(a0), 0.28f + 0.28f * std::sin(a0), 0.55f + 0.35f * std::cos(a1),
                     0.28f + 0.28f * std::sin(a1)});
      }
      return s;
    }
    default: return {};
  }
}

// Same segment layout as TStroke, but in image pixels.
struct TPlacedStroke {
  float ax, ay, bx, by;
};

std::vector<TPlacedStroke> Title(float left, float top, float letterW, float letterH, float gap) {
  std::vector<TPlacedStroke> out;
  float x = left;
  for (const char c : std::string_view("VIPLA")) {
    const float w = c == 'I' ? letterW * 0.5f : letterW;
    for (const TStroke& s : Letter(c))
      out.push_back({x + s.ax * w, top + s.ay * letterH, x + s.bx * w, top + s.by * letterH});
    x += w + gap;
  }
  return out;
}

// Signed distance to a frame band around the box l, t, r, b: negative only outside the inner box
// and inside an outer box width pixels larger. The outer box is shrunk by 2 and then inflated by
// 2, which rounds its corners with radius 2.
float SdRing(float x, float y, float l, float t, float r, float b, float width) {
  const float cx = (l + r) / 2, cy = (t + b) / 2, hx = (r - l) / 2, hy = (b - t) / 2;
  const float outer = SdBox(x, y, cx, cy, hx + width - 2.0f, hy + width - 2.0f) - 2.0f;
  const float inner = SdBox(x, y, cx, cy, hx, hy);
  return std::max(outer, -inner);
}

// Paints the backdrop pixel by pixel. It starts from a vertical gradient, then darkens by up to
// 14% where the L1 distances to two half-offset 14 x 10 lattices are equal, which traces diamond
// borders. Noise varies the tone by up to 8%, and a vignette around (400, 300) darkens by up to
// 35% once nx² + ny² passes 0.5.
void PaintBase(TImage& img) {
  for (int y = 0; y < img.Height(); ++y) {
    for (int x = 0; x < img.Width(); ++x) {
      const float fy = static_cast<float>(y) / kBackHeight;
      Rgb c = Mix(FromBytes(22, 48, 44), FromBytes(10, 26, 28), fy);
      // Faint snakeskin diamonds.
      const float u = x / 14.0f, v = y / 10.0f;
      const float du = std::abs(u - std::round(u)), dv = std::abs(v - std::round(v));
      const float du2 = std::abs(u - 0.5f - std::round(u - 0.5f)), dv2 = std::abs(v - 0.5f - std::round(v - 0.5f));
      const float edge = std::abs((du + dv) - (du2 + dv2));
      c = c * (0.86f + 0.14f * Smooth(0.0f, 0.25f, edge));
      c = c * (0.92f + 0.08f * ValueNoise(x / 40.0f, y / 40.0f, 64, 5));
      const float nx = (x - 400.0f) / 400.0f, ny = (y - 300.0f) / 300.0f;
      c = c * (1.0f - 0.35f * Smooth(0.5f, 1.6f, nx * nx + ny * ny));
      img.At(x, y) = c;
    }
  }
}

// Builds the raised gold frame as a field. Its height is a dome over the ring, with a groove up to
// 1.2 deep along the ring's midline, half a frame width outside the board. The paint window is
// kFrame + 6 = 14 pixels larger on each side, so the shading has room around the ring. The lambda
// shifts window coordinates back to image coordinates.
void PaintFrame(TImage& img) {
  const float l = kBoardX, t = kBoardY, r = kBoardX + kBoardW, b = kBoardY + kBoardH;
  const TField frame = [=](float x, float y) {
    TSurf s;
    s.fSdf = SdRing(x, y, l, t, r, b, kFrame);
    const float mid =
        std::abs(SdBox(x, y, (l + r) / 2, (t + b) / 2, (r - l) / 2 + kFrame / 2, (b - t) / 2 + kFrame / 2));
    s.fHeight = Dome(s.fSdf, 3.0f, 3.0f) - 1.2f * (1.0f - Smooth(0.0f, 1.2f, mid));
    s.albedo = Mix(FromBytes(186, 140, 70), FromBytes(120, 84, 40), 0.5f + 0.5f * std::sin(x * 0.01f + y * 0.013f));
    s.fSpecular = 0.6f;
    s.fShininess = 30.0f;
    return s;
  };
  const int pad = static_cast<int>(kFrame) + 6;
  Paint(img, kBoardX - pad, kBoardY - pad, kBoardW + 2 * pad, kBoardH + 2 * pad, 1.0f,
        [&](float x, float y) { return frame(x + kBoardX - pad, y + kBoardY - pad); }, {0.55f, 2.0f, 3.0f, 3.0f});
  // The board itself: a dark well the tiles cover.
  for (int y = kBoardY; y < kBoardY + kBoardH; ++y)
    for (int x = kBoardX; x < kBoardX + kBoardW; ++x) img.At(x, y) = FromBytes(40, 32, 24);
}

void PaintTitle(TImage& img) {
  constexpr float kLetterW = 32.0f, kLetterH = 34.0f, kGap = 12.0f, kThick = 3.4f;
  const float total = 4 * kLetterW + 0.5f * kLetterW + 4 * kGap;
  const float left = 400.0f - total / 2, top = 8.0f;
  const auto strokes = Title(left, top, kLetterW, kLetterH, kGap);
  // Distance to the nearest stroke, which is the union of all strokes as capsules of
  // half-thickness kThick.
  const auto dist = [strokes](float x, float y) {
    float d = 1e9f;
    for (const TPlacedStroke& s : strokes) d = std::min(d, SdSegment(x, y, s.ax, s.ay, s.bx, s.by, kThick));
    return d;
  };
  const int ox = static_cast<int>(left) - 12, oy = 0, w = static_cast<int>(total) + 24, h = 58;
  const TField outline = [&](float x, float y) {
    TSurf s;
    s.fSdf = dist(x + ox, y + oy) - 2.2f;
    s.fHeight = 0;
    s.albedo = FromBytes(40, 24, 10);
    return s;
  };
  Paint(img, ox, oy, w, h, 1.0f, outline, {0.6f, 2.5f, 3.0f, 3.0f});
  const TField gold = [&](float x, float y) {
    TSurf s;
    s.fSdf = dist(x + ox, y + oy);
    s.fHeight = Dome(s.fSdf, kThick, 4.0f);
    // The gold fades from pale at the letters' top to deep at their bottom, over one letter
    // height.
    s.albedo = Mix(FromBytes(255, 226, 130), FromBytes(206, 128, 28), Clamp01((y + oy - top) / kLetterH));
    s.fSpecular = 0.9f;
    s.fShininess = 30.0f;
    return s;
  };
  Paint(img, ox, oy, w, h, 1.0f, gold, {0.0f, 0.0f, 0.0f, 1.0f});
}

// Lays out the decorative serpent as 81 points. x runs from 70 to 254 in steps of 2.3, y follows a
// sine of amplitude 9 around 30, and u accumulates arc length.
void PaintOrnaments(TImage& img) {
  // A serpent gliding toward the title from the left, with an apple and an egg waiting on the right.
  std::vector<TPathPoint> path;
  float u = 0, px = 0, py = 0;
  for (int i = 0; i <= 80; ++i) {
    const float x = 70.0f + i * 2.3f;
    const float y = 30.0f + 9.0f * std::sin(i * 0.1f);
    if (i > 0) u += std::hypot(x - px, y - py);
    path.push_back({x, y, u});
    px = x;
    py = y;
  }
  const TPathPoint& end = path.back();
  const TPathPoint& prev = path[path.size() - 2];
  // The unit direction of the last segment is used to extend the path 18 units past its last
  // point, so the body continues under the head.
  const float len = std::hypot(end.x - prev.x, end.y - prev.y);
  const float dx = (end.x - prev.x) / len, dy = (end.y - prev.y) / len;
  path.push_back({end.x + 18.0f * dx, end.y + 18.0f * dy, end.u + 18.0f});
  const THead head{end.x, end.y, dx, dy, end.u};
  constexpr float kScale = 0.8f;
  const int ox = 40, oy = 0, w = 262, h = 60;
  const TField snake = SerpentField(path, head);
  // Samples the serpent around the anchor (70, 30) at 80% size: coordinates are divided by kScale
  // and distance and height multiplied by it, so shading works in image pixels.
  Paint(img, ox, oy, w, h, 1.0f, [&](float x, float y) {
    TSurf s = snake((x + ox - 70.0f) / kScale + 70.0f, (y + oy - 30.0f) / kScale + 30.0f);
    s.fSdf *= kScale;
    s.fHeight *= kScale;
    return s;
  });
  Paint(img, 560, 8, 44, 44, 1.0f, AppleField(22.0f, 24.0f, 13.0f));
  Paint(img, 615, 6, 44, 48, 1.0f, EggField(22.0f, 25.0f, 14.0f), {0.35f, 1.4f, 2.0f, 2.0f});
}

// Builds a rounded plaque with corner radius 4. It has a rim raised 2.5 within 3 pixels of its
// edge and a panel sunk 1.5 from 4 to 6 pixels in, where the colour also turns from bronze to
// slate.
void PaintPlaque(TImage& img) {
  const float l = 42.0f, t = 486.0f, r = 330.0f, b = 552.0f;
  const TField plaque = [=](float x, float y) {
    TSurf s;
    s.fSdf = SdBox(x, y, (l + r) / 2, (t + b) / 2, (r - l) / 2 - 4.0f, (b - t) / 2 - 4.0f) - 4.0f;
    const float rim = Smooth(0.0f, 3.0f, -s.fSdf);
    s.fHeight = 2.5f * rim - 1.5f * Smooth(4.0f, 6.0f, -s.fSdf);
    s.albedo = Mix(FromBytes(150, 112, 58), FromBytes(46, 58, 64), Smooth(3.5f, 5.0f, -s.fSdf));
    s.fSpecular = 0.3f;
    return s;
  };
  Paint(img, 30, 480, 320, 84, 1.0f, [&](float x, float y) { return plaque(x + 30, y + 480); });
}

}  // namespace

// Later paints cover earlier ones, so the base comes first and the title and ornaments last, over
// the frame.
TImage MakeBack() {
  TImage img(kBackWidth, kBackHeight);
  PaintBase(img);
  PaintPlaque(img);
  PaintFrame(img);
  PaintTitle(img);
  PaintOrnaments(img);
  AvoidColor(img, 0, 255, 0);
  return img;
}

// Works in a 64-unit badge and passes k = size / 64 to Paint, so a 128-pixel icon uses k = 2.
TImage MakeIcon(int size) {
  TImage img(size, size, {}, 0.0f);
  const float k = size / 64.0f;
  // A rounded badge, then a coiled serpent on it.
  const TField badge = [](float x, float y) {
    TSurf s;
    // A box of half-size 24 inflated by 6 around (32, 32), so the badge spans 2 to 62 units.
    s.fSdf = SdBox(x, y, 32.0f, 32.0f, 24.0f, 24.0f) - 6.0f;
    s.fHeight = Dome(s.fSdf, 4.0f, 3.0f);
    s.albedo = Mix(FromBytes(40, 92, 80), FromBytes(16, 42, 40), Clamp01(y / 64.0f));
    s.fSpecular = 0.2f;
    return s;
  };
  Paint(img, 0, 0, size, size, k, badge, {0.0f, 0.0f, 0.0f, 1.0f});
  // A serpent in a wave across the badge, its head raised to the right; laid out in badge units.
  constexpr float kScale = 0.5f;
  std::vector<TPathPoint> path;
  float u = 0;
  float px = 0, py = 0;
  constexpr int kSteps = 90;
  for (int i = 0; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps;
    // The path runs over 30 badge units and 0.9 of a sine period, dropping 3 units overall. The
    // coordinates are divided by kScale because the serpent field works at full body size and is
    // sampled at half size below.
    const float x = (9.0f + 30.0f * t) / kScale;
    const float y = (40.0f - 9.0f * std::sin(2.0f * std::numbers::pi_v<float> * t * 0.9f) - 3.0f * t) / kScale;
    if (i > 0) u += std::hypot(x - px, y - py);
    path.push_back({x, y, u});
    px = x;
    py = y;
  }
  const TPathPoint& end = path.back();
  const TPathPoint& prev = path[path.size() - 2];
  const float len = std::hypot(end.x - prev.x, end.y - prev.y);
  const float dx = (end.x - prev.x) / len, dy = (end.y - prev.y) / len;
  // The body is extended 14 units past the end along the last segment, so it continues under the
  // head.
  path.push_back({end.x + 14.0f * dx, end.y + 14.0f * dy, end.u + 14.0f});
  const TField snake = SerpentField(path, THead{end.x, end.y, dx, dy, end.u});
  Paint(img, 0, 0, size, size, k,
        [&](float x, float y) {
          TSurf s = snake(x / kScale, y / kScale);
          s.fSdf *= kScale;
          s.fHeight *= kScale;
          return s;
        },
        {0.4f, 1.0f, 1.4f, 1.5f});
  return img;
}

}  // namespace assetgen

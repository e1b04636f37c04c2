// The 35 x 35 board tiles: floor, food, bonus food, serpent pieces and wall pieces.
#include "Pieces.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace assetgen {

namespace {

// Tile centre, used as both the middle coordinate and the distance from the centre to an edge.
constexpr float kMid = kTile / 2.0f;
constexpr float kReach = 20.0f;  // how far joined arms run past the edge, for shadows

// Scale lattice along the body: periods divide the tile so scales meet across cell borders.
constexpr float kScaleU = kTile / 4.0f;
// Period of the scale lattice across the body.
constexpr float kScaleV = 7.0f;

// Back colours the spine, flank the sides; mark is used for the spine row and the head's crown.
const Rgb kSerpentBack = FromBytes(52, 138, 58);
const Rgb kSerpentFlank = FromBytes(176, 198, 74);
const Rgb kSerpentMark = FromBytes(24, 64, 34);
const Rgb kStone = FromBytes(150, 152, 160);
const Rgb kMortar = FromBytes(72, 70, 70);
const Rgb kFloor = FromBytes(122, 98, 68);

// A join bit with the unit direction of its edge.
struct TEdge {
  unsigned bit;
  float dx, dy;  // from the centre toward the edge
};

// Order is top, right, bottom, left; a corner piece's two ends are taken in this order.
constexpr TEdge kEdges[] = {{jTop, 0, -1}, {jRight, 1, 0}, {jBottom, 0, 1}, {jLeft, -1, 0}};

struct TScaleHit {
  float fEdge;  // 0 on a scale's border, about 0.5 at its middle
  bool bSpine;  // a scale of the dark row down the back
};

// Diamond scales: nearest two points of a centred lattice in a stretched L1 metric.
TScaleHit Scales(float u, float v) {
  float best = 1e9f, second = 1e9f;
  bool spine = false;
  for (int sub = 0; sub < 2; ++sub) {
    const float off = sub * 0.5f;
    const float fu = u / kScaleU - off;
    const float fv = v / kScaleV - off;
    for (int di = -1; di <= 1; ++di) {
      for (int dj = -1; dj <= 1; ++dj) {
        const long i = std::lround(fu) + di;
        const long j = std::lround(fv) + dj;
        const float d = std::abs(fu - static_cast<float>(i)) + std::abs(fv - static_cast<float>(j));
        if (d < best) {
          second = best;
          best = d;
          // Only points of the unshifted lattice on row 0, the body's centre line, in even columns
          // count as spine, so every other scale down the back is marked; -2 % 2 is 0, so negative
          // even columns count too.
          spine = sub == 0 && j == 0 && (i % 2) == 0;
        } else if (d < second) {
          second = d;
        }
      }
    }
  }
  return {second - best, spine};
}

}  // namespace

// Pieces 0 and 1 are straight, 2 to 5 are corners, and 6 to 9 have one join and are drawn as
// heads; piece must be 0..9.
unsigned SerpentJoins(int piece) {
  static const unsigned joins[] = {
      jTop | jBottom, jLeft | jRight, jTop | jRight, jRight | jBottom, jBottom | jLeft, jLeft | jTop,
      jRight,         jLeft,          jTop,          jBottom};
  return joins[piece];
}

// Pieces 0 to 5 match the serpent's, 6 to 9 are T pieces each missing one edge, and 10 joins all
// four; piece must be 0..10.
unsigned WallJoins(int piece) {
  static const unsigned joins[] = {jTop | jBottom,
                                   jLeft | jRight,
                                   jTop | jRight,
                                   jRight | jBottom,
                                   jBottom | jLeft,
                                   jLeft | jTop,
                                   jTop | jRight | jBottom,
                                   jLeft | jRight | jBottom,
                                   jLeft | jTop | jBottom,
                                   jLeft | jTop | jRight,
                                   jLeft | jTop | jRight | jBottom};
  return joins[piece];
}

// Returns a field that owns the path. The body is a tube of half-width kBodyHalf around the path.
// With a head, along and side are coordinates in the head's frame from its base. The skull is an
// ellipse centred 17 units ahead, blended into the body with SmoothMin. The forked tongue runs
// from 29 to 33.4 units ahead.
TField SerpentField(std::vector<TPathPoint> path, std::optional<THead> head) {
  return [path = std::move(path), head](float x, float y) {
    const TPathHit hit = Nearest(path, x, y);
    float sdf = hit.fDist - kBodyHalf;
    float u = hit.fU, v = hit.fV;
    float across = hit.fDist / kBodyHalf;
    float along = -1e9f;  // distance from the neck's base, on the head
    float side = 0;
    TSurf s;
    s.fSpecular = 0.35f;
    s.fShininess = 28.0f;
    if (head) {
      along = (x - head->fBaseX) * head->fDirX + (y - head->fBaseY) * head->fDirY;
      side = (y - head->fBaseY) * head->fDirX - (x - head->fBaseX) * head->fDirY;
      const float skull = SdEllipse(along, side, 17.0f, 0, 13.0f, 13.5f);
      const float tongue = std::min(SdSegment(along, side, 29.0f, 0, 31.6f, 0, 0.6f),
                                    std::min(SdSegment(along, side, 31.6f, 0, 33.4f, 1.3f, 0.5f),
                                             SdSegment(along, side, 31.6f, 0, 33.4f, -1.3f, 0.5f)));
      // The tongue is returned alone, flat and red, only where it is inside itself and nearer than
      // the body-and-skull blend, so it never takes scales.
      if (tongue < SmoothMin(sdf, skull, 3.0f) && tongue < 0) {
        s.fSdf = tongue;
        s.fHeight = 0.8f;
        s.albedo = FromBytes(196, 38, 62);
        return s;
      }
      // Past 2 units into the head, the scale lattice switches to the head's frame. u continues
      // from the head's arc length head->fU, so the scales run on in the head's direction.
      if (along > 2.0f) {
        u = head->fU + along;
        v = side;
        across = std::min(1.0f, std::abs(side) / 13.5f);
      }
      sdf = SmoothMin(sdf, skull, 3.0f);
      sdf = std::min(sdf, tongue);
    }
    s.fSdf = sdf;
    TScaleHit scale = Scales(u, v);
    // The head is smoother than the body: its scales fade into plates.
    const float plate = head ? Smooth(6.0f, 13.0f, along) : 0.0f;
    scale.fEdge = MixF(scale.fEdge, 0.5f, 0.75f * plate);
    // A dome over the tube plus a ridge of up to 0.9 inside each scale.
    float height = Dome(sdf, kBodyHalf, 7.0f) + 0.9f * Smooth(0.0f, 0.35f, scale.fEdge);
    // across is 0 on the centre line and 1 at the body's edge, so back colour turns to flank from
    // 0.35 outward.
    Rgb albedo = Mix(kSerpentBack, kSerpentFlank, Smooth(0.35f, 1.0f, across));
    // Spine marks stop at along 6, before the head. Without a head along stays at -1e9, so they
    // run the whole body.
    if (scale.bSpine && along < 6.0f) albedo = Mix(albedo, kSerpentMark, 0.8f * Smooth(0.05f, 0.2f, scale.fEdge));
    albedo = albedo * (0.76f + 0.24f * Smooth(0.0f, 0.18f, scale.fEdge));
    // Head markings in the head's frame: a crown ellipse at 14 units and a stripe from 8 to 24,
    // nostrils at 27.8 units and ±2.8 to the side, and eyes of radius 3.3 at 21 units and ±8.2 to
    // the side. Each eye is raised to 7.6 plus a dome, gold with a dark rim, and has a slit pupil
    // 1.4 wide and 4.8 long along the head.
    if (head && along > 2.0f) {
      // A dark crown between the eyes, nostrils, and two eyes with slit pupils.
      const float crown =
          std::min(SdEllipse(along, side, 14.0f, 0, 7.0f, 3.0f), SdSegment(along, side, 8.0f, 0, 24.0f, 0, 1.4f));
      albedo = Mix(albedo, kSerpentMark, 0.8f * (1.0f - Smooth(-1.0f, 0.5f, crown)));
      for (const float sgn : {-1.0f, 1.0f}) {
        if (SdCircle(along, side, 27.8f, 2.8f * sgn, 0.8f) < 0) albedo = FromBytes(20, 30, 20);
        const float eye = SdCircle(along, side, 21.0f, 8.2f * sgn, 3.3f);
        if (eye < 0) {
          height = 7.6f + Dome(eye, 2.2f, 1.8f);
          albedo = Mix(FromBytes(252, 214, 70), FromBytes(210, 130, 20), Clamp01(-eye / 3.3f));
          albedo = Mix(albedo, FromBytes(20, 40, 20), Smooth(-0.7f, 0.0f, eye));
          if (std::abs(side - 8.2f * sgn) < 0.7f && std::abs(along - 21.0f) < 2.4f) albedo = FromBytes(8, 8, 8);
          s.fSpecular = 0.9f;
          s.fShininess = 60.0f;
        }
      }
    }
    s.fHeight = height;
    s.albedo = albedo;
    return s;
  };
}

// Mixes coarse and fine noise with per-pixel grain. The first row and column are lightened by 6%
// and the last row and column darkened by 14%, so each cell looks bevelled. Patches of the second
// colour are then blended in at up to 25%.
TImage MakeFloor() {
  TImage img(kTile, kTile);
  for (int y = 0; y < kTile; ++y) {
    for (int x = 0; x < kTile; ++x) {
      const float coarse = ValueNoise(x / 7.0f, y / 7.0f, 5, 11);
      const float fine = ValueNoise(x / 2.5f, y / 2.5f, 14, 12);
      const float grain = Hash2(x, y, 13);
      float k = 0.9f + 0.12f * coarse + 0.06f * fine + 0.05f * (grain - 0.5f);
      // A soft bevel so the cells read as flagstones.
      if (x == 0 || y == 0) k *= 1.06f;
      if (x == kTile - 1 || y == kTile - 1) k *= 0.86f;
      Rgb c = kFloor * k;
      c = Mix(c, FromBytes(100, 92, 60), 0.25f * Smooth(0.55f, 0.8f, ValueNoise(x / 5.0f, y / 5.0f, 7, 14)));
      img.At(x, y) = c;
    }
  }
  return img;
}

// Works in a unit apple around (cx, cy) and scales each distance by size back to pixels. The body
// is two overlapping circles smoothly joined, with a dent cut at the top. The leaf is an ellipse
// rotated by the 0.8/0.6 matrix, about 37 degrees.
TField AppleField(float cx, float cy, float size) {
  return [=](float x, float y) {
    const float px = (x - cx) / size, py = (y - cy) / size;  // unit apple around its middle
    TSurf s;
    const float body = SmoothMin(SdCircle(px, py, -0.16f, 0.0f, 0.8f), SdCircle(px, py, 0.16f, 0.0f, 0.8f), 0.3f);
    const float dent = SdCircle(px, py, 0, -0.9f, 0.2f);
    const float apple = std::max(body, -dent + 0.02f) * size;
    const float stem = SdSegment(px, py, 0.02f, -0.6f, 0.16f, -1.05f, 0.07f) * size;
    const float leaf = SdEllipse((px - 0.42f) * 0.8f + (py + 0.95f) * 0.6f, -(px - 0.42f) * 0.6f + (py + 0.95f) * 0.8f,
                                 0, 0, 0.34f, 0.15f) *
                       size;
    s.fSdf = std::min({apple, stem, leaf});
    // std::min returns one of its inputs unchanged, so comparing for equality tells which part is
    // nearest and picks its material.
    if (s.fSdf == apple) {
      s.fHeight = Dome(apple, 0.8f * size, 0.85f * size);
      const float streak = ValueNoise(px * 6.0f + 10.0f, py * 1.5f + 10.0f, 64, 3);
      // Streaks are faded out above py = -0.3 and grow toward the bottom.
      s.albedo = Mix(FromBytes(206, 34, 38), FromBytes(232, 120, 50), 0.35f * streak * Smooth(0.0f, 0.9f, py + 0.3f));
      s.fSpecular = 0.7f;
      s.fShininess = 40.0f;
    } else if (s.fSdf == stem) {
      s.fHeight = 0.9f * size;
      s.albedo = FromBytes(98, 64, 34);
    } else {
      s.fHeight = 0.7f * size + Dome(leaf, 0.15f * size, 0.1f * size);
      s.albedo = FromBytes(80, 168, 60);
      s.fSpecular = 0.4f;
    }
    return s;
  };
}

TField EggField(float cx, float cy, float size) {
  return [=](float x, float y) {
    const float px = (x - cx) / size, py = (y - cy) / size;
    // Width grows with py, from 0.78 × 0.86 ≈ 0.67 at the top (py = -1) to about 0.89 at the
    // bottom.
    const float width = 0.78f * (1.0f + 0.14f * py);  // narrower toward the top
    TSurf s;
    s.fSdf = SdEllipse(px, py, 0, 0, width, 1.0f) * size;
    s.fHeight = Dome(s.fSdf, 0.75f * size, 0.9f * size);
    const float t = Clamp01(0.5f + 0.5f * py);
    s.albedo = Mix(FromBytes(250, 214, 90), FromBytes(214, 148, 30), t);
    s.fSpecular = 1.0f;
    s.fShininess = 36.0f;
    return s;
  };
}

TImage MakeFood() {
  TImage img = MakeFloor();
  // An apple of size 11 centred at (kMid, 19), on the floor tile.
  Paint(img, 0, 0, kTile, kTile, 1.0f, AppleField(kMid, 19.0f, 11.0f));
  return img;
}

TImage MakeFood2() {
  TImage img = MakeFloor();
  // A golden glow on the floor, then the egg, then sparkles.
  for (int y = 0; y < kTile; ++y) {
    for (int x = 0; x < kTile; ++x) {
      // The glow is centred where the egg is, and its weight falls as e^(-d²/180): 0.7 at the
      // centre, about a third of that 13.4 pixels away.
      const float d = std::hypot(x + 0.5f - kMid, y + 0.5f - 18.5f);
      const float glow = 0.7f * std::exp(-d * d / 180.0f);
      img.At(x, y) = Mix(img.At(x, y), FromBytes(255, 214, 110), glow);
    }
  }
  Paint(img, 0, 0, kTile, kTile, 1.0f, EggField(kMid, 18.5f, 12.0f), {0.35f, 1.4f, 2.0f, 2.0f});
  const float sparkles[][3] = {{7.5f, 8.5f, 4.5f}, {28.5f, 27.0f, 3.5f}, {27.5f, 8.0f, 2.5f}};
  for (const auto& sp : sparkles) {
    for (int y = 0; y < kTile; ++y) {
      for (int x = 0; x < kTile; ++x) {
        const float dx = std::abs(x + 0.5f - sp[0]), dy = std::abs(y + 0.5f - sp[1]);
        // The dx × dy term is small near the axes, so each star stretches into four arms; sp[2]
        // sets its reach, and star is positive only inside it.
        const float star = std::max(0.0f, 1.0f - (dx * dy * 2.0f + std::hypot(dx, dy)) / sp[2]);
        img.At(x, y) = Mix(img.At(x, y), FromBytes(255, 250, 220), Clamp01(star * 1.4f));
      }
    }
  }
  return img;
}

TImage MakeSerpentPiece(int piece) {
  // Checked before SerpentJoins, whose table has only 10 entries.
  if (piece < 0 || piece > 9) throw std::out_of_range("serpent piece");
  TImage img = MakeFloor();
  const unsigned joins = SerpentJoins(piece);
  std::vector<TPathPoint> path;
  std::optional<THead> head;
  // A head piece has exactly one join bit, so find_if finds the edge it leaves by. The head's base
  // is that edge's midpoint, and the head points inward. The path runs from kReach beyond the edge
  // to 18 inside. u is 0 at the edge, matching the edge value of the neighbouring piece.
  if (piece >= 6) {
    const TEdge& back =
        *std::find_if(std::begin(kEdges), std::end(kEdges), [&](const TEdge& e) { return e.bit == joins; });
    const float bx = kMid + kMid * back.dx, by = kMid + kMid * back.dy;
    head = THead{bx, by, -back.dx, -back.dy, 0.0f};
    path = {{bx + kReach * back.dx, by + kReach * back.dy, -kReach},
            {bx - 18.0f * back.dx, by - 18.0f * back.dy, 18.0f}};
  } else if (piece <= 1) {
    // Piece 1 runs left to right and piece 0 top to bottom. The path runs kReach past both edges,
    // with u from -kReach to kTile + kReach, so u is 0 and kTile at the edges.
    const float dx = piece == 1 ? 1.0f : 0.0f, dy = 1.0f - dx;
    path = {{kMid - (kMid + kReach) * dx, kMid - (kMid + kReach) * dy, -kReach},
            {kMid + (kMid + kReach) * dx, kMid + (kMid + kReach) * dy, kTile + kReach}};
  } else {
    const TEdge* ends[2];
    int n = 0;
    for (const TEdge& e : kEdges)
      if (joins & e.bit) ends[n++] = &e;
    const TEdge& a = *ends[0];
    const TEdge& b = *ends[1];
    // The arc's centre is the tile corner shared by the two joined edges. For top and right this
    // is (kTile, 0).
    const float cx = kMid + kMid * (a.dx + b.dx), cy = kMid + kMid * (a.dy + b.dy);
    const float a0 = std::atan2(kMid * a.dy + kMid - cy, kMid * a.dx + kMid - cx);
    float a1 = std::atan2(kMid * b.dy + kMid - cy, kMid * b.dx + kMid - cx);
    while (a1 - a0 > std::numbers::pi_v<float>) a1 -= 2 * std::numbers::pi_v<float>;
    while (a0 - a1 > std::numbers::pi_v<float>) a1 += 2 * std::numbers::pi_v<float>;
    path.push_back({kMid + (kMid + kReach) * a.dx, kMid + (kMid + kReach) * a.dy, -kReach});
    constexpr int kSteps = 48;
    for (int i = 0; i <= kSteps; ++i) {
      const float ang = MixF(a0, a1, static_cast<float>(i) / kSteps);
      // u runs from 0 to kTile over the arc, so the scale lattice meets straight pieces at the
      // edges even though the arc itself is shorter.
      path.push_back({cx + kMid * std::cos(ang), cy + kMid * std::sin(ang), kTile * static_cast<float>(i) / kSteps});
    }
    path.push_back({kMid + (kMid + kReach) * b.dx, kMid + (kMid + kReach) * b.dy, kTile + kReach});
  }
  Paint(img, 0, 0, kTile, kTile, 1.0f, SerpentField(std::move(path), head));
  return img;
}

TImage MakeWallPiece(int piece) {
  if (piece < 0 || piece > 10) throw std::out_of_range("wall piece");
  TImage img = MakeFloor();
  const unsigned joins = WallJoins(piece);
  constexpr float kRound = 3.0f;
  // The core box has half-size kWallHalf - kRound, and each joined edge adds an arm of the same
  // half-width. An arm spans from kMid out to kTile + kReach, centred len from the middle. The
  // final subtraction of kRound rounds every corner.
  const TField field = [joins](float x, float y) {
    const float inner = kWallHalf - kRound;
    float d = SdBox(x, y, kMid, kMid, inner, inner);
    for (const TEdge& e : kEdges) {
      if (!(joins & e.bit)) continue;
      const float len = (kMid + kReach) / 2.0f;
      d = std::min(d,
                   SdBox(x, y, kMid + e.dx * len, kMid + e.dy * len, e.dx != 0 ? len : inner, e.dy != 0 ? len : inner));
    }
    TSurf s;
    s.fSdf = d - kRound;
    // Running-bond bricks whose periods divide the tile.
    constexpr float kRowH = kTile / 4.0f, kBrickW = kTile / 2.0f;
    const float row = std::floor(y / kRowH);
    const long rowId = ((static_cast<long>(row) % 4) + 4) % 4;
    const float xx = x + ((rowId % 2) ? kBrickW / 2.0f : 0.0f);
    const float col = std::floor(xx / kBrickW);
    const long colId = ((static_cast<long>(col) % 2) + 2) % 2;
    const float bx = xx - col * kBrickW, by = y - row * kRowH;
    // Distance to the nearest brick border. Mortar colour blends into stone between 0.4 and 1.2,
    // and the brick face rises 1.3 above the mortar.
    const float edge = std::min({bx, kBrickW - bx, by, kRowH - by});
    const float tone = Hash2(static_cast<int>(colId), static_cast<int>(rowId), 7);
    const float warm = Hash2(static_cast<int>(colId), static_cast<int>(rowId), 8);
    s.fHeight = Dome(s.fSdf, 3.5f, 4.0f) + 1.3f * Smooth(0.3f, 2.2f, edge);
    Rgb stone = kStone * (0.82f + 0.3f * tone);
    stone = Mix(stone, FromBytes(168, 150, 128), 0.5f * warm);
    const float grain = ValueNoise(x / 2.5f, y / 2.5f, 14, 21 + static_cast<int>(colId + 2 * rowId));
    stone = stone * (0.9f + 0.18f * grain);
    s.albedo = Mix(kMortar, stone, Smooth(0.4f, 1.2f, edge));
    s.fSpecular = 0.12f;
    s.fShininess = 12.0f;
    return s;
  };
  Paint(img, 0, 0, kTile, kTile, 1.0f, field, {0.5f, 2.0f, 2.6f, 2.0f});
  return img;
}

}  // namespace assetgen

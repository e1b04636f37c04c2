/*
 * Scales an XRGB picture into a rectangle of a 32-bit buffer, drawing only the rows and columns of
 * a given region. When the placement is an exact integer multiple of the picture in both
 * directions, each picture pixel is repeated k times and repeated rows are copied. Any other scale
 * works row by row, in two steps: the two picture rows around the window row are blended into a
 * scratch row, then each window pixel blends two neighbouring entries of that row. Those two steps
 * are either a plain per-pixel loop or an SSE2 one, chosen through a global switch that
 * ForceScaleLoop sets.
 */
#include "platform/sdl/SdlScaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sdl {
namespace {

// Shared by every ScalePicture call and read at each one, so a ForceScaleLoop takes effect on the
// next picture drawn.
TScaleLoop gScaleLoop = TScaleLoop::Best;

// a + (b - a) * w / 256 on each channel, as a * (256 - w) + b * w, >> 8; the
// fourth byte comes out 0.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  // Red and blue go through together in one word. Each channel's sum is at most 255 * 256 =
  // 65,280, below 65,536, so blue never carries into red. For example, channel 0x00 blended with
  // 0xFF at w = 128 gives (0 * 128 + 255 * 128) >> 8 = 127. The masks then drop the fraction bits
  // that the shift leaves below each channel.
  const std::uint32_t rb = ((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w) >> 8;
  const std::uint32_t g = ((a & 0x00FF00) * (256 - w) + (b & 0x00FF00) * w) >> 8;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// The two steps of a filtered window row: two picture rows blended into one,
// then window pixel i blends pixels columns[i] and columns[i] + 1 of that.
struct TBlendRows {
  // Vertical blends count pixels of two rows with one weight. Horizontal reads mixed[columns[i]]
  // and mixed[columns[i] + 1] for each i, so mixed must hold one entry past the largest column.
  void (*Vertical)(const std::uint32_t* upper, const std::uint32_t* lower, std::uint16_t w, std::uint32_t* out,
                   std::size_t count);
  void (*Horizontal)(const std::uint32_t* mixed, const int* columns, const std::uint16_t* weights, std::uint32_t* out,
                     std::size_t count);
};

void VerticalPlain(const std::uint32_t* upper, const std::uint32_t* lower, std::uint16_t w, std::uint32_t* out,
                   std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = Blend(upper[i], lower[i], w);
}

void HorizontalPlain(const std::uint32_t* mixed, const int* columns, const std::uint16_t* weights, std::uint32_t* out,
                     std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // The columns are never negative, because ScalePicture clamps each source position at 0 before
    // taking its column.
    const auto c = static_cast<std::size_t>(columns[i]);
    out[i] = Blend(mixed[c], mixed[c + 1], weights[i]);
  }
}

// The reference loops, kept for the tail of the SSE2 loops and for ForceScaleLoop(Plain).
constexpr TBlendRows BlendRowsPlain{VerticalPlain, HorizontalPlain};

#if defined(__SSE2__)
// Four pixels at a time in 16-bit lanes: the same sums as Blend, which stay
// below 65,536 (255 * 256 at most). wLow weighs pixels 0 and 1, wHigh 2 and 3.
__m128i Blend4(__m128i a, __m128i b, __m128i wLow, __m128i wHigh) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i whole = _mm_set1_epi16(256);
  auto half = [&](__m128i a16, __m128i b16, __m128i w) {
    // _mm_mullo_epi16 keeps the low 16 bits, and every sum fits there. The logical shift then
    // reads each lane as unsigned. The weights are 0..255, so 256 - w is never 0.
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a16, _mm_sub_epi16(whole, w)), _mm_mullo_epi16(b16, w));
    return _mm_srli_epi16(sum, 8);
  };
  // Unpacking against zero widens bytes to 16-bit lanes. The low half holds pixels 0 and 1, the
  // high half pixels 2 and 3, four lanes per pixel, which is why each weight fills four lanes.
  const __m128i low = half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), wLow);
  const __m128i high = half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), wHigh);
  // After the shift no lane is above 255, so the saturating pack changes nothing. The mask clears
  // the fourth byte, as Blend does.
  return _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0x00FFFFFF));
}

void VerticalSse2(const std::uint32_t* upper, const std::uint32_t* lower, std::uint16_t w, std::uint32_t* out,
                  std::size_t count) {
  const __m128i weight = _mm_set1_epi16(static_cast<short>(w));
  std::size_t i = 0;
  // Whole groups of four only; the remaining 0 to 3 pixels go through Blend one at a time.
  for (; i + 4 <= count; i += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Blend4(a, b, weight, weight));
  }
  for (; i < count; ++i) out[i] = Blend(upper[i], lower[i], w);
}

void HorizontalSse2(const std::uint32_t* mixed, const int* columns, const std::uint16_t* weights, std::uint32_t* out,
                    std::size_t count) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    // The two source pixels of each output come from scattered columns, so they are gathered one
    // by one into a register before the blend.
    const std::uint32_t* at[4] = {mixed + columns[i], mixed + columns[i + 1], mixed + columns[i + 2],
                                  mixed + columns[i + 3]};
    const __m128i a = _mm_setr_epi32(static_cast<int>(at[0][0]), static_cast<int>(at[1][0]), static_cast<int>(at[2][0]),
                                     static_cast<int>(at[3][0]));
    const __m128i b = _mm_setr_epi32(static_cast<int>(at[0][1]), static_cast<int>(at[1][1]), static_cast<int>(at[2][1]),
                                     static_cast<int>(at[3][1]));
    // Puts w0 in the four lanes of one pixel and w1 in the four lanes of the next, matching the
    // unpacked layout.
    auto lanes = [](std::uint16_t w0, std::uint16_t w1) {
      const auto s0 = static_cast<short>(w0);
      const auto s1 = static_cast<short>(w1);
      return _mm_setr_epi16(s0, s0, s0, s0, s1, s1, s1, s1);
    };
    const __m128i pixels = Blend4(a, b, lanes(weights[i], weights[i + 1]), lanes(weights[i + 2], weights[i + 3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), pixels);
  }
  // The remaining 0 to 3 pixels.
  HorizontalPlain(mixed, columns + i, weights + i, out + i, count - i);
}

constexpr TBlendRows BlendRowsBest{VerticalSse2, HorizontalSse2};
#else
// Without SSE2, Best and Plain run the same loops.
constexpr TBlendRows BlendRowsBest = BlendRowsPlain;
#endif

}  // namespace

bool WholeScale(const RECT& picture, int pictureW) {
  const LONG w = picture.right - picture.left;
  // Both the exact-multiple test and the positive width are needed. For example, 1600 over an
  // 800-wide picture is true, while 1200 over 800 is false.
  return pictureW > 0 && w >= pictureW && w % pictureW == 0;
}

void ScalePicture(const std::uint32_t* picture, int width, int height, int pitch, std::uint32_t* dest, int destPitch,
                  const RECT& place, const RECT& region) {
  const long long placeW = place.right - place.left;
  const long long placeH = place.bottom - place.top;
  const LONG regionW = region.right - region.left;
  // Nothing is drawn for an empty picture, placement or region.
  if (width <= 0 || height <= 0 || placeW <= 0 || placeH <= 0 || regionW <= 0) return;
  auto row = [&](LONG y) { return dest + static_cast<std::ptrdiff_t>(y) * destPitch + region.left; };
  // The exact path needs the same factor vertically as well. An 800 x 600 picture in 1600 x 1200
  // gives k = 2; in 1600 x 1000 it falls through to blending.
  if (WholeScale(place, width) && placeH == placeW / width * height) {
    // Each picture row once, its pixels repeated; the rows below it copied.
    const long long k = placeW / width;
    for (LONG y = region.top; y < region.bottom; ++y) {
      // Window rows that map to the same picture row as the row above are copied from it, so each
      // picture row is expanded only once per region.
      if (y > region.top && (y - place.top) / k == (y - 1 - place.top) / k) {
        std::memcpy(row(y), row(y - 1), static_cast<std::size_t>(regionW) * 4);
        continue;
      }
      const std::uint32_t* from = picture + static_cast<std::ptrdiff_t>((y - place.top) / k) * pitch;
      // The region may start part way into a repeated pixel. For example, with k = 2 and a region
      // 3 pixels into the placement, drawing starts at picture pixel 1 with phase 1, writes it
      // once, then moves to pixel 2.
      from += (region.left - place.left) / k;
      long long phase = (region.left - place.left) % k;
      std::uint32_t* to = row(y);
      for (LONG i = 0; i < regionW; ++i) {
        to[i] = *from;
        if (++phase == k) {
          phase = 0;
          ++from;
        }
      }
    }
    return;
  }
  // Each window pixel's centre in picture pixels, 16.16 fixed point, taken
  // from the whole placement so that any region gives the same pixels.
  auto source = [](long long at, long long size, int count) {
    // Maps the window pixel centre (at + 0.5) to at + 0.5) * count / size - 0.5 in picture pixels.
    // For 800 pixels in 1200: at = 0 gives -21845, clamped to 0; at = 1 gives 32768, which is
    // column 0 with weight 128, halfway between pixels 0 and 1. Clamping at count - 1 keeps column
    // + 1 at most count.
    long long fixed = ((2 * at + 1) * count * 65536) / (2 * size) - 32768;
    return std::clamp<long long>(fixed, 0, static_cast<long long>(count - 1) * 65536);
  };
  const auto n = static_cast<std::size_t>(regionW);
  std::vector<int> columns(n);
  std::vector<std::uint16_t> weights(n);
  for (LONG x = region.left; x < region.right; ++x) {
    const long long fixed = source(x - place.left, placeW, width);
    columns[static_cast<std::size_t>(x - region.left)] = static_cast<int>(fixed >> 16);
    // The top 8 of the 16 fraction bits become the 0..255 blend weight.
    weights[static_cast<std::size_t>(x - region.left)] = static_cast<std::uint16_t>((fixed >> 8) & 0xFF);
  }
  // Read per call, so a switch between calls changes the next picture.
  const TBlendRows blend = gScaleLoop == TScaleLoop::Plain ? BlendRowsPlain : BlendRowsBest;
  // The two picture rows under a window row are blended first, over the
  // columns the region reads; then each window pixel blends two of those.
  // The last column's right neighbour is itself.
  const int first = columns.front();
  // Source positions rise with x, so the columns never decrease. front() and back() therefore
  // bound every column that Horizontal reads; the + 1 covers the right neighbour.
  const int last = std::min(width - 1, columns.back() + 1);
  // The scratch row is indexed by picture column, with one extra slot for the neighbour of the
  // last column.
  std::vector<std::uint32_t> mixed(static_cast<std::size_t>(width) + 1);
  for (LONG y = region.top; y < region.bottom; ++y) {
    const long long fixed = source(y - place.top, placeH, height);
    const auto r = static_cast<int>(fixed >> 16);
    const auto wy = static_cast<std::uint16_t>((fixed >> 8) & 0xFF);
    const std::uint32_t* upper = picture + static_cast<std::ptrdiff_t>(r) * pitch;
    // On the last picture row the lower row is the same row, so nothing is read past the picture.
    const std::uint32_t* lower = upper + (r + 1 < height ? pitch : 0);
    blend.Vertical(upper + first, lower + first, wy, mixed.data() + first,
                   static_cast<std::size_t>(last) - static_cast<std::size_t>(first) + 1);
    // The copy only matters when the last column was blended into mixed[width - 1], which happens
    // when columns.back() is width - 1.
    mixed[static_cast<std::size_t>(width)] = mixed[static_cast<std::size_t>(width) - 1];
    blend.Horizontal(mixed.data(), columns.data(), weights.data(), row(y), n);
  }
}

// Returns the previous loop so a test can put it back.
TScaleLoop ForceScaleLoop(TScaleLoop loop) {
  const TScaleLoop before = gScaleLoop;
  gScaleLoop = loop;
  return before;
}

}  // namespace sdl

/*
 * Implements the pixel copies under the blits, and CopyPixels picks one of three paths on each
 * call. A same-size 32-bit copy with a one-value key goes through the function pointer
 * KeyedRect32. A static initialiser points it at the fastest loop this processor runs (AVX2, then
 * SSE2, then plain), and ForceKeyedLoop can repoint it. Each such loop walks rows through
 * KeyedRows, which gives every row its own TRowRuns when changes are tracked. A same-size unkeyed
 * copy asked to compare writes only the rows that differ, and everything else goes through one
 * nearest-neighbour loop that stretches, mirrors and applies range keys.
 */
#include "platform/ddraw/PixelCopy.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ddraw {
namespace {

// The runs of a row's pixels that a copy changed, noted in a region as rows
// one pixel high; runs closer than kGap pixels are noted as one.
class TRowRuns {
 public:
  TRowRuns(gdi::TRegion* region, LONG left, LONG y) : fRegion(region), fLeft(left), fY(y) {}
  // The destructor notes the last open run, so each row's final run reaches the region when its
  // TRowRuns goes out of scope.
  ~TRowRuns() { Flush(); }
  TRowRuns(const TRowRuns&) = delete;
  TRowRuns& operator=(const TRowRuns&) = delete;

  // Pixels from..to (to outside) of the row changed.
  void Changed(int from, int to) {
    // Runs must arrive left to right. A change that starts within kGap pixels of the open run's
    // end extends that run; otherwise the open run is noted and a new one opened. With an open run
    // of 0..8, a change at 40..48 gives 0..48, since 40 − 8 = 32; a change at 41..49 starts a
    // second run.
    if (fEnd >= 0 && from - fEnd <= kGap) {
      fEnd = to;
      return;
    }
    Flush();
    fStart = from;
    fEnd = to;
  }

 private:
  static constexpr int kGap = 32;
  void Flush() {
    // Nothing is added while no run has been opened (fEnd still −1), so a row with no change adds
    // nothing.
    if (fEnd >= 0) fRegion->Add(RECT{fLeft + static_cast<LONG>(fStart), fY, fLeft + static_cast<LONG>(fEnd), fY + 1});
  }
  gdi::TRegion* fRegion;
  LONG fLeft;
  LONG fY;
  // Of a type no pixel has, so that the loops keep them in registers across their stores.
  std::ptrdiff_t fStart = -1;
  std::ptrdiff_t fEnd = -1;
};

// A keyed copy of one 32-bit rectangle, same size: pixels equal to the key are
// left alone. Pitches are in bytes. With Changed set, the pixels it changes
// are noted there, at Left, Top for the rectangle's corner, and pixels that
// stay as they were are not written.
struct TKeyedRect {
  std::uint32_t* Dst;
  int DstPitch;
  const std::uint32_t* Src;
  int SrcPitch;
  int Width;
  int Height;
  std::uint32_t Key;
  gdi::TRegion* Changed;
  LONG Left;
  LONG Top;

  std::uint32_t* DstRow(int y) const {
    // Row y's start, stepped in bytes by the pitch; widening to ptrdiff_t keeps y times pitch from
    // overflowing int on tall surfaces.
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<BYTE*>(Dst) + static_cast<std::ptrdiff_t>(y) * DstPitch);
  }
  const std::uint32_t* SrcRow(int y) const {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const BYTE*>(Src) +
                                                  static_cast<std::ptrdiff_t>(y) * SrcPitch);
  }
};

// Pixels from..width of a row, one at a time.
template <bool kTrack>
void KeyedPixels(std::uint32_t* dst, const std::uint32_t* src, int from, int width, std::uint32_t key, TRowRuns* runs) {
  for (int i = from; i < width; ++i) {
    // A keyed pixel is skipped. When tracking, a pixel whose destination already holds the same
    // value is skipped too, so it is neither written nor noted.
    if (src[i] == key) continue;
    if constexpr (kTrack) {
      if (src[i] == dst[i]) continue;
      runs->Changed(i, i + 1);
    }
    dst[i] = src[i];
  }
}

template <bool kTrack>
void KeyedRowPlain(std::uint32_t* dst, const std::uint32_t* src, int width, std::uint32_t key, TRowRuns* runs) {
  KeyedPixels<kTrack>(dst, src, 0, width, key, runs);
}

// One row's loop: untracked, or noting its changes in the runs.
using TKeyedRow = void (*)(std::uint32_t* dst, const std::uint32_t* src, int width, std::uint32_t key, TRowRuns* runs);

// With no region, every row takes the untracked loop. Otherwise each row gets its own TRowRuns at
// row Top + y, which is flushed when that iteration ends.
void KeyedRows(const TKeyedRect& r, TKeyedRow plain, TKeyedRow tracked) {
  for (int y = 0; y < r.Height; ++y) {
    if (r.Changed == nullptr) {
      plain(r.DstRow(y), r.SrcRow(y), r.Width, r.Key, nullptr);
      continue;
    }
    TRowRuns runs(r.Changed, r.Left, r.Top + y);
    tracked(r.DstRow(y), r.SrcRow(y), r.Width, r.Key, &runs);
  }
}

void KeyedRectPlain(const TKeyedRect& r) { KeyedRows(r, KeyedRowPlain<false>, KeyedRowPlain<true>); }

#if defined(__SSE2__)
template <bool kTrack>
void KeyedRowSse2(std::uint32_t* dst, const std::uint32_t* src, int width, std::uint32_t key, TRowRuns* runs) {
  const __m128i k = _mm_set1_epi32(static_cast<int>(key));
  int i = 0;
  for (; i + 4 <= width; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // keep is all ones in each lane whose source pixel equals the key, and all zeros elsewhere.
    __m128i keep = _mm_cmpeq_epi32(s, k);
    if constexpr (kTrack) {
      // movemask gives one bit per byte, so 0xFFFF means all four pixels are keyed or already
      // equal, and the group is skipped unwritten. Otherwise all four are noted, even those that
      // stay as they were.
      if (_mm_movemask_epi8(_mm_or_si128(keep, _mm_cmpeq_epi32(s, d))) == 0xFFFF) continue;
      runs->Changed(i, i + 4);
    }
    // Keyed lanes keep the destination; the other lanes take the source.
    __m128i out = _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  // Pixels past the last whole group go one at a time: width 10 runs groups 0..3 and 4..7, then
  // pixels 8 and 9 singly.
  KeyedPixels<kTrack>(dst, src, i, width, key, runs);
}

void KeyedRectSse2(const TKeyedRect& r) { KeyedRows(r, KeyedRowSse2<false>, KeyedRowSse2<true>); }
#endif

#if defined(__x86_64__)
// Eight pixels a step: about twice the speed of the four-pixel loop on the
// whole-scene copy. Chosen at run time where the processor has AVX2.
template <bool kTrack>
__attribute__((target("avx2"))) void KeyedRowAvx2(std::uint32_t* dst, const std::uint32_t* src, int width,
                                                  std::uint32_t key, TRowRuns* runs) {
  const __m256i k = _mm256_set1_epi32(static_cast<int>(key));
  int i = 0;
  for (; i + 8 <= width; i += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    __m256i keep = _mm256_cmpeq_epi32(s, k);
    if constexpr (kTrack) {
      const __m256i unchanged = _mm256_or_si256(keep, _mm256_cmpeq_epi32(s, d));
      // testc against all ones is nonzero only when every bit of unchanged is set, meaning all
      // eight pixels are keyed or equal.
      if (_mm256_testc_si256(unchanged, _mm256_set1_epi32(-1)) != 0) continue;
      runs->Changed(i, i + 8);
    }
    // blendv takes d where keep's byte has its top bit set; keep's lanes are all ones or all
    // zeros, so each pixel comes whole from one side.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(s, d, keep));
  }
  KeyedPixels<kTrack>(dst, src, i, width, key, runs);
}

void KeyedRectAvx2(const TKeyedRect& r) { KeyedRows(r, KeyedRowAvx2<false>, KeyedRowAvx2<true>); }
#endif

using TKeyedCopy = void (*)(const TKeyedRect&);

TKeyedCopy KeyedCopyOf(TKeyedLoop loop) {
  switch (loop) {
#if defined(__x86_64__)
    // AVX2 alone is checked at run time; on a processor without it the answer is null.
    case TKeyedLoop::Avx2: __builtin_cpu_init(); return __builtin_cpu_supports("avx2") ? KeyedRectAvx2 : nullptr;
#endif
#if defined(__SSE2__)
    case TKeyedLoop::Sse2: return KeyedRectSse2;
#endif
    case TKeyedLoop::Plain: return KeyedRectPlain;
    case TKeyedLoop::Best:
      // Best tries the faster loops in turn, and Plain is always present, so Best never yields
      // null.
      for (TKeyedLoop fastest : {TKeyedLoop::Avx2, TKeyedLoop::Sse2}) {
        if (TKeyedCopy copy = KeyedCopyOf(fastest)) return copy;
      }
      return KeyedRectPlain;
    // Avx2 or Sse2, when not compiled in, lands here and yields null, which HasKeyedLoop reports
    // as false.
    default: return nullptr;
  }
}

// Set once at static initialisation: gKeyedLoop keeps the name asked for (Best until forced), and
// KeyedRect32 holds the loop it resolved to.
TKeyedLoop gKeyedLoop = TKeyedLoop::Best;
TKeyedCopy KeyedRect32 = KeyedCopyOf(TKeyedLoop::Best);

}  // namespace

template <class P>
void CopyPixels(BYTE* dstBits, int dstPitch, const RECT& d, const BYTE* srcBits, int srcPitch, const RECT& s,
                const TKey& key, bool mirrorX, bool mirrorY, gdi::TRegion* changed, bool compare) {
  const int dw = d.right - d.left;
  const int dh = d.bottom - d.top;
  const int sw = s.right - s.left;
  const int sh = s.bottom - s.top;
  // straight means a one-to-one copy, with no stretch and no mirror.
  const bool straight = dw == sw && dh == sh && !mirrorX && !mirrorY;
  if constexpr (sizeof(P) == 4) {
    // The vector loops test equality only, so only a key whose range is one value takes them; a
    // wider range goes to the general loop.
    if (straight && key.Use && key.Low == key.High) {
      auto* first = reinterpret_cast<std::uint32_t*>(dstBits + static_cast<std::ptrdiff_t>(d.top) * dstPitch) + d.left;
      const auto* from =
          reinterpret_cast<const std::uint32_t*>(srcBits + static_cast<std::ptrdiff_t>(s.top) * srcPitch) + s.left;
      KeyedRect32(TKeyedRect{first, dstPitch, from, srcPitch, dw, dh, key.Low, changed, d.left, d.top});
      return;
    }
  }
  if (straight && !key.Use && changed != nullptr && compare) {
    // Only the rows that differ are written, and noted as runs of rows.
    const auto bytes = static_cast<std::size_t>(dw) * sizeof(P);
    RECT rows{};
    for (int row = 0; row < dh; ++row) {
      BYTE* dst = dstBits + static_cast<std::ptrdiff_t>(d.top + row) * dstPitch + d.left * static_cast<int>(sizeof(P));
      const BYTE* src =
          srcBits + static_cast<std::ptrdiff_t>(s.top + row) * srcPitch + s.left * static_cast<int>(sizeof(P));
      if (std::memcmp(dst, src, bytes) == 0) continue;
      std::memmove(dst, src, bytes);
      // A differing row directly below the open band extends it; otherwise the band so far is
      // added and a new one opened. With rows 3, 4 and 6 differing (counted from d.top), bands
      // 3..5 and 6..7 are added.
      if (!gdi::IsEmpty(rows) && rows.bottom == d.top + row) {
        ++rows.bottom;
        continue;
      }
      changed->Add(rows);
      rows = RECT{d.left, d.top + row, d.right, d.top + row + 1};
    }
    changed->Add(rows);
    return;
  }
  // The general path notes all of d, whatever it ends up changing.
  if (changed != nullptr) changed->Add(d);
  for (int row = 0; row < dh; ++row) {
    // Picks the nearest source row by truncation: sh 2 over dh 4 gives rows 0, 0, 1, 1. The
    // product is taken in long long so that large sizes do not overflow.
    int fy = straight ? row : static_cast<int>(static_cast<long long>(row) * sh / dh);
    // Mirroring counts from the other end after scaling: with sh 2, source row 0 becomes 1.
    if (mirrorY) fy = sh - 1 - fy;
    auto* dst = reinterpret_cast<P*>(dstBits + static_cast<std::ptrdiff_t>(d.top + row) * dstPitch) + d.left;
    const auto* src = reinterpret_cast<const P*>(srcBits + static_cast<std::ptrdiff_t>(s.top + fy) * srcPitch) + s.left;
    if (straight) {
      if (!key.Use) {
        // memmove stays correct if the two rectangles overlap in one buffer.
        std::memmove(dst, src, static_cast<std::size_t>(dw) * sizeof(P));
      } else {
        for (int x = 0; x < dw; ++x) {
          // The key range is inclusive: a pixel from Low to High, both ends included, is left out.
          if (src[x] < key.Low || src[x] > key.High) dst[x] = src[x];
        }
      }
      continue;
    }
    for (int x = 0; x < dw; ++x) {
      int fx = static_cast<int>(static_cast<long long>(x) * sw / dw);
      if (mirrorX) fx = sw - 1 - fx;
      P v = src[fx];
      if (!key.Use || v < key.Low || v > key.High) dst[x] = v;
    }
  }
}

// Only these three pixel types are built, matching the 8, 16 and 32-bit surfaces.
template void CopyPixels<std::uint32_t>(BYTE*, int, const RECT&, const BYTE*, int, const RECT&, const TKey&, bool, bool,
                                        gdi::TRegion*, bool);
template void CopyPixels<std::uint16_t>(BYTE*, int, const RECT&, const BYTE*, int, const RECT&, const TKey&, bool, bool,
                                        gdi::TRegion*, bool);
template void CopyPixels<std::uint8_t>(BYTE*, int, const RECT&, const BYTE*, int, const RECT&, const TKey&, bool, bool,
                                       gdi::TRegion*, bool);

// Best is always true because it falls back to Plain; Avx2 asks the processor on each call.
bool HasKeyedLoop(TKeyedLoop loop) { return KeyedCopyOf(loop) != nullptr; }

// Replaces the copy that every later 32-bit keyed blit uses. A missing loop installs Plain and is
// recorded as Plain, and the name held before is returned so a caller can put it back.
TKeyedLoop ForceKeyedLoop(TKeyedLoop loop) {
  TKeyedCopy copy = KeyedCopyOf(loop);
  KeyedRect32 = copy != nullptr ? copy : KeyedRectPlain;
  return std::exchange(gKeyedLoop, copy != nullptr ? loop : TKeyedLoop::Plain);
}

}  // namespace ddraw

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

// A keyed copy of one 32-bit rectangle, same size: pixels equal to the key are
// left alone. Pitches are in bytes.
struct TKeyedRect {
  std::uint32_t* Dst;
  int DstPitch;
  const std::uint32_t* Src;
  int SrcPitch;
  int Width;
  int Height;
  std::uint32_t Key;

  std::uint32_t* DstRow(int y) const {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<BYTE*>(Dst) + static_cast<std::ptrdiff_t>(y) * DstPitch);
  }
  const std::uint32_t* SrcRow(int y) const {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const BYTE*>(Src) +
                                                  static_cast<std::ptrdiff_t>(y) * SrcPitch);
  }
};

void KeyedRectPlain(const TKeyedRect& r) {
  for (int y = 0; y < r.Height; ++y) {
    std::uint32_t* dst = r.DstRow(y);
    const std::uint32_t* src = r.SrcRow(y);
    for (int i = 0; i < r.Width; ++i) {
      if (src[i] != r.Key) dst[i] = src[i];
    }
  }
}

#if defined(__SSE2__)
void KeyedRectSse2(const TKeyedRect& r) {
  const __m128i k = _mm_set1_epi32(static_cast<int>(r.Key));
  for (int y = 0; y < r.Height; ++y) {
    std::uint32_t* dst = r.DstRow(y);
    const std::uint32_t* src = r.SrcRow(y);
    int i = 0;
    for (; i + 4 <= r.Width; i += 4) {
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      __m128i keep = _mm_cmpeq_epi32(s, k);
      __m128i out = _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, s));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    for (; i < r.Width; ++i) {
      if (src[i] != r.Key) dst[i] = src[i];
    }
  }
}
#endif

#if defined(__x86_64__)
// Eight pixels a step: about twice the speed of the four-pixel loop on the
// whole-scene copy. Chosen at run time where the processor has AVX2.
__attribute__((target("avx2"))) void KeyedRectAvx2(const TKeyedRect& r) {
  const __m256i k = _mm256_set1_epi32(static_cast<int>(r.Key));
  for (int y = 0; y < r.Height; ++y) {
    std::uint32_t* dst = r.DstRow(y);
    const std::uint32_t* src = r.SrcRow(y);
    int i = 0;
    for (; i + 8 <= r.Width; i += 8) {
      __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
      __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
      __m256i keep = _mm256_cmpeq_epi32(s, k);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(s, d, keep));
    }
    for (; i < r.Width; ++i) {
      if (src[i] != r.Key) dst[i] = src[i];
    }
  }
}
#endif

using TKeyedCopy = void (*)(const TKeyedRect&);

TKeyedCopy KeyedCopyOf(TKeyedLoop loop) {
  switch (loop) {
#if defined(__x86_64__)
    case TKeyedLoop::Avx2: __builtin_cpu_init(); return __builtin_cpu_supports("avx2") ? KeyedRectAvx2 : nullptr;
#endif
#if defined(__SSE2__)
    case TKeyedLoop::Sse2: return KeyedRectSse2;
#endif
    case TKeyedLoop::Plain: return KeyedRectPlain;
    case TKeyedLoop::Best:
      for (TKeyedLoop fastest : {TKeyedLoop::Avx2, TKeyedLoop::Sse2}) {
        if (TKeyedCopy copy = KeyedCopyOf(fastest)) return copy;
      }
      return KeyedRectPlain;
    default: return nullptr;
  }
}

TKeyedLoop gKeyedLoop = TKeyedLoop::Best;
TKeyedCopy KeyedRect32 = KeyedCopyOf(TKeyedLoop::Best);

}  // namespace

template <class P>
void CopyPixels(BYTE* dstBits, int dstPitch, const RECT& d, const BYTE* srcBits, int srcPitch, const RECT& s,
                const TKey& key, bool mirrorX, bool mirrorY) {
  const int dw = d.right - d.left;
  const int dh = d.bottom - d.top;
  const int sw = s.right - s.left;
  const int sh = s.bottom - s.top;
  const bool straight = dw == sw && dh == sh && !mirrorX && !mirrorY;
  if constexpr (sizeof(P) == 4) {
    if (straight && key.Use && key.Low == key.High) {
      auto* first = reinterpret_cast<std::uint32_t*>(dstBits + static_cast<std::ptrdiff_t>(d.top) * dstPitch) + d.left;
      const auto* from =
          reinterpret_cast<const std::uint32_t*>(srcBits + static_cast<std::ptrdiff_t>(s.top) * srcPitch) + s.left;
      KeyedRect32(TKeyedRect{first, dstPitch, from, srcPitch, dw, dh, key.Low});
      return;
    }
  }
  for (int row = 0; row < dh; ++row) {
    int fy = straight ? row : static_cast<int>(static_cast<long long>(row) * sh / dh);
    if (mirrorY) fy = sh - 1 - fy;
    auto* dst = reinterpret_cast<P*>(dstBits + static_cast<std::ptrdiff_t>(d.top + row) * dstPitch) + d.left;
    const auto* src = reinterpret_cast<const P*>(srcBits + static_cast<std::ptrdiff_t>(s.top + fy) * srcPitch) + s.left;
    if (straight) {
      if (!key.Use) {
        std::memmove(dst, src, static_cast<std::size_t>(dw) * sizeof(P));
      } else {
        for (int x = 0; x < dw; ++x) {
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

template void CopyPixels<std::uint32_t>(BYTE*, int, const RECT&, const BYTE*, int, const RECT&, const TKey&, bool,
                                        bool);
template void CopyPixels<std::uint16_t>(BYTE*, int, const RECT&, const BYTE*, int, const RECT&, const TKey&, bool,
                                        bool);
template void CopyPixels<std::uint8_t>(BYTE*, int, const RECT&, const BYTE*, int, const RECT&, const TKey&, bool, bool);

bool HasKeyedLoop(TKeyedLoop loop) { return KeyedCopyOf(loop) != nullptr; }

TKeyedLoop ForceKeyedLoop(TKeyedLoop loop) {
  TKeyedCopy copy = KeyedCopyOf(loop);
  KeyedRect32 = copy != nullptr ? copy : KeyedRectPlain;
  return std::exchange(gKeyedLoop, copy != nullptr ? loop : TKeyedLoop::Plain);
}

}  // namespace ddraw

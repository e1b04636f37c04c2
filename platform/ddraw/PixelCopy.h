// The pixel loops under the blits: straight, stretched and mirrored copies of
// 8, 16 and 32-bit rectangles, with or without a source colour key; the keyed
// 32-bit copy steps four pixels at a time with SSE2, eight with AVX2.
#pragma once

#include "platform/ddraw/DDraw.h"
#include "platform/gdi/Region.h"

namespace ddraw {

// A source colour key: source pixels from Low to High are left out.
struct TKey {
  bool Use = false;
  DWORD Low = 0;
  DWORD High = 0;
  bool operator==(const TKey&) const = default;
};

// Copies rectangle s of the source onto rectangle d of the destination (pitches
// in bytes), stretched when their sizes differ and mirrored when asked. Both
// rectangles lie inside their pixels; P is the pixel's type (8, 16 or 32 bits).
// With `changed`, what the copy may have changed of the destination is added
// there: the pixels it changed for a 32-bit keyed copy, which compares as it
// goes (it reads the destination anyway), and for a plain one of one size
// when asked to `compare` (worth it where little is likely to differ); else all of d.
template <class P>
void CopyPixels(BYTE* dstBits, int dstPitch, const RECT& d, const BYTE* srcBits, int srcPitch, const RECT& s,
                const TKey& key, bool mirrorX, bool mirrorY, gdi::TRegion* changed = nullptr, bool compare = false);

}  // namespace ddraw

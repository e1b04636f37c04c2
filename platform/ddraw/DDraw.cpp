/*
 * Implements the DirectDraw interfaces in software on top of one IDisplay that the program
 * installs with SetDisplay. DirectDrawCreateEx hands out a TDirectDraw, which makes surfaces,
 * clippers and palettes. Each TSurface keeps its pixels in memory and logs every rectangle it
 * writes in a TWriteMap. Copy uses that log to skip or shrink a blit that repeats one made before,
 * and Present uses it to send the display only what changed. Every surface records the display's
 * loss count when it is made, and once that count moves on its calls fail with DDERR_SURFACELOST
 * until Restore.
 */
#include "platform/ddraw/DDraw.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ddraw/ComPtr.h"
#include "platform/ddraw/Display.h"
#include "platform/ddraw/PixelCopy.h"
#include "platform/ddraw/WriteMap.h"
#include "platform/gdi/PixelStore.h"

namespace ddraw {
namespace {
// The display every object works through. While it is null, DirectDrawCreateEx, CreateSurface,
// GetDisplayMode, SetDisplayMode and Present return DDERR_NODIRECTDRAWHW.
IDisplay* gDisplay = nullptr;
// Raised by the constructor and lowered by the destructor of each palette, clipper, surface and
// DirectDraw object, so LiveObjectCount shows how many are still alive.
int gLiveObjects = 0;

// Surface numbers are taken by pre-increment, so the first surface is 1 and 0 in TShown or TCopied
// matches no surface.
unsigned gSurfacesMade = 0;

// The display's last frame: the rectangle of a surface (by its number) as it
// was after that surface's write `Count`.
struct TShown {
  const IDisplay* Display = nullptr;
  unsigned Surface = 0;
  RECT Rect{};
  std::uint64_t Count = 0;
};
// Present compares its own display, surface number and rectangle with this to decide whether it
// may send only the changed region.
TShown gShown;

// CreateSurface refuses sides longer than this, and BltFast refuses start points beyond it, which
// keeps its LONG casts in range.
constexpr int kMaxSide = 16384;
// Taken as 4 bytes a pixel, 1 << 25 pixels is 128 MB. A surface of 8192×4096 equals the limit and
// is accepted, while 8192×4097 is refused with DDERR_OUTOFMEMORY.
constexpr long long kMaxPixels = 1LL << 25;  // 128 MB at 32 bits

// Each method that calls this returns any nonzero result before doing anything else. With no
// display the call simply goes on.
HRESULT Fault(std::string_view call) { return gDisplay != nullptr ? gDisplay->Fault(call) : DD_OK; }
// With no display this is always 0, so no surface can go lost then.
unsigned LossCount() { return gDisplay != nullptr ? gDisplay->LossCount() : 0; }

// Accepts only non-empty rectangles that lie inside the surface. For a 640×480 surface,
// {0,0,640,480} passes, while {0,0,641,480} and {5,5,5,10} fail.
bool ValidRect(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width && r.bottom <= height;
}

// Depth 8 is described as palette-indexed with no masks, and 16 as 5-6-5. Every other value is
// described as 8-8-8 in 32 bits.
DDPIXELFORMAT FormatOf(int bitCount) {
  DDPIXELFORMAT f;
  f.dwRGBBitCount = static_cast<DWORD>(bitCount);
  if (bitCount == 8) {
    f.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
  } else if (bitCount == 16) {
    f.dwFlags = DDPF_RGB;
    f.dwRBitMask = 0xF800;
    f.dwGBitMask = 0x07E0;
    f.dwBBitMask = 0x001F;
  } else {
    f.dwFlags = DDPF_RGB;
    f.dwRBitMask = 0xFF0000;
    f.dwGBitMask = 0x00FF00;
    f.dwBBitMask = 0x0000FF;
  }
  return f;
}

}  // namespace

IDisplay* GetDisplay() { return gDisplay; }
// Returns the display that was set before, so a caller can put it back.
IDisplay* SetDisplay(IDisplay* display) { return std::exchange(gDisplay, display); }
int LiveObjectCount() { return gLiveObjects; }

}  // namespace ddraw

ULONG IUnknown::AddRef() { return ++fRefs; }

ULONG IUnknown::Release() {
  ULONG left = --fRefs;
  if (left == 0) delete this;  // the one owner of a reference-counted object is its count
  return left;
}

namespace ddraw {
namespace {

// Holds 256 entries. A range ending past 256 is refused, so base 250 with count 10 reaches 260 and
// fails. The flags argument is ignored.
class TPalette : public IDirectDrawPalette {
 public:
  TPalette() { ++gLiveObjects; }
  ~TPalette() override { --gLiveObjects; }
  HRESULT GetEntries(DWORD, DWORD base, DWORD count, PALETTEENTRY* entries) override {
    if (entries == nullptr || base + count > 256) return DDERR_INVALIDPARAMS;
    std::copy_n(Entries.begin() + base, count, entries);
    return DD_OK;
  }
  HRESULT SetEntries(DWORD, DWORD base, DWORD count, const PALETTEENTRY* entries) override {
    if (entries == nullptr || base + count > 256) return DDERR_INVALIDPARAMS;
    std::copy_n(entries, count, Entries.begin() + base);
    return DD_OK;
  }
  std::array<PALETTEENTRY, 256> Entries{};
};

// Only stores the window. For Blt its presence lets an out-of-bounds destination be clipped, and
// for BltFast it makes the call fail.
class TClipper : public IDirectDrawClipper {
 public:
  TClipper() { ++gLiveObjects; }
  ~TClipper() override { --gLiveObjects; }
  HRESULT SetHWnd(DWORD, HWND window) override {
    Window = window;
    return DD_OK;
  }
  HRESULT GetHWnd(HWND* window) override {
    if (window == nullptr) return DDERR_INVALIDPARAMS;
    *window = Window;
    return DD_OK;
  }
  HWND Window = nullptr;
};

class TDirectDraw;

class TSurface : public IDirectDrawSurface7 {
 public:
  TSurface(int width, int height, int bitCount, DWORD caps)
      : fWidth(width),
        fHeight(height),
        fBitCount(bitCount),
        fCaps(caps),
        fGeneration(LossCount()),
        fWrites(width, height) {
    // Each row is rounded up to whole 4-byte words. An 8-bit surface 13 wide gets a pitch of 16,
    // and a 16-bit surface 3 wide gets 8. The store is sized in 32-bit words, pitch/4 per row.
    fPitch = ((width * (bitCount / 8)) + 3) & ~3;
    fStore = gdi::TPixelStore(static_cast<std::size_t>(fPitch / 4) * height);
    // The primary's first store shows nothing until a flip hands it out as
    // the back buffer: it is left to be taken when drawn on.
    if ((caps & DDSCAPS_PRIMARYSURFACE) == 0) fStore.Populate();
    ++gLiveObjects;
  }
  ~TSurface() override {
    if (fDC != nullptr) DeleteDC(fDC);
    --gLiveObjects;
  }

  BYTE* Bits() { return reinterpret_cast<BYTE*>(fStore.data()); }
  // fGeneration is set at construction and by Restore, so the surface counts as lost from the next
  // display loss until it is restored.
  bool Lost() const { return fGeneration != LossCount(); }
  bool IsPrimary() const { return (fCaps & DDSCAPS_PRIMARYSURFACE) != 0; }
  void AttachBack(TComPtr<TSurface> back) { fBack = std::move(back); }

  // The palette entries are passed on only when a palette is attached; otherwise the pointer is
  // null.
  gdi::TPixels View() {
    gdi::TPixels p;
    p.Bits = Bits();
    p.Width = fWidth;
    p.Height = fHeight;
    p.Pitch = fPitch;
    p.BitCount = fBitCount;
    p.Palette = fPalette ? static_cast<TPalette*>(fPalette.Get())->Entries.data() : nullptr;
    return p;
  }

  // A color fill needs fx and a valid destination and writes the low bytes of the fill value. Any
  // other blit copies from the source, with a color key and mirroring taken from the flags.
  HRESULT Blt(const RECT* destRect, IDirectDrawSurface7* source, const RECT* sourceRect, DWORD flags,
              const DDBLTFX* fx) override {
    if (HRESULT f = Fault("Blt")) return f;
    if (Lost()) return DDERR_SURFACELOST;
    if (fLocks > 0) return DDERR_SURFACEBUSY;
    // A null destination means the whole surface. A null source rectangle at 399 likewise means
    // the whole source.
    RECT d = destRect != nullptr ? *destRect : RECT{0, 0, fWidth, fHeight};
    if ((flags & DDBLT_COLORFILL) != 0) {
      if (fx == nullptr) return DDERR_INVALIDPARAMS;
      if (!ValidRect(d, fWidth, fHeight)) return DDERR_INVALIDRECT;
      Fill(d, fx->dwFillColor);
      fWrites.Add(d);
      return DD_OK;
    }
    auto* src = static_cast<TSurface*>(source);
    if (src == nullptr) return DDERR_INVALIDPARAMS;
    if (src->Lost()) return DDERR_SURFACELOST;
    if (src->fLocks > 0) return DDERR_SURFACEBUSY;
    RECT s = sourceRect != nullptr ? *sourceRect : RECT{0, 0, src->fWidth, src->fHeight};
    if (!ValidRect(s, src->fWidth, src->fHeight)) return DDERR_INVALIDRECT;
    // On this path the destination rectangle, the key and the mirror flags are not used. Nothing
    // is written into the primary's own store.
    if (IsPrimary() && !fBack) return src->Present(s);  // the window: the clipper keeps the picture inside it
    // Empty destinations are refused before clipping, so ClipToSurface never divides by a zero
    // width or height.
    if (d.left >= d.right || d.top >= d.bottom) return DDERR_INVALIDRECT;
    if (!ValidRect(d, fWidth, fHeight)) {
      if (!fClipper) return DDERR_INVALIDRECT;
      // A destination clipped away entirely still succeeds, with nothing copied.
      if (!ClipToSurface(d, s)) return DD_OK;
    }
    // Pixels are never converted between depths, so source and destination must have the same bit
    // count.
    if (src->fBitCount != fBitCount) return DDERR_INVALIDPIXELFORMAT;
    TKey key;
    // A key given in fx overrides the surface's own key. DDBLT_KEYSRC on a source with no key set
    // copies every pixel.
    if ((flags & DDBLT_KEYSRCOVERRIDE) != 0 && fx != nullptr) {
      key = {true, fx->ddckSrcColorkey.dwColorSpaceLowValue, fx->ddckSrcColorkey.dwColorSpaceHighValue};
    } else if ((flags & DDBLT_KEYSRC) != 0 && src->fHasKey) {
      key = {true, src->fKey.dwColorSpaceLowValue, src->fKey.dwColorSpaceHighValue};
    }
    bool mirrorX = false;
    bool mirrorY = false;
    if ((flags & DDBLT_DDFX) != 0 && fx != nullptr) {
      mirrorX = (fx->dwDDFX & DDBLTFX_MIRRORLEFTRIGHT) != 0;
      mirrorY = (fx->dwDDFX & DDBLTFX_MIRRORUPDOWN) != 0;
    }
    Copy(d, *src, s, key, mirrorX, mirrorY);
    return DD_OK;
  }

  // Copies without stretching, mirroring or clipping. The destination is the source rectangle's
  // size placed at x, y and must fit inside the surface.
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, const RECT* sourceRect, DWORD flags) override {
    if (HRESULT f = Fault("BltFast")) return f;
    if (Lost()) return DDERR_SURFACELOST;
    auto* src = static_cast<TSurface*>(source);
    if (src == nullptr) return DDERR_INVALIDPARAMS;
    if (src->Lost()) return DDERR_SURFACELOST;
    if (fLocks > 0 || src->fLocks > 0) return DDERR_SURFACEBUSY;
    if (fClipper) return DDERR_BLTFASTCANTCLIP;
    RECT s = sourceRect != nullptr ? *sourceRect : RECT{0, 0, src->fWidth, src->fHeight};
    if (!ValidRect(s, src->fWidth, src->fHeight)) return DDERR_INVALIDRECT;
    if (x > static_cast<DWORD>(kMaxSide) || y > static_cast<DWORD>(kMaxSide)) return DDERR_INVALIDRECT;
    RECT d{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + (s.right - s.left),
           static_cast<LONG>(y) + (s.bottom - s.top)};
    if (!ValidRect(d, fWidth, fHeight)) return DDERR_INVALIDRECT;
    if (src->fBitCount != fBitCount) return DDERR_INVALIDPIXELFORMAT;
    TKey key;
    if ((flags & DDBLTFAST_SRCCOLORKEY) != 0 && src->fHasKey) {
      key = {true, src->fKey.dwColorSpaceLowValue, src->fKey.dwColorSpaceHighValue};
    }
    Copy(d, *src, s, key, false, false);
    return DD_OK;
  }

  // Swaps the stores instead of copying pixels. Both surfaces are then marked as written over
  // their whole area, because any pixel may differ, and the new front is shown.
  HRESULT Flip(IDirectDrawSurface7*, DWORD) override {
    if (HRESULT f = Fault("Flip")) return f;
    if (!IsPrimary() || !fBack) return DDERR_NOTFLIPPABLE;
    if (Lost() || fBack->Lost()) return DDERR_SURFACELOST;
    if (fLocks > 0 || fBack->fLocks > 0) return DDERR_SURFACEBUSY;
    std::swap(fStore, fBack->fStore);
    fWrites.Add(RECT{0, 0, fWidth, fHeight});
    fBack->fWrites.Add(RECT{0, 0, fWidth, fHeight});
    return Present(RECT{0, 0, fWidth, fHeight});
  }

  // Adds a reference for the caller, so the caller must release what it receives.
  HRESULT GetAttachedSurface(const DDSCAPS2* caps, IDirectDrawSurface7** surface) override {
    if (caps == nullptr || surface == nullptr) return DDERR_INVALIDPARAMS;
    if ((caps->dwCaps & DDSCAPS_BACKBUFFER) == 0 || !fBack) return DDERR_NOTFOUND;
    fBack->AddRef();
    *surface = fBack.Get();
    return DD_OK;
  }

  // Locks may nest, but not while a device context is out. The rectangle is logged as written at
  // lock time, because writes made through the returned pointer cannot be seen later. lpSurface
  // points at the rectangle's top-left pixel.
  HRESULT Lock(const RECT* rect, DDSURFACEDESC2* desc, DWORD, void*) override {
    if (desc == nullptr) return DDERR_INVALIDPARAMS;
    if (HRESULT f = Fault("Lock")) return f;
    if (Lost()) return DDERR_SURFACELOST;
    if (fDC != nullptr) return DDERR_SURFACEBUSY;
    RECT r = rect != nullptr ? *rect : RECT{0, 0, fWidth, fHeight};
    if (!ValidRect(r, fWidth, fHeight)) return DDERR_INVALIDRECT;
    Describe(desc);
    desc->lpSurface = Bits() + static_cast<std::ptrdiff_t>(r.top) * fPitch + r.left * (fBitCount / 8);
    desc->dwFlags |= DDSD_LPSURFACE;
    fWrites.Add(r);  // whatever is written through the pointer
    ++fLocks;
    return DD_OK;
  }

  // The rectangle argument is ignored. Each Lock needs one Unlock, and until all are matched,
  // blits, Flip and GetDC return DDERR_SURFACEBUSY.
  HRESULT Unlock(const RECT*) override {
    if (fLocks == 0) return DDERR_NOTLOCKED;
    --fLocks;
    return DD_OK;
  }

  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override {
    if (desc == nullptr) return DDERR_INVALIDPARAMS;
    Describe(desc);
    return DD_OK;
  }

  HRESULT GetPixelFormat(DDPIXELFORMAT* format) override {
    if (format == nullptr) return DDERR_INVALIDPARAMS;
    *format = FormatOf(fBitCount);
    return DD_OK;
  }

  // Only the source-blit key is kept. A null key removes it, after which keyed blits copy every
  // pixel.
  HRESULT SetColorKey(DWORD flags, const DDCOLORKEY* key) override {
    if (HRESULT f = Fault("SetColorKey")) return f;
    if ((flags & DDCKEY_SRCBLT) == 0) return DDERR_INVALIDPARAMS;
    fHasKey = key != nullptr;
    if (key != nullptr) fKey = *key;
    return DD_OK;
  }

  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override {
    if (key == nullptr || (flags & DDCKEY_SRCBLT) == 0) return DDERR_INVALIDPARAMS;
    if (!fHasKey) return DDERR_NOCOLORKEY;
    *key = fKey;
    return DD_OK;
  }

  // Only one device context may be out at a time, and none while the surface is locked. Drawing
  // through it goes straight into the store and is gathered in fDrawnByDC.
  HRESULT GetDC(HDC* dc) override {
    if (dc == nullptr) return DDERR_INVALIDPARAMS;
    if (HRESULT f = Fault("GetDC")) return f;
    if (Lost()) return DDERR_SURFACELOST;
    if (fDC != nullptr || fLocks > 0) return DDERR_SURFACEBUSY;
    fDrawnByDC.Clear();
    gdi::TPixels pixels = View();
    pixels.Drawn = &fDrawnByDC;
    fDC = gdi::CreateMemoryDC(pixels);
    *dc = fDC;
    return DD_OK;
  }

  // Drawing done through the context reaches the write map only here, which is why Copy will not
  // skip a blit while a context is out.
  HRESULT ReleaseDC(HDC dc) override {
    if (dc == nullptr || dc != fDC) return DDERR_INVALIDPARAMS;
    DeleteDC(fDC);
    fDC = nullptr;
    fWrites.Add(fDrawnByDC);
    fDrawnByDC.Clear();
    return DD_OK;
  }

  // Restoring a lost surface clears its pixels, takes the current loss count and marks everything
  // written, so the next copies and presents redo it all. The back buffer of a chain is restored
  // too, even when the front was not lost.
  HRESULT Restore() override {
    if (HRESULT f = Fault("Restore")) return f;
    if (Lost()) {
      fStore.Clear();  // the memory came back, its picture did not
      fGeneration = LossCount();
      fWrites.Add(RECT{0, 0, fWidth, fHeight});
    }
    if (fBack) return fBack->Restore();
    return DD_OK;
  }

  HRESULT IsLost() override { return Lost() ? DDERR_SURFACELOST : DD_OK; }

  HRESULT SetClipper(IDirectDrawClipper* clipper) override {
    if (HRESULT f = Fault("SetClipper")) return f;
    // Share adds a reference. Passing null detaches the clipper.
    fClipper = TComPtr<IDirectDrawClipper>::Share(clipper);
    return DD_OK;
  }

  HRESULT SetPalette(IDirectDrawPalette* palette) override {
    if (HRESULT f = Fault("SetPalette")) return f;
    // A palette attaches only to an 8-bit surface, but null may be passed at any depth to detach
    // one.
    if (fBitCount != 8 && palette != nullptr) return DDERR_NOTPALETTIZED;
    fPalette = TComPtr<IDirectDrawPalette>::Share(palette);
    return DD_OK;
  }

  HRESULT GetPalette(IDirectDrawPalette** palette) override {
    if (palette == nullptr) return DDERR_INVALIDPARAMS;
    if (!fPalette) return DDERR_NOPALETTEATTACHED;
    fPalette->AddRef();
    *palette = fPalette.Get();
    return DD_OK;
  }

 private:
  // The description is zeroed first, so fields not set here read as zero. The key is copied in
  // only when one is set.
  void Describe(DDSURFACEDESC2* desc) const {
    *desc = DDSURFACEDESC2{};
    desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(fWidth);
    desc->dwHeight = static_cast<DWORD>(fHeight);
    desc->lPitch = fPitch;
    desc->ddpfPixelFormat = FormatOf(fBitCount);
    desc->ddsCaps.dwCaps = fCaps;
    if (fHasKey) desc->ddckCKSrcBlt = fKey;
  }

  // A 16-bit fill takes the value's low 16 bits, and an 8-bit fill takes its low byte.
  void Fill(const RECT& d, DWORD value) {
    for (int y = d.top; y < d.bottom; ++y) {
      BYTE* row = Bits() + static_cast<std::ptrdiff_t>(y) * fPitch;
      for (int x = d.left; x < d.right; ++x) {
        if (fBitCount == 32) {
          std::memcpy(row + x * 4, &value, 4);
        } else if (fBitCount == 16) {
          auto v = static_cast<std::uint16_t>(value);
          std::memcpy(row + x * 2, &v, 2);
        } else {
          row[x] = static_cast<BYTE>(value);
        }
      }
    }
  }

  // Cuts the destination to the surface and the source along with it.
  bool ClipToSurface(RECT& d, RECT& s) const {
    // In 64 bits: a rectangle may span the whole range of a LONG.
    using W = long long;
    const W dw = W{d.right} - d.left;
    const W dh = W{d.bottom} - d.top;
    const W sw = W{s.right} - s.left;
    const W sh = W{s.bottom} - s.top;
    // c is the destination cut to the surface. The source sides are then scaled by the same
    // proportions in 64 bits.
    RECT c{std::max<LONG>(d.left, 0), std::max<LONG>(d.top, 0), std::min<LONG>(d.right, fWidth),
           std::min<LONG>(d.bottom, fHeight)};
    if (c.left >= c.right || c.top >= c.bottom) return false;
    // Worked example: d={-10,0,90,100} on a 64-wide surface with s={0,0,50,50} gives c.left=0 and
    // c.right=64. Then cs.left = 10*50/100 = 5 and cs.right = 74*50/100 = 37, using integer
    // division.
    RECT cs{static_cast<LONG>(s.left + (W{c.left} - d.left) * sw / dw),
            static_cast<LONG>(s.top + (W{c.top} - d.top) * sh / dh),
            static_cast<LONG>(s.left + (W{c.right} - d.left) * sw / dw),
            static_cast<LONG>(s.top + (W{c.bottom} - d.top) * sh / dh)};
    // A slice that maps to less than one source pixel is dropped.
    if (cs.left >= cs.right || cs.top >= cs.bottom) return false;
    d = c;
    s = cs;
    return true;
  }

  // The key of a destination rectangle among the copies kept.
  static std::uint64_t Place(const RECT& d) {
    // Each side keeps only its low 16 bits, so two destinations share a key only if their
    // coordinates differ by multiples of 65536.
    auto at = [](LONG v, int shift) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v)) << shift; };
    return at(d.left, 0) | at(d.top, 16) | at(d.right, 32) | at(d.bottom, 48);
  }

  void Copy(const RECT& d, TSurface& src, const RECT& s, const TKey& key, bool mirrorX, bool mirrorY) {
    const bool self = &src == this;
    const bool straight =
        d.right - d.left == s.right - s.left && d.bottom - d.top == s.bottom - s.top && !mirrorX && !mirrorY;
    // The same copy as the last one onto this place copies nothing where
    // neither surface was drawn on since: a copy puts back what it took,
    // and a keyed one leaves what it left. One that stretches or mirrors is
    // made whole when anything changed.
    gdi::TRegion again;
    bool whole = true;
    // Blits within one surface, and blits while either surface has a device context out, are never
    // matched against earlier copies.
    const auto last = self || fDC != nullptr || src.fDC != nullptr ? fCopies.end() : fCopies.find(Place(d));
    if (last != fCopies.end()) {
      const TCopied& made = last->second;
      if (made.Source == src.fNumber && made.From == s && made.Key == key && made.MirrorX == mirrorX &&
          made.MirrorY == mirrorY) {
        // The source counts as unchanged if no write has been logged on it since the last copy, or
        // if the newest write inside s is no later than that copy.
        const bool sourceAsItWas = src.fWrites.Count() == made.SourceCount || src.fWrites.LastIn(s) <= made.SourceCount;
        // If the destination has not been written inside d since then either, the pixels are
        // already there and nothing is copied.
        if (sourceAsItWas && fWrites.LastIn(d) <= made.Count) return;
        // For a one-to-one copy, the area to redo is the source writes since the copy, shifted
        // into destination coordinates, joined with the destination's own writes since then. For s
        // at (0,0) and d at (100,50), a source write at {10,10,20,20} becomes {110,60,120,70}.
        if (straight) {
          gdi::TRegion read;
          src.fWrites.Since(made.SourceCount, s, read);
          again.Add(read, d.left - s.left, d.top - s.top);
          fWrites.Since(made.Count, d, again);
          again.Clip(d);
          whole = false;
        }
      }
    }

    const BYTE* srcBits = src.Bits();
    int srcPitch = src.fPitch;
    RECT from = s;
    std::vector<std::uint32_t> scratch;
    // Overlap matters only when source and destination are the same surface.
    const bool overlap = d.left < s.right && s.left < d.right && d.top < s.bottom && s.top < d.bottom;
    if (self && overlap) {
      // Within one surface the copy reads the source as it was before the
      // blit, as through a scratch buffer, whatever the loop or direction.
      const int bytes = (s.right - s.left) * (fBitCount / 8);
      // The scratch rows use the same 4-byte-rounded pitch as a store.
      srcPitch = (bytes + 3) & ~3;
      scratch.resize(static_cast<std::size_t>(srcPitch / 4) * (s.bottom - s.top));
      auto* rows = reinterpret_cast<BYTE*>(scratch.data());
      for (int y = s.top; y < s.bottom; ++y) {
        std::memcpy(rows + static_cast<std::ptrdiff_t>(y - s.top) * srcPitch,
                    Bits() + static_cast<std::ptrdiff_t>(y) * fPitch + s.left * (fBitCount / 8), bytes);
      }
      srcBits = rows;
      // The source rectangle now starts at the scratch buffer's origin.
      from = RECT{0, 0, s.right - s.left, s.bottom - s.top};
    }
    gdi::TRegion changed;
    // Parts copied again mostly hold their pixels already: those are compared first.
    auto copy = [&](const RECT& to, const RECT& at) {
      switch (fBitCount) {
        case 32:
          CopyPixels<std::uint32_t>(Bits(), fPitch, to, srcBits, srcPitch, at, key, mirrorX, mirrorY, &changed, !whole);
          break;
        case 16:
          CopyPixels<std::uint16_t>(Bits(), fPitch, to, srcBits, srcPitch, at, key, mirrorX, mirrorY, &changed, !whole);
          break;
        default:
          CopyPixels<std::uint8_t>(Bits(), fPitch, to, srcBits, srcPitch, at, key, mirrorX, mirrorY, &changed, !whole);
      }
    };
    if (whole) {
      copy(d, from);
    } else {
      // Each part is moved back into source coordinates by taking off d's corner and adding from's
      // corner.
      for (const RECT& part : again.Rects()) {
        copy(part, RECT{part.left - d.left + from.left, part.top - d.top + from.top, part.right - d.left + from.left,
                        part.bottom - d.top + from.top});
      }
    }
    // Only the region CopyPixels reports as changed is logged, so a copy that rewrites equal
    // pixels does not make later work look dirty.
    fWrites.Add(changed);
    // Blits within one surface are not remembered, matching the lookup at 635 that never uses
    // them.
    if (self) return;
    // When the table is full it is emptied all at once rather than trimmed one entry at a time.
    if (fCopies.size() >= kCopiesKept) fCopies.clear();
    // Stores both surfaces' write counts as they are right after this copy, which 640 and 641
    // compare against next time.
    fCopies[Place(d)] = TCopied{src.fNumber, s, key, mirrorX, mirrorY, src.fWrites.Count(), fWrites.Count()};
  }

  // Shows rectangle r of this surface in the window.
  HRESULT Present(const RECT& r) {
    // Called for a primary without a back buffer from Blt, and for the front of a chain from Flip.
    if (gDisplay == nullptr) return DDERR_NODIRECTDRAWHW;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // What changed here since this surface was presented is what changed on
    // the display only when that was the display's last frame, from the same place.
    // Other depths are converted whole, under a palette that may have changed.
    const bool follows = fBitCount == 32 && gShown.Display == gDisplay && gShown.Surface == fNumber && gShown.Rect == r;
    gdi::TRegion changed;
    if (follows) {
      gdi::TRegion drawn;
      fWrites.Since(gShown.Count, r, drawn);
      // Drawing done through a device context that is still out is included, since ReleaseDC has
      // not yet logged it.
      if (fDC != nullptr) drawn.Add(fDrawnByDC);
      changed.Add(drawn, -r.left, -r.top);
      changed.Clip(RECT{0, 0, w, h});
    }
    // Recorded before the frame is sent, with the write count as it stands now.
    gShown = {gDisplay, fNumber, r, fWrites.Count()};
    if (fBitCount == 32) {
      const BYTE* first = Bits() + static_cast<std::ptrdiff_t>(r.top) * fPitch + r.left * 4;
      // A null region asks the display to take the whole frame.
      gDisplay->Present(reinterpret_cast<const std::uint32_t*>(first), w, h, fPitch, follows ? &changed : nullptr);
      return DD_OK;
    }
    // Every pixel of an 8- or 16-bit surface goes through a COLORREF into a 32-bit frame, using
    // the palette for 8 bits. The frame is always sent whole.
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(w) * h);
    gdi::TPixels p = View();
    for (int y = 0; y < h; ++y) {
      const BYTE* row = Bits() + static_cast<std::ptrdiff_t>(r.top + y) * fPitch;
      for (int x = 0; x < w; ++x) {
        DWORD v = 0;
        if (fBitCount == 16) {
          std::uint16_t px;
          std::memcpy(&px, row + (r.left + x) * 2, 2);
          v = px;
        } else {
          v = row[r.left + x];
        }
        COLORREF c = gdi::PixelToColor(v, fBitCount, p.Palette);
        frame[static_cast<std::size_t>(y) * w + x] = gdi::ColorToPixel(c, 32, nullptr);
      }
    }
    gDisplay->Present(frame.data(), w, h, w * 4, nullptr);
    return DD_OK;
  }

  int fWidth;
  int fHeight;
  int fBitCount;
  int fPitch = 0;
  DWORD fCaps;
  // The display's loss count as this surface last knew it, compared by Lost.
  unsigned fGeneration;
  gdi::TPixelStore fStore;  // rows of fPitch bytes, 4-byte aligned
  TComPtr<TSurface> fBack;  // the back buffer of a flipping chain
  TComPtr<IDirectDrawClipper> fClipper;
  TComPtr<IDirectDrawPalette> fPalette;
  bool fHasKey = false;
  DDCOLORKEY fKey;
  // The number of Locks still open.
  int fLocks = 0;
  HDC fDC = nullptr;
  unsigned fNumber = ++gSurfacesMade;  // no other surface of the program's life has it
  // Each rectangle written to this surface, under a running count. Copy and Present ask it what
  // changed since a given count.
  TWriteMap fWrites;
  gdi::TRegion fDrawnByDC;  // drawn through the device context that is out
  // A copy made onto this surface: the same copy made again needs to copy
  // only where either surface was drawn on since.
  struct TCopied {
    unsigned Source = 0;  // the source surface's number
    RECT From{};
    TKey Key;
    bool MirrorX = false;
    bool MirrorY = false;
    std::uint64_t SourceCount = 0;  // the two surfaces' writes just after it
    std::uint64_t Count = 0;
  };
  // The table of remembered copies is emptied once it reaches this many entries.
  static constexpr std::size_t kCopiesKept = 4096;
  std::unordered_map<std::uint64_t, TCopied> fCopies;  // by destination rectangle (Place)
};

// Creates surfaces sized and deep like the display's current mode and passes mode changes on to
// the display.
class TDirectDraw : public IDirectDraw7 {
 public:
  TDirectDraw() { ++gLiveObjects; }
  ~TDirectDraw() override { --gLiveObjects; }

  HRESULT GetDisplayMode(DDSURFACEDESC2* desc) override {
    if (desc == nullptr) return DDERR_INVALIDPARAMS;
    if (HRESULT f = Fault("GetDisplayMode")) return f;
    if (gDisplay == nullptr) return DDERR_NODIRECTDRAWHW;
    TDisplayMode mode = gDisplay->CurrentMode();
    *desc = DDSURFACEDESC2{};
    desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(mode.Width);
    desc->dwHeight = static_cast<DWORD>(mode.Height);
    // The pitch counts at least one byte per pixel, so a mode whose bit count is below 8 still
    // gets a non-zero pitch.
    desc->lPitch = mode.Width * std::max(mode.BitCount / 8, 1);
    desc->ddpfPixelFormat = FormatOf(mode.BitCount);
    return DD_OK;
  }

  // Exclusive and fullscreen must be given together, and exclusive mode needs a window. For
  // example, DDSCL_EXCLUSIVE alone fails, and so does flags 0, because without exclusive mode
  // DDSCL_NORMAL is required.
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
    if (HRESULT f = Fault("SetCooperativeLevel")) return f;
    const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    if (exclusive != ((flags & DDSCL_FULLSCREEN) != 0)) return DDERR_INVALIDPARAMS;
    if (!exclusive && (flags & DDSCL_NORMAL) == 0) return DDERR_INVALIDPARAMS;
    if (exclusive && window == nullptr) return DDERR_NOHWND;
    fLevel = flags;
    fLevelSet = true;
    return DD_OK;
  }

  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitCount, DWORD, DWORD) override {
    if (HRESULT f = Fault("SetDisplayMode")) return f;
    // A cooperative level must be set first. Whether it was exclusive is passed to the display.
    if (!fLevelSet) return DDERR_NOCOOPERATIVELEVELSET;
    if (gDisplay == nullptr) return DDERR_NODIRECTDRAWHW;
    TDisplayMode mode{static_cast<int>(width), static_cast<int>(height), static_cast<int>(bitCount)};
    return gDisplay->SetMode(mode, (fLevel & DDSCL_EXCLUSIVE) != 0);
  }

  HRESULT RestoreDisplayMode() override {
    if (HRESULT f = Fault("RestoreDisplayMode")) return f;
    if (gDisplay != nullptr) gDisplay->RestoreMode();
    return DD_OK;
  }

  // *surface is nulled before any check that can fail, so on error the caller holds no pointer.
  HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, IUnknown*) override {
    if (desc == nullptr || surface == nullptr || (desc->dwFlags & DDSD_CAPS) == 0) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (HRESULT f = Fault("CreateSurface")) return f;
    if (gDisplay == nullptr) return DDERR_NODIRECTDRAWHW;
    const TDisplayMode mode = gDisplay->CurrentMode();
    // Without an explicit format, 8- and 16-bit modes keep their depth and every other mode gets
    // 32 bits.
    int bitCount = mode.BitCount == 8 || mode.BitCount == 16 ? mode.BitCount : 32;
    if ((desc->dwFlags & DDSD_PIXELFORMAT) != 0) {
      bitCount = static_cast<int>(desc->ddpfPixelFormat.dwRGBBitCount);
      if (bitCount != 8 && bitCount != 16 && bitCount != 32) return DDERR_INVALIDPIXELFORMAT;
    }
    const DWORD caps = desc->ddsCaps.dwCaps;
    if ((caps & DDSCAPS_PRIMARYSURFACE) != 0) {
      // A primary always takes the mode's size, so width or height given for it are refused.
      if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != 0) return DDERR_INVALIDPARAMS;
      auto primary = MakeSurface(mode.Width, mode.Height, bitCount, caps);
      if ((caps & DDSCAPS_FLIP) != 0) {
        // If either check fails, the primary already made is released when `primary` goes out of
        // scope.
        if ((fLevel & DDSCL_EXCLUSIVE) == 0) return DDERR_NOEXCLUSIVEMODE;
        if ((desc->dwFlags & DDSD_BACKBUFFERCOUNT) == 0 || desc->dwBackBufferCount != 1) return DDERR_INVALIDPARAMS;
        primary->AttachBack(MakeSurface(mode.Width, mode.Height, bitCount, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP));
      }
      *surface = Detach(primary);
      return DD_OK;
    }
    // Any other surface needs both width and height, and neither may be zero.
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    if (desc->dwWidth == 0 || desc->dwHeight == 0) return DDERR_INVALIDPARAMS;
    if (desc->dwWidth > kMaxSide) return DDERR_TOOBIGWIDTH;
    if (desc->dwHeight > kMaxSide) return DDERR_TOOBIGHEIGHT;
    // Multiplied in 64 bits so that two large sides cannot wrap around.
    if (static_cast<long long>(desc->dwWidth) * desc->dwHeight > kMaxPixels) return DDERR_OUTOFMEMORY;
    *surface = Detach(MakeSurface(static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight), bitCount, caps));
    return DD_OK;
  }

  HRESULT CreateClipper(DWORD, IDirectDrawClipper** clipper, IUnknown*) override {
    if (clipper == nullptr) return DDERR_INVALIDPARAMS;
    *clipper = nullptr;
    if (HRESULT f = Fault("CreateClipper")) return f;
    *clipper = new TClipper;  // handed out with its first reference
    return DD_OK;
  }

  HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette, IUnknown*) override {
    if (palette == nullptr) return DDERR_INVALIDPARAMS;
    *palette = nullptr;
    if (entries == nullptr || (flags & DDPCAPS_8BIT) == 0) return DDERR_INVALIDPARAMS;
    if (HRESULT f = Fault("CreatePalette")) return f;
    auto* made = new TPalette;  // handed out with its first reference
    std::copy_n(entries, 256, made->Entries.begin());
    *palette = made;
    return DD_OK;
  }

  // Does nothing beyond passing on any fault from the display.
  HRESULT FlipToGDISurface() override { return Fault("FlipToGDISurface"); }

 private:
  // The new surface's first reference belongs to the returned TComPtr.
  static TComPtr<TSurface> MakeSurface(int width, int height, int bitCount, DWORD caps) {
    return TComPtr<TSurface>::Attach(new TSurface(width, height, bitCount, caps));
  }
  // A new reference for the caller; the one in `surface` stays its owner's.
  static IDirectDrawSurface7* Detach(const TComPtr<TSurface>& surface) {
    TSurface* raw = surface.Get();
    raw->AddRef();
    return raw;
  }

  // The flags of the last accepted SetCooperativeLevel. fLevelSet tells SetDisplayMode that one
  // was given.
  DWORD fLevel = 0;
  bool fLevelSet = false;
};

}  // namespace
}  // namespace ddraw

// No COM library is involved, so initializing and uninitializing do nothing.
HRESULT CoInitialize(void*) { return S_OK; }
void CoUninitialize() {}

// Only IID_IDirectDraw7 can be created, and only after a display is set. *object is nulled first,
// so it stays null on any failure.
HRESULT DirectDrawCreateEx(GUID*, void** object, REFIID iid, IUnknown*) {
  if (object == nullptr) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  if (!(iid == IID_IDirectDraw7)) return E_NOINTERFACE;
  if (ddraw::gDisplay == nullptr) return DDERR_NODIRECTDRAWHW;
  if (HRESULT f = ddraw::Fault("DirectDrawCreateEx")) return f;
  *object = static_cast<IDirectDraw7*>(new ddraw::TDirectDraw);  // handed out with its first reference
  return DD_OK;
}

// Asks the display for the window's rectangle, and fails only for a null output pointer or when no
// display is set.
BOOL GetWindowRect(HWND window, RECT* rect) {
  if (rect == nullptr || ddraw::gDisplay == nullptr) return FALSE;
  *rect = ddraw::gDisplay->WindowRect(window);
  return TRUE;
}

/*
 * Handles are raw pointers to objects and device contexts held in two maps keyed by their own
 * address, so a handle is valid exactly when it is a key there or is one of the two stock objects.
 * A device context carries a TPixels view of the memory it draws on: the caller's memory from
 * CreateMemoryDC, the stock 1 by 1 bitmap from CreateCompatibleDC, or a loaded bitmap chosen with
 * SelectObject. Drawing converts colours with ColorToPixel and PixelToColor for the memory's
 * depth, writes through WritePixel, and reports the rectangles it may change to TPixels::Drawn
 * through NoteDrawn. DeleteObject refuses any object still selected in a context.
 */
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/BmpFile.h"
#include "platform/gdi/DefaultFont.h"
#include "platform/gdi/PixelStore.h"
#include "platform/gdi/Region.h"
#include "platform/kernel/Module.h"

namespace gdi {

// The virtual destructor lets the map's unique_ptr free the derived object, and lets dynamic_cast
// tell brushes from bitmaps.
class TGdiObject {
 public:
  virtual ~TGdiObject() = default;
};

namespace {

// A DIB section: 32-bit XRGB rows, top row first.
class TBitmap : public TGdiObject {
 public:
  // Rows are 32-bit with no padding, so the pitch is Width * 4; Bits points into Store, which this
  // object owns.
  explicit TBitmap(TBmpPixels read) : Store(std::move(read.Store)) {
    Pixels.Bits = reinterpret_cast<BYTE*>(Store.data());
    Pixels.Width = read.Width;
    Pixels.Height = read.Height;
    Pixels.Pitch = read.Width * 4;
    Pixels.BitCount = 32;
  }
  // SelectObject copies Pixels into a context, so that context keeps drawing into Store until
  // another bitmap replaces it.
  TPixelStore Store;
  TPixels Pixels;
};

class TBrush : public TGdiObject {
 public:
  explicit TBrush(COLORREF colour) : Colour(colour) {}
  COLORREF Colour;
};

}  // namespace

// A null Bitmap marks a context from CreateMemoryDC, which takes no bitmaps; a null Brush reads as
// the white stock brush.
class TDeviceContext {
 public:
  TPixels Pixels;  // where drawing lands; no bits for an empty memory context
  HGDIOBJ Bitmap = nullptr;
  HGDIOBJ Brush = nullptr;
  COLORREF TextColour = 0;
  COLORREF BkColour = 0xFFFFFF;
  int BkMode = OPAQUE;
};

namespace {

// Built on first use, so the maps exist whenever any static or call needs them; each key is also
// the handle given out.
std::map<const void*, std::unique_ptr<TGdiObject>>& Objects() {
  static std::map<const void*, std::unique_ptr<TGdiObject>> objects;
  return objects;
}
std::map<const void*, std::unique_ptr<TDeviceContext>>& Contexts() {
  static std::map<const void*, std::unique_ptr<TDeviceContext>> contexts;
  return contexts;
}

// Stock objects: never deleted.
TBrush gWhiteBrush(0xFFFFFF);
// Every context from CreateCompatibleDC starts with this bitmap selected, as its default.
TBitmap gStockBitmap(TBmpPixels(1, 1));

// Takes ownership and returns the object's address, which is the handle and the map key.
template <class T>
T* Register(std::unique_ptr<T> object) {
  T* raw = object.get();
  Objects().emplace(raw, std::move(object));
  return raw;
}

// Returns the handle itself once the map shows it is live, so each API call needs only this one
// check.
TDeviceContext* Context(HDC dc) {
  if (dc == nullptr) return nullptr;
  auto& contexts = Contexts();
  return contexts.count(dc) != 0 ? dc : nullptr;
}

// The stock objects are not in Objects(), so they are tested by address.
bool IsObject(HGDIOBJ object) {
  return object == &gWhiteBrush || object == &gStockBitmap || Objects().count(object) != 0;
}

// Index bits 7-5 give red, 4-2 green and 1-0 blue, scaled to 0..255; index 227 (binary 11100011)
// gives red 255, green 0 and blue 255.
std::array<PALETTEENTRY, 256> MakeDefaultPalette() {
  std::array<PALETTEENTRY, 256> table{};
  for (int i = 0; i < 256; ++i) {
    table[i].peRed = static_cast<BYTE>(((i >> 5) & 7) * 255 / 7);
    table[i].peGreen = static_cast<BYTE>(((i >> 2) & 7) * 255 / 7);
    table[i].peBlue = static_cast<BYTE>((i & 3) * 255 / 3);
  }
  return table;
}

// No bounds check, so callers must test coordinates first; the row offset uses ptrdiff_t, and
// memcpy allows unaligned rows. Any depth but 32 or 16 reads one byte.
DWORD ReadPixel(const TPixels& p, int x, int y) {
  const BYTE* row = p.Bits + static_cast<std::ptrdiff_t>(y) * p.Pitch;
  switch (p.BitCount) {
    case 32: {
      std::uint32_t v;
      std::memcpy(&v, row + x * 4, 4);
      return v;
    }
    case 16: {
      std::uint16_t v;
      std::memcpy(&v, row + x * 2, 2);
      return v;
    }
    default: return row[x];
  }
}

// Like ReadPixel: unchecked, so callers clip first; any depth but 32 or 16 stores the low byte.
void WritePixel(const TPixels& p, int x, int y, DWORD value) {
  BYTE* row = p.Bits + static_cast<std::ptrdiff_t>(y) * p.Pitch;
  switch (p.BitCount) {
    case 32: {
      std::uint32_t v = value;
      std::memcpy(row + x * 4, &v, 4);
      break;
    }
    case 16: {
      auto v = static_cast<std::uint16_t>(value);
      std::memcpy(row + x * 2, &v, 2);
      break;
    }
    default: row[x] = static_cast<BYTE>(value);
  }
}

// Notes where a drawing may have changed the memory, for its owner.
void NoteDrawn(const TPixels& p, const RECT& r) {
  // Clipped to the memory, so the region gets only real pixels; a rectangle wholly outside clips
  // to empty and Add drops it.
  if (p.Drawn != nullptr) p.Drawn->Add(Intersection(r, RECT{0, 0, p.Width, p.Height}));
}

bool Inside(const TPixels& p, int x, int y) {
  return p.Bits != nullptr && x >= 0 && y >= 0 && x < p.Width && y < p.Height;
}

// Clamps to the memory first, so only the clipped part is noted and written; for example left -5,
// right 3 on width 10 fills columns 0 to 2. 32-bit rows use one fill_n each.
void FillRect(const TPixels& p, int left, int top, int right, int bottom, COLORREF colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, p.Width);
  bottom = std::min(bottom, p.Height);
  if (p.Bits == nullptr || left >= right || top >= bottom) return;
  NoteDrawn(p, RECT{left, top, right, bottom});
  DWORD value = ColorToPixel(colour, p.BitCount, p.Palette);
  for (int y = top; y < bottom; ++y) {
    if (p.BitCount == 32) {
      std::fill_n(reinterpret_cast<std::uint32_t*>(p.Bits + static_cast<std::ptrdiff_t>(y) * p.Pitch) + left,
                  right - left, value);
      continue;
    }
    for (int x = left; x < right; ++x) WritePixel(p, x, y, value);
  }
}

}  // namespace

// --- colours -------------------------------------------------------------------

const PALETTEENTRY* DefaultPalette() {
  // Built once on first call and shared by every 8-bit conversion with no palette.
  static const std::array<PALETTEENTRY, 256> table = MakeDefaultPalette();
  return table.data();
}

// 16-bit drops low bits: RGB(255, 128, 0) gives (31 << 11) | (32 << 5) | 0 = 0xFC00. 8-bit picks
// the entry nearest by squared distance; the strict less-than keeps the first of equal entries,
// and the start value exceeds the largest possible distance of 3 * 255 * 255.
DWORD ColorToPixel(COLORREF colour, int bitCount, const PALETTEENTRY* palette) {
  DWORD r = GetRValue(colour);
  DWORD g = GetGValue(colour);
  DWORD b = GetBValue(colour);
  switch (bitCount) {
    case 32: return (r << 16) | (g << 8) | b;
    case 16: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    default: {
      if (palette == nullptr) palette = DefaultPalette();
      DWORD best = 0;
      long bestDistance = 1L << 30;
      for (DWORD i = 0; i < 256; ++i) {
        long dr = static_cast<long>(r) - palette[i].peRed;
        long dg = static_cast<long>(g) - palette[i].peGreen;
        long db = static_cast<long>(b) - palette[i].peBlue;
        long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
          bestDistance = distance;
          best = i;
        }
      }
      return best;
    }
  }
}

// 16-bit widens each field by repeating its top bits, so 31 and 63 give 255; 0xFC00 comes back as
// RGB(255, 130, 0), not the 128 it was made from. 8-bit uses only the low byte as the index.
COLORREF PixelToColor(DWORD pixel, int bitCount, const PALETTEENTRY* palette) {
  switch (bitCount) {
    case 32: return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
    case 16: {
      DWORD r = (pixel >> 11) & 31;
      DWORD g = (pixel >> 5) & 63;
      DWORD b = pixel & 31;
      return RGB(static_cast<BYTE>((r << 3) | (r >> 2)), static_cast<BYTE>((g << 2) | (g >> 4)),
                 static_cast<BYTE>((b << 3) | (b >> 2)));
    }
    default: {
      if (palette == nullptr) palette = DefaultPalette();
      const PALETTEENTRY& e = palette[pixel & 0xFF];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
  }
}

// Pixels is copied and Bitmap stays null, so the caller's memory must outlive the context, and
// SelectObject will not put a bitmap here.
HDC CreateMemoryDC(const TPixels& pixels) {
  auto dc = std::make_unique<TDeviceContext>();
  dc->Pixels = pixels;
  HDC raw = dc.get();
  Contexts().emplace(raw, std::move(dc));
  return raw;
}

// The stock bitmap is not registered, so it is tested first; a brush handle fails the dynamic_cast
// and gives null.
const TPixels* BitmapPixels(HBITMAP bitmap) {
  if (bitmap == &gStockBitmap) return &gStockBitmap.Pixels;
  if (!IsObject(bitmap)) return nullptr;
  auto* dib = dynamic_cast<TBitmap*>(bitmap);
  return dib != nullptr ? &dib->Pixels : nullptr;
}

// Stock objects are not counted, so a count of 0 means everything created has been freed.
int LiveObjectCount() { return static_cast<int>(Objects().size() + Contexts().size()); }

}  // namespace gdi

using gdi::TDeviceContext;

// cx and cy are ignored, and of the flags only LR_LOADFROMFILE is read; with neither that flag nor
// a module there is no file and the result is null.
HBITMAP LoadImageA(HINSTANCE module, const char* name, UINT type, int, int, UINT flags) {
  if (name == nullptr || *name == '\0' || type != IMAGE_BITMAP) return nullptr;
  std::string file;
  if ((flags & LR_LOADFROMFILE) != 0) {
    file = name;
  } else if (module != nullptr) {
    file = kernel::FindResourceFile(module, name, ".bmp");
  }
  if (file.empty()) return nullptr;
  std::optional<gdi::TBmpPixels> read = gdi::ReadBmp(file);
  if (!read) return nullptr;
  return gdi::Register(std::make_unique<gdi::TBitmap>(std::move(*read)));
}

int GetObjectA(HGDIOBJ object, int size, void* out) {
  const gdi::TPixels* p = gdi::BitmapPixels(object);
  // Only bitmaps answer, and only into a buffer that holds a whole BITMAP; the result is the byte
  // count written, 0 on refusal.
  if (p == nullptr || out == nullptr || size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP bm;
  bm.bmWidth = p->Width;
  bm.bmHeight = p->Height;
  bm.bmWidthBytes = p->Pitch;
  bm.bmBitsPixel = static_cast<WORD>(p->BitCount);
  bm.bmBits = p->Bits;
  std::memcpy(out, &bm, sizeof bm);
  return static_cast<int>(sizeof bm);
}

BOOL DeleteObject(HGDIOBJ object) {
  // The stock objects are never freed, yet deleting them reports success.
  if (object == &gdi::gWhiteBrush || object == &gdi::gStockBitmap) return TRUE;
  for (const auto& [key, dc] : gdi::Contexts()) {
    // Every context is scanned, since freeing a selected bitmap would leave that context drawing
    // into freed memory.
    if (dc->Brush == object || dc->Bitmap == object) return FALSE;  // still selected
  }
  // An unknown or already deleted handle gives FALSE.
  return gdi::Objects().erase(object) != 0 ? TRUE : FALSE;
}

HBRUSH CreateSolidBrush(COLORREF colour) { return gdi::Register(std::make_unique<gdi::TBrush>(colour)); }

// The argument is ignored. Starting with the stock bitmap makes Bitmap non-null, which is what
// lets SelectObject accept bitmaps here later.
HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_unique<TDeviceContext>();
  dc->Bitmap = &gdi::gStockBitmap;
  dc->Pixels = gdi::gStockBitmap.Pixels;
  HDC raw = dc.get();
  gdi::Contexts().emplace(raw, std::move(dc));
  return raw;
}

// Only the context is freed; its selected objects stay registered until DeleteObject.
BOOL DeleteDC(HDC dc) { return gdi::Contexts().erase(dc) != 0 ? TRUE : FALSE; }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  TDeviceContext* c = gdi::Context(dc);
  if (c == nullptr || !gdi::IsObject(object)) return nullptr;
  if (auto* brush = dynamic_cast<gdi::TBrush*>(object)) {
    // With no brush chosen yet, the white stock brush is reported as replaced, so selecting it
    // back restores the default fill.
    HGDIOBJ previous = c->Brush != nullptr ? c->Brush : &gdi::gWhiteBrush;
    c->Brush = brush;
    return previous;
  }
  const gdi::TPixels* pixels = gdi::BitmapPixels(object);
  if (pixels == nullptr || c->Bitmap == nullptr) return nullptr;  // bitmaps go into memory contexts only
  HGDIOBJ previous = c->Bitmap;
  c->Bitmap = object;
  // Copying the view is what sends later drawing into the new bitmap's memory.
  c->Pixels = *pixels;
  return previous;
}

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  TDeviceContext* d = gdi::Context(dest);
  TDeviceContext* s = gdi::Context(src);
  // Only SRCCOPY with positive sizes; mirroring by negative sizes is refused.
  if (d == nullptr || s == nullptr || rop != SRCCOPY || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return FALSE;
  const gdi::TPixels& dp = d->Pixels;
  const gdi::TPixels& sp = s->Pixels;
  if (dp.Bits == nullptr || sp.Bits == nullptr) return FALSE;
  // Raw values are copied only when both sides share a depth, and at 8 bits also the same palette
  // pointer; any other pair goes through COLORREF.
  const bool sameFormat = dp.BitCount == sp.BitCount && (dp.BitCount != 8 || dp.Palette == sp.Palette);
  // The whole target rectangle is noted up front; NoteDrawn clips it to the memory.
  gdi::NoteDrawn(dp, RECT{x, y, x + w, y + h});
  for (int row = 0; row < h; ++row) {
    int ty = y + row;
    // Nearest source row, with a 64-bit product to avoid overflow: h 4 and sh 2 read rows sy, sy,
    // sy+1, sy+1.
    int fy = sy + static_cast<int>(static_cast<long long>(row) * sh / h);
    // Pixels whose target or source falls outside are skipped one by one, so a partly outside copy
    // still draws the rest.
    if (ty < 0 || ty >= dp.Height || fy < 0 || fy >= sp.Height) continue;
    for (int col = 0; col < w; ++col) {
      int tx = x + col;
      int fx = sx + static_cast<int>(static_cast<long long>(col) * sw / w);
      if (tx < 0 || tx >= dp.Width || fx < 0 || fx >= sp.Width) continue;
      DWORD value = gdi::ReadPixel(sp, fx, fy);
      if (!sameFormat) {
        value = gdi::ColorToPixel(gdi::PixelToColor(value, sp.BitCount, sp.Palette), dp.BitCount, dp.Palette);
      }
      gdi::WritePixel(dp, tx, ty, value);
    }
  }
  return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  TDeviceContext* c = gdi::Context(dc);
  if (c == nullptr || !gdi::Inside(c->Pixels, x, y)) return CLR_INVALID;
  return gdi::PixelToColor(gdi::ReadPixel(c->Pixels, x, y), c->Pixels.BitCount, c->Pixels.Palette);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
  TDeviceContext* c = gdi::Context(dc);
  if (c == nullptr || !gdi::Inside(c->Pixels, x, y)) return CLR_INVALID;
  const gdi::TPixels& p = c->Pixels;
  gdi::NoteDrawn(p, RECT{x, y, x + 1, y + 1});
  gdi::WritePixel(p, x, y, gdi::ColorToPixel(colour, p.BitCount, p.Palette));
  // Returns the colour actually stored after the round trip, e.g. RGB(255, 128, 0) on 16-bit
  // memory reads back as RGB(255, 130, 0).
  return gdi::PixelToColor(gdi::ReadPixel(p, x, y), p.BitCount, p.Palette);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  TDeviceContext* c = gdi::Context(dc);
  if (c == nullptr || right <= left || bottom <= top) return FALSE;
  const gdi::TPixels& p = c->Pixels;
  // Brush only ever holds a TBrush, since SelectObject stores only what the dynamic_cast accepted.
  COLORREF fill = c->Brush != nullptr ? static_cast<gdi::TBrush*>(c->Brush)->Colour : 0xFFFFFF;
  // The outline is drawn as a full black fill and the inside painted over it; a rectangle 2 pixels
  // wide or less is all outline, as the inner fill is empty.
  gdi::FillRect(p, left, top, right, bottom, 0);  // the pen's outline
  gdi::FillRect(p, left + 1, top + 1, right - 1, bottom - 1, fill);
  return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  TDeviceContext* c = gdi::Context(dc);
  if (c == nullptr) return CLR_INVALID;
  // Returns the previous colour.
  return std::exchange(c->TextColour, colour);
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  TDeviceContext* c = gdi::Context(dc);
  if (c == nullptr) return CLR_INVALID;
  return std::exchange(c->BkColour, colour);
}

int SetBkMode(HDC dc, int mode) {
  TDeviceContext* c = gdi::Context(dc);
  // Any mode but OPAQUE or TRANSPARENT is refused with 0, and the old mode kept.
  if (c == nullptr || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  return std::exchange(c->BkMode, mode);
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
  TDeviceContext* c = gdi::Context(dc);
  if (c == nullptr || text == nullptr || length < 0) return FALSE;
  // Nothing to draw still counts as success, even before the font is checked.
  if (length == 0) return TRUE;
  const gdi::TFont* font = gdi::DefaultFont();
  if (font == nullptr) return FALSE;
  std::string s(text, static_cast<std::size_t>(length));
  // Reassigning from c_str() cuts at the first NUL: "ab\0c" becomes "ab".
  s = s.c_str();  // the text up to its first NUL
  if (s.empty()) return TRUE;
  const gdi::TTextMask* glyphs = gdi::RenderedText(*font, s);
  const gdi::TPixels& p = c->Pixels;
  // Opaque mode paints the whole mask box in the background colour before the ink.
  if (c->BkMode == OPAQUE) gdi::FillRect(p, x, y, x + glyphs->Width, y + glyphs->Height, c->BkColour);
  DWORD ink = gdi::ColorToPixel(c->TextColour, p.BitCount, p.Palette);
  gdi::NoteDrawn(p, RECT{x, y, x + glyphs->Width, y + glyphs->Height});
  for (int row = 0; row < glyphs->Height; ++row) {
    // Mask rows are Width bytes each with no padding.
    const BYTE* src = glyphs->Ink.data() + static_cast<std::size_t>(row) * glyphs->Width;
    for (int col = 0; col < glyphs->Width; ++col) {
      // Each pixel is clipped on its own, so text running off the edge still draws its visible
      // part.
      if (src[col] != 0 && gdi::Inside(p, x + col, y + row)) gdi::WritePixel(p, x + col, y + row, ink);
    }
  }
  return TRUE;
}

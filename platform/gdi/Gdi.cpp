#include "platform/gdi/Gdi.h"

#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/PixelStore.h"
#include "platform/kernel/Bytes.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Module.h"

namespace gdi {

class TGdiObject {
 public:
  virtual ~TGdiObject() = default;
};

namespace {

// A DIB section: 32-bit XRGB rows, top row first.
class TBitmap : public TGdiObject {
 public:
  TBitmap(int width, int height) : Store(static_cast<std::size_t>(width) * height) {
    Store.Populate();  // a bitmap is made to be filled
    Pixels.Bits = reinterpret_cast<BYTE*>(Store.data());
    Pixels.Width = width;
    Pixels.Height = height;
    Pixels.Pitch = width * 4;
    Pixels.BitCount = 32;
  }
  TPixelStore Store;
  TPixels Pixels;
};

class TBrush : public TGdiObject {
 public:
  explicit TBrush(COLORREF colour) : Colour(colour) {}
  COLORREF Colour;
};

}  // namespace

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
TBitmap gStockBitmap(1, 1);

template <class T>
T* Register(std::unique_ptr<T> object) {
  T* raw = object.get();
  Objects().emplace(raw, std::move(object));
  return raw;
}

TDeviceContext* Context(HDC dc) {
  if (dc == nullptr) return nullptr;
  auto& contexts = Contexts();
  return contexts.count(dc) != 0 ? dc : nullptr;
}

bool IsObject(HGDIOBJ object) {
  return object == &gWhiteBrush || object == &gStockBitmap || Objects().count(object) != 0;
}

std::array<PALETTEENTRY, 256> MakeDefaultPalette() {
  std::array<PALETTEENTRY, 256> table{};
  for (int i = 0; i < 256; ++i) {
    table[i].peRed = static_cast<BYTE>(((i >> 5) & 7) * 255 / 7);
    table[i].peGreen = static_cast<BYTE>(((i >> 2) & 7) * 255 / 7);
    table[i].peBlue = static_cast<BYTE>((i & 3) * 255 / 3);
  }
  return table;
}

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

bool Inside(const TPixels& p, int x, int y) {
  return p.Bits != nullptr && x >= 0 && y >= 0 && x < p.Width && y < p.Height;
}

void FillRect(const TPixels& p, int left, int top, int right, int bottom, COLORREF colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, p.Width);
  bottom = std::min(bottom, p.Height);
  if (p.Bits == nullptr || left >= right || top >= bottom) return;
  DWORD value = ColorToPixel(colour, p.BitCount, p.Palette);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) WritePixel(p, x, y, value);
  }
}

// --- BMP files ---------------------------------------------------------------

using kernel::Le16;
using kernel::Le32;

// Checks what the headers claim against limits and the file's real size
// before anything is allocated from them.
bool HeaderIsSane(std::FILE* f) {
  BYTE h[54] = {};
  if (std::fseek(f, 0, SEEK_END) != 0) return false;
  long fileSize = std::ftell(f);
  std::rewind(f);
  if (fileSize < 26 || std::fread(h, 1, std::min<long>(fileSize, 54), f) < 26) return false;
  if (h[0] != 'B' || h[1] != 'M') return false;
  std::uint32_t offBits = Le32(h + 10);
  std::uint32_t infoSize = Le32(h + 14);
  long long width = 0;
  long long height = 0;
  int bitCount = 0;
  std::uint32_t compression = 0;
  if (infoSize == 12) {
    width = Le16(h + 18);
    height = static_cast<std::int16_t>(Le16(h + 20));
    bitCount = Le16(h + 24);
  } else if (infoSize >= 40 && infoSize <= 124 && fileSize >= 54) {
    width = static_cast<std::int32_t>(Le32(h + 18));
    height = static_cast<std::int32_t>(Le32(h + 22));
    bitCount = Le16(h + 28);
    compression = Le32(h + 30);
  } else {
    return false;
  }
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return false;
  if (width * height > kMaxBitmapPixels) return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
    return false;
  }
  if (offBits < 14 + infoSize || offBits >= static_cast<std::uint32_t>(fileSize)) return false;
  if (compression == 0 || compression == 3) {
    long long rowBytes = ((width * bitCount + 31) / 32) * 4;
    if (offBits + rowBytes * height > fileSize) return false;
  }
  return true;
}

struct TSurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using TSurfacePtr = std::unique_ptr<SDL_Surface, TSurfaceFree>;

// The common file, uncompressed 24-bit with the 40-byte header, read row by
// row straight into the bitmap's memory; null for any other kind. The headers
// have passed HeaderIsSane.
std::unique_ptr<TBitmap> ReadPlain24(std::FILE* f) {
  BYTE h[54] = {};
  std::rewind(f);
  if (std::fread(h, 1, sizeof h, f) != sizeof h) return nullptr;
  if (Le32(h + 14) != 40 || Le16(h + 28) != 24 || Le32(h + 30) != 0) return nullptr;
  const auto width = static_cast<std::int32_t>(Le32(h + 18));
  const auto rawHeight = static_cast<std::int32_t>(Le32(h + 22));
  const int height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (std::fseek(f, static_cast<long>(Le32(h + 10)), SEEK_SET) != 0) return nullptr;
  auto bitmap = std::make_unique<TBitmap>(width, height);
  std::vector<BYTE> row(static_cast<std::size_t>((width * 24 + 31) / 32) * 4);
  for (int i = 0; i < height; ++i) {
    if (std::fread(row.data(), 1, row.size(), f) != row.size()) return nullptr;
    const int y = rawHeight < 0 ? i : height - 1 - i;  // bottom-up unless the height is negative
    std::uint32_t* to = bitmap->Store.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const BYTE* bgr = &row[static_cast<std::size_t>(x) * 3];
      to[x] = static_cast<std::uint32_t>(bgr[2]) << 16 | static_cast<std::uint32_t>(bgr[1]) << 8 | bgr[0];
    }
  }
  return bitmap;
}

std::unique_ptr<TBitmap> ReadBmp(const std::string& windowsName) {
  {
    kernel::TFilePtr f = kernel::OpenForRead(windowsName);
    if (!f || !HeaderIsSane(f.get())) return nullptr;
    if (auto plain = ReadPlain24(f.get())) return plain;
  }
  std::string path = kernel::ResolvePath(windowsName);
  const TSurfacePtr loaded(SDL_LoadBMP(path.c_str()));
  if (loaded == nullptr) return nullptr;
  // Converted straight into the bitmap's memory: no intermediate surface.
  auto bitmap = std::make_unique<TBitmap>(loaded->w, loaded->h);
  const TSurfacePtr target(SDL_CreateRGBSurfaceWithFormatFrom(bitmap->Store.data(), loaded->w, loaded->h, 32,
                                                              loaded->w * 4, SDL_PIXELFORMAT_RGB888));
  if (target == nullptr) return nullptr;
  SDL_SetSurfaceBlendMode(loaded.get(), SDL_BLENDMODE_NONE);
  if (SDL_BlitSurface(loaded.get(), nullptr, target.get(), nullptr) != 0) return nullptr;
  for (std::uint32_t& pixel : bitmap->Store) pixel &= 0xFFFFFF;
  return bitmap;
}

// --- the default font ----------------------------------------------------------

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kFontPoints = 13;  // at 72 dpi: a 16-pixel line, as the classic system font

int PixelsDown(FT_Pos v) { return static_cast<int>(v >> 6); }
int PixelsUp(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

// The font's own hinting, drawn in two levels (ink or none). A line is as high
// as the font's ascent and descent; each glyph's box is its hinted outline's.
struct TFont {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  int Ascent = 0;
  int Height = 0;
  TFont() = default;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;
  ~TFont() {
    if (Face != nullptr) FT_Done_Face(Face);
    if (Library != nullptr) FT_Done_FreeType(Library);
  }
};

// Opened once on first use and kept for the life of the program; null without the font file.
const TFont* DefaultFont() {
  static const std::unique_ptr<TFont> font = [] {
    auto opened = std::make_unique<TFont>();
    if (FT_Init_FreeType(&opened->Library) != 0) opened->Library = nullptr;
    if (opened->Library == nullptr || FT_New_Face(opened->Library, kFontFile, 0, &opened->Face) != 0 ||
        FT_Set_Char_Size(opened->Face, 0, kFontPoints * 64, 0, 0) != 0) {
      return std::unique_ptr<TFont>();
    }
    const FT_Fixed scale = opened->Face->size->metrics.y_scale;
    opened->Ascent = PixelsUp(FT_MulFix(opened->Face->ascender, scale));
    opened->Height = opened->Ascent - PixelsUp(FT_MulFix(opened->Face->descender, scale));
    return opened;
  }();
  return font.get();
}

// A text as the font draws it: one byte per pixel, non-zero where there is ink.
struct TTextMask {
  std::string Text;
  int Width = 0;
  int Height = 0;
  std::vector<BYTE> Ink;
};

// Lays out a line of 8-bit characters (each its own code point) on whole pixels
// from the hinted advances, without kerning. The line starts further right
// when a glyph reaches left of the pen's start.
TTextMask DrawText(const TFont& font, const std::string& text) {
  // A glyph's ink, a byte a pixel, and where its top left lands.
  struct TPlaced {
    int X;
    int Y;
    int Width;
    int Rows;
    std::vector<BYTE> Ink;
  };
  std::vector<TPlaced> placed;
  FT_Face face = font.Face;
  FT_Pos pen = 0;
  int left = 0;
  int right = 0;
  for (char ch : text) {
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(ch));
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    FT_BBox box{};
    FT_Outline_Get_CBox(&slot->outline, &box);
    if (box.xMax > box.xMin) {
      left = std::min(left, PixelsDown(pen) + PixelsDown(box.xMin));
      right = std::max(right, PixelsDown(pen) + PixelsUp(box.xMax));
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0 && slot->bitmap.rows > 0 && slot->bitmap.width > 0) {
      const FT_Bitmap& b = slot->bitmap;
      TPlaced& g = placed.emplace_back(TPlaced{PixelsDown(pen) + slot->bitmap_left,
                                               font.Ascent - slot->bitmap_top,
                                               static_cast<int>(b.width),
                                               static_cast<int>(b.rows),
                                               {}});
      g.Ink.resize(static_cast<std::size_t>(g.Width) * g.Rows);
      for (int row = 0; row < g.Rows; ++row) {
        const BYTE* bits = b.buffer + static_cast<std::ptrdiff_t>(row) * b.pitch;  // one bit a pixel
        for (int col = 0; col < g.Width; ++col) {
          g.Ink[static_cast<std::size_t>(row) * g.Width + col] = (bits[col / 8] >> (7 - col % 8)) & 1;
        }
      }
    }
    pen += slot->advance.x;
  }
  right = std::max(right, PixelsDown(pen));
  TTextMask mask{text, right - left, font.Height, {}};
  mask.Ink.assign(static_cast<std::size_t>(mask.Width) * mask.Height, 0);
  for (const TPlaced& g : placed) {
    for (int row = 0; row < g.Rows; ++row) {
      const int y = g.Y + row;
      if (y < 0 || y >= mask.Height) continue;
      for (int col = 0; col < g.Width; ++col) {
        const int x = g.X - left + col;
        if (x >= 0 && x < mask.Width && g.Ink[static_cast<std::size_t>(row) * g.Width + col] != 0) {
          mask.Ink[static_cast<std::size_t>(y) * mask.Width + x] = 1;
        }
      }
    }
  }
  return mask;
}

// The last few texts drawn, newest first: status lines repeat from frame to frame.
const TTextMask* RenderedText(const TFont& font, const std::string& text) {
  constexpr std::size_t kKept = 8;
  static std::vector<TTextMask> kept;
  auto found = std::find_if(kept.begin(), kept.end(), [&](const TTextMask& m) { return m.Text == text; });
  if (found == kept.end()) {
    if (kept.size() == kKept) kept.pop_back();
    kept.insert(kept.begin(), DrawText(font, text));
    return &kept.front();
  }
  std::rotate(kept.begin(), found, found + 1);
  return &kept.front();
}

}  // namespace

// --- colours -------------------------------------------------------------------

const PALETTEENTRY* DefaultPalette() {
  static const std::array<PALETTEENTRY, 256> table = MakeDefaultPalette();
  return table.data();
}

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

HDC CreateMemoryDC(const TPixels& pixels) {
  auto dc = std::make_unique<TDeviceContext>();
  dc->Pixels = pixels;
  HDC raw = dc.get();
  Contexts().emplace(raw, std::move(dc));
  return raw;
}

const TPixels* BitmapPixels(HBITMAP bitmap) {
  if (bitmap == &gStockBitmap) return &gStockBitmap.Pixels;
  if (!IsObject(bitmap)) return nullptr;
  auto* dib = dynamic_cast<TBitmap*>(bitmap);
  return dib != nullptr ? &dib->Pixels : nullptr;
}

int DefaultFontHeight() {
  const TFont* font = DefaultFont();
  return font != nullptr ? font->Height : 0;
}

int TextWidth(const char* text, int length) {
  const TFont* font = DefaultFont();
  if (font == nullptr || text == nullptr || length <= 0) return 0;
  std::string s(text, static_cast<std::size_t>(length));
  s = s.c_str();  // up to the first NUL, as drawn
  return s.empty() ? 0 : RenderedText(*font, s)->Width;
}

int LiveObjectCount() { return static_cast<int>(Objects().size() + Contexts().size()); }

}  // namespace gdi

using gdi::TDeviceContext;

HBITMAP LoadImageA(HINSTANCE module, const char* name, UINT type, int, int, UINT flags) {
  if (name == nullptr || *name == '\0' || type != IMAGE_BITMAP) return nullptr;
  std::string file;
  if ((flags & LR_LOADFROMFILE) != 0) {
    file = name;
  } else if (module != nullptr) {
    file = kernel::FindResourceFile(module, name, ".bmp");
  }
  if (file.empty()) return nullptr;
  std::unique_ptr<gdi::TBitmap> bitmap = gdi::ReadBmp(file);
  if (!bitmap) return nullptr;
  return gdi::Register(std::move(bitmap));
}

int GetObjectA(HGDIOBJ object, int size, void* out) {
  const gdi::TPixels* p = gdi::BitmapPixels(object);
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
  if (object == &gdi::gWhiteBrush || object == &gdi::gStockBitmap) return TRUE;
  for (const auto& [key, dc] : gdi::Contexts()) {
    if (dc->Brush == object || dc->Bitmap == object) return FALSE;  // still selected
  }
  return gdi::Objects().erase(object) != 0 ? TRUE : FALSE;
}

HBRUSH CreateSolidBrush(COLORREF colour) { return gdi::Register(std::make_unique<gdi::TBrush>(colour)); }

HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_unique<TDeviceContext>();
  dc->Bitmap = &gdi::gStockBitmap;
  dc->Pixels = gdi::gStockBitmap.Pixels;
  HDC raw = dc.get();
  gdi::Contexts().emplace(raw, std::move(dc));
  return raw;
}

BOOL DeleteDC(HDC dc) { return gdi::Contexts().erase(dc) != 0 ? TRUE : FALSE; }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  TDeviceContext* c = gdi::Context(dc);
  if (c == nullptr || !gdi::IsObject(object)) return nullptr;
  if (auto* brush = dynamic_cast<gdi::TBrush*>(object)) {
    HGDIOBJ previous = c->Brush != nullptr ? c->Brush : &gdi::gWhiteBrush;
    c->Brush = brush;
    return previous;
  }
  const gdi::TPixels* pixels = gdi::BitmapPixels(object);
  if (pixels == nullptr || c->Bitmap == nullptr) return nullptr;  // bitmaps go into memory contexts only
  HGDIOBJ previous = c->Bitmap;
  c->Bitmap = object;
  c->Pixels = *pixels;
  return previous;
}

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  TDeviceContext* d = gdi::Context(dest);
  TDeviceContext* s = gdi::Context(src);
  if (d == nullptr || s == nullptr || rop != SRCCOPY || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return FALSE;
  const gdi::TPixels& dp = d->Pixels;
  const gdi::TPixels& sp = s->Pixels;
  if (dp.Bits == nullptr || sp.Bits == nullptr) return FALSE;
  const bool sameFormat = dp.BitCount == sp.BitCount && (dp.BitCount != 8 || dp.Palette == sp.Palette);
  for (int row = 0; row < h; ++row) {
    int ty = y + row;
    int fy = sy + static_cast<int>(static_cast<long long>(row) * sh / h);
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
  gdi::WritePixel(p, x, y, gdi::ColorToPixel(colour, p.BitCount, p.Palette));
  return gdi::PixelToColor(gdi::ReadPixel(p, x, y), p.BitCount, p.Palette);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  TDeviceContext* c = gdi::Context(dc);
  if (c == nullptr || right <= left || bottom <= top) return FALSE;
  const gdi::TPixels& p = c->Pixels;
  COLORREF fill = c->Brush != nullptr ? static_cast<gdi::TBrush*>(c->Brush)->Colour : 0xFFFFFF;
  gdi::FillRect(p, left, top, right, bottom, 0);  // the pen's outline
  gdi::FillRect(p, left + 1, top + 1, right - 1, bottom - 1, fill);
  return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  TDeviceContext* c = gdi::Context(dc);
  if (c == nullptr) return CLR_INVALID;
  return std::exchange(c->TextColour, colour);
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  TDeviceContext* c = gdi::Context(dc);
  if (c == nullptr) return CLR_INVALID;
  return std::exchange(c->BkColour, colour);
}

int SetBkMode(HDC dc, int mode) {
  TDeviceContext* c = gdi::Context(dc);
  if (c == nullptr || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  return std::exchange(c->BkMode, mode);
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
  TDeviceContext* c = gdi::Context(dc);
  if (c == nullptr || text == nullptr || length < 0) return FALSE;
  if (length == 0) return TRUE;
  const gdi::TFont* font = gdi::DefaultFont();
  if (font == nullptr) return FALSE;
  std::string s(text, static_cast<std::size_t>(length));
  s = s.c_str();  // the text up to its first NUL
  if (s.empty()) return TRUE;
  const gdi::TTextMask* glyphs = gdi::RenderedText(*font, s);
  const gdi::TPixels& p = c->Pixels;
  if (c->BkMode == OPAQUE) gdi::FillRect(p, x, y, x + glyphs->Width, y + glyphs->Height, c->BkColour);
  DWORD ink = gdi::ColorToPixel(c->TextColour, p.BitCount, p.Palette);
  for (int row = 0; row < glyphs->Height; ++row) {
    const BYTE* src = glyphs->Ink.data() + static_cast<std::size_t>(row) * glyphs->Width;
    for (int col = 0; col < glyphs->Width; ++col) {
      if (src[col] != 0 && gdi::Inside(p, x + col, y + row)) gdi::WritePixel(p, x + col, y + row, ink);
    }
  }
  return TRUE;
}

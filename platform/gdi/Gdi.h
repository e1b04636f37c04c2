// GDI stand-in: device contexts on pixel memory (DirectDraw surfaces or DIB
// sections), DIB sections read from BMP files, stretch copy, pixels, a solid
// rectangle with the default pen and opaque text in the default font.
#pragma once

#include <cstdint>

#include "platform/kernel/WinTypes.h"

struct PALETTEENTRY {
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;
};

namespace gdi {

class TRegion;

// Pixel memory a device context draws on: 8 (indexed), 16 (5-6-5) or 32 (XRGB) bits.
struct TPixels {
  BYTE* Bits = nullptr;  // pixel (0, 0)
  int Width = 0;
  int Height = 0;
  int Pitch = 0;  // bytes from one row to the next
  int BitCount = 32;
  const PALETTEENTRY* Palette = nullptr;  // 256 entries for 8 bits; null: the default table
  TRegion* Drawn = nullptr;               // when set, drawing adds there the pixels it may have changed
};

// The one rule from a GDI colour to a raw pixel and back; bitmap pixels and
// key colours both go through it, so a key-coloured pixel matches its key.
DWORD ColorToPixel(COLORREF colour, int bitCount, const PALETTEENTRY* palette);
COLORREF PixelToColor(DWORD pixel, int bitCount, const PALETTEENTRY* palette);
// The palette used for 8-bit memory without one (3-3-2 levels).
const PALETTEENTRY* DefaultPalette();

class TGdiObject;
class TDeviceContext;

}  // namespace gdi

using HGDIOBJ = gdi::TGdiObject*;
using HBITMAP = gdi::TGdiObject*;
using HBRUSH = gdi::TGdiObject*;
using HDC = gdi::TDeviceContext*;

struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 32;
  void* bmBits = nullptr;
};

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_LOADFROMFILE = 0x10;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr int OPAQUE = 2;
constexpr int TRANSPARENT = 1;

// A bitmap from a module's resources (module given) or from a file
// (LR_LOADFROMFILE); null when nothing loads. Only IMAGE_BITMAP.
HBITMAP LoadImageA(HINSTANCE module, const char* name, UINT type, int cx, int cy, UINT flags);
int GetObjectA(HGDIOBJ object, int size, void* out);
BOOL DeleteObject(HGDIOBJ object);
HBRUSH CreateSolidBrush(COLORREF colour);

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Selects a bitmap or brush; returns the one it replaces (null on a bad handle).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
// Fills with the selected brush inside a one-pixel outline of the default black pen.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);

namespace gdi {

// A device context on pixel memory the caller owns (a locked surface); free it with DeleteDC.
HDC CreateMemoryDC(const TPixels& pixels);
// Pixel memory of a bitmap handle, or null.
const TPixels* BitmapPixels(HBITMAP bitmap);
// Line height of the default font in pixels; 0 when the font is missing.
int DefaultFontHeight();
// Width in pixels of a text in the default font.
int TextWidth(const char* text, int length);
// Largest width or height, and pixel count, accepted from a BMP header.
constexpr int kMaxBitmapSide = 16384;
constexpr long long kMaxBitmapPixels = 4096LL * 4096;
// Live GDI objects and device contexts (for leak checks).
int LiveObjectCount();

}  // namespace gdi

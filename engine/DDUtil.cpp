/*
 * Loads bitmaps from a resource library or from files into DirectDraw surfaces, derives colour
 * keys and palettes from them, and blits rectangles between surfaces. DDLoadBitmap chains the
 * others: it measures the bitmap, creates a surface of that size, copies the bitmap in through
 * GDI, then keys it. DDColorMatch finds a colour's raw pixel value by having GDI write it into
 * pixel (0, 0) and reading the locked surface back, and DDSetColorKey builds its key from that
 * value. DDLoadPalette reads the colour table straight from the bitmap's bytes.
 */
#include "engine/DDUtil.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "engine/DDError.h"
#include "engine/E_DDraw.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Bytes.h"
#include "platform/kernel/Expect.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Module.h"

namespace {

struct TBitmapDeleter {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using TBitmapPtr = std::unique_ptr<std::remove_pointer_t<HBITMAP>, TBitmapDeleter>;

// These are the byte sizes of the bitmap file header, the information header, and a full table of
// 256 four-byte colours.
constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;
constexpr std::size_t kTableBytes = 1024;

// A module's resource of that name first (none: the program's own, which holds
// no bitmaps), then the file of that name.
TBitmapPtr LoadBitmapByName(HMODULE module, const std::string& name, const char* who) {
  HBITMAP bitmap = LoadImageA(module, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (bitmap == nullptr)
    bitmap = LoadImageA(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  // Failure throws a plain Exception, not EDDError, with the caller's name in front.
  if (bitmap == nullptr) throw Exception(Format("%s: Unable to load bitmap %s", who, name.c_str()));
  return TBitmapPtr(bitmap);
}

using kernel::Le16;
using kernel::Le32;

// The number of colour-table entries an information header announces, at most 256.
std::size_t TableCount(const BYTE* info) {
  // The bit count is read at offset 14 and the count of used colours at offset 32. E.g. 4 bits
  // with 0 used gives 16 entries; more than 8 bits, or a header shorter than 40 bytes, gives none.
  const std::uint32_t bitCount = Le16(info + 14);
  if (Le32(info) < kInfoHeader || bitCount > 8) return 0;
  const std::uint32_t used = Le32(info + 32);
  return std::min<std::size_t>(used != 0 ? used : (1u << bitCount), 256);
}

// Up to `size` bytes of the file from `offset`.
std::vector<BYTE> ReadFileBytes(const std::string& name, long offset, std::size_t size, bool* opened) {
  std::vector<BYTE> bytes;
  kernel::TFilePtr f = kernel::OpenForRead(name);
  *opened = static_cast<bool>(f);
  if (!f || std::fseek(f.get(), offset, SEEK_SET) != 0) return bytes;
  bytes.resize(size);
  // The vector shrinks to what was actually read, so a short file gives a short vector rather than
  // zero padding.
  bytes.resize(std::fread(bytes.data(), 1, size, f.get()));
  return bytes;
}

}  // namespace

TComPtr<IDirectDrawSurface7> DDLoadBitmap(HMODULE module, const std::string& name, bool colourKey, COLORREF key) {
  const TImageSize size = DDGetImageSize(module, name);
  TComPtr<IDirectDrawSurface7> surface = DDCreateSurface(size.Width, size.Height);
  DDReLoadBitmap(surface, module, name);
  if (colourKey) (void)DDSetColorKey(surface, key);
  return surface;
}

TImageSize DDGetImageSize(HMODULE module, const std::string& name) {
  TBitmapPtr bitmap = LoadBitmapByName(module, name, "DDGetImageSize");
  BITMAP bm;
  GetObjectA(bitmap.get(), sizeof bm, &bm);
  return {bm.bmWidth, bm.bmHeight};
}

void DDReLoadBitmap(IDirectDrawSurface7* surface, HMODULE module, const std::string& name) {
  TBitmapPtr bitmap = LoadBitmapByName(module, name, "DDReLoadBitmap");
  (void)DDCopyBitmap(surface, bitmap.get(), 0, 0, 0, 0);
}

HRESULT DDCopyBitmap(IDirectDrawSurface7* surface, HBITMAP bitmap, int x, int y, int width, int height) {
  if (bitmap == nullptr) throw EDDError("DDCopyBitmap: No Bitmap available");
  if (surface == nullptr) throw EDDError("DDCopyBitmap: No Surface available");
  (void)surface->Restore();
  HDC image = CreateCompatibleDC(nullptr);
  if (image == nullptr) throw EDDError("Create Compatible DC failed!");
  SelectObject(image, bitmap);
  BITMAP bm;
  GetObjectA(bitmap, sizeof bm, &bm);
  // E.g. a width and height of 0 take the whole bitmap, which StretchBlt then scales to the
  // surface's full size.
  if (width == 0) width = bm.bmWidth;
  if (height == 0) height = bm.bmHeight;
  DDSURFACEDESC2 desc;
  desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
  kernel::Expect(surface->GetSurfaceDesc(&desc) == DD_OK, "GetSurfaceDesc without a DDSURFACEDESC2?");
  HDC dc = nullptr;
  HRESULT result = surface->GetDC(&dc);
  if (result == DD_OK) {
    StretchBlt(dc, 0, 0, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight), image, x, y, width, height,
               SRCCOPY);
    kernel::Expect(surface->ReleaseDC(dc) == DD_OK, "ReleaseDC without GetDC?");
  }
  DeleteDC(image);
  return result;
}

DWORD DDColorMatch(IDirectDrawSurface7* surface, COLORREF colour) {
  DWORD result = CLR_INVALID;
  if (surface == nullptr) return result;
  COLORREF saved = 0;
  HDC dc = nullptr;
  // Writing through GDI converts the COLORREF into the surface's own pixel format; the DC is
  // released before the surface is locked below.
  if (colour != CLR_INVALID && surface->GetDC(&dc) == DD_OK) {
    saved = GetPixel(dc, 0, 0);
    SetPixel(dc, 0, 0, colour);
    kernel::Expect(surface->ReleaseDC(dc) == DD_OK, "ReleaseDC without GetDC?");
  }
  DDSURFACEDESC2 desc;
  // A surface that stays busy gives no match: the invalid colour.
  HRESULT locked = DDERR_WASSTILLDRAWING;
  for (int tries = 0; tries < kBusyTries && locked == DDERR_WASSTILLDRAWING; ++tries) {
    locked = surface->Lock(nullptr, &desc, 0, nullptr);
  }
  if (locked == DD_OK) {
    // Rows are at least four bytes wide, so the first 32 bits are always there.
    std::memcpy(&result, desc.lpSurface, sizeof result);
    const DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
    // Only the pixel's own bits are kept, e.g. a 16-bit surface masks with 0xFFFF.
    if (bits < 32) result &= (1u << bits) - 1;
    kernel::Expect(surface->Unlock(nullptr) == DD_OK, "Unlock without Lock?");
  }
  // The saved pixel is put back so the surface keeps no trace of the probe.
  if (colour != CLR_INVALID && surface->GetDC(&dc) == DD_OK) {
    SetPixel(dc, 0, 0, saved);
    kernel::Expect(surface->ReleaseDC(dc) == DD_OK, "ReleaseDC without GetDC?");
  }
  return result;
}

HRESULT DDSetColorKey(IDirectDrawSurface7* surface, COLORREF colour) {
  if (surface == nullptr) return DDERR_INVALIDOBJECT;
  DDCOLORKEY key;
  key.dwColorSpaceLowValue = DDColorMatch(surface, colour);
  // Equal low and high values key exactly one raw pixel value, for blits from this surface.
  key.dwColorSpaceHighValue = key.dwColorSpaceLowValue;
  return surface->SetColorKey(DDCKEY_SRCBLT, &key);
}

TComPtr<IDirectDrawPalette> DDLoadPalette(HMODULE module, IDirectDraw7* object, const std::string& name) {
  std::array<PALETTEENTRY, 256> entries{};
  // The default palette fills every entry the bitmap does not supply, and is used unchanged when
  // no table is read.
  std::copy_n(gdi::DefaultPalette(), entries.size(), entries.begin());
  if (name.empty()) throw EDDError("DDLoadPalette: No bitmapname");
  if (module != nullptr) {
    const std::string file = kernel::FindResourceFile(module, name, ".bmp");
    if (!file.empty()) {
      bool opened = false;
      // The resource is the bitmap without its file header.
      const std::vector<BYTE> res = ReadFileBytes(file, kFileHeader, kInfoHeader + kTableBytes, &opened);
      if (res.size() < kInfoHeader) throw EDDError("DDLoadPalette: Can't Lock Resouce");
      // The count is bounded both by the entries announced and by those read, e.g. 8 bits with 0
      // used and 1064 bytes read gives min(256, 256). Stored entries are blue, green, red, so e[2]
      // is red.
      const std::size_t n = std::min(TableCount(res.data()), (res.size() - kInfoHeader) / 4);
      for (std::size_t i = 0; i < n; ++i) {
        const BYTE* e = res.data() + kInfoHeader + i * 4;
        entries[i] = PALETTEENTRY{e[2], e[1], e[0], 0};
      }
    }
  } else {
    bool opened = false;
    const std::vector<BYTE> bytes = ReadFileBytes(name, 0, kFileHeader + kInfoHeader + kTableBytes, &opened);
    if (opened) {
      // From a plain file, the raw four-byte entries after the 54 header bytes are copied straight
      // over PALETTEENTRY, which puts blue in peRed. The swap below exchanges red and blue only
      // for the announced entries, and only when the header size field is exactly 40.
      const std::size_t table = std::min(bytes.size(), kFileHeader + kInfoHeader);
      const std::size_t read = (bytes.size() - table) / 4;
      std::memcpy(entries.data(), bytes.data() + table, read * 4);
      std::size_t n = 0;
      if (bytes.size() >= kFileHeader + kInfoHeader && Le32(bytes.data() + kFileHeader) == kInfoHeader) {
        n = TableCount(bytes.data() + kFileHeader);
      }
      for (std::size_t i = 0; i < n; ++i) std::swap(entries[i].peRed, entries[i].peBlue);
    }
  }
  TComPtr<IDirectDrawPalette> palette;
  // A null DirectDraw object and a failed creation both give an empty pointer, not an exception.
  if (object == nullptr || object->CreatePalette(DDPCAPS_8BIT, entries.data(), palette.Put(), nullptr) != DD_OK) {
    return {};
  }
  return palette;
}

void BltFx(IDirectDrawSurface7* destination, IDirectDrawSurface7* source, DWORD flags, int y, int x,
           const RECT& sourceRect, const DDBLTFX& effects) {
  // The source's right and bottom act as a width and height added to the offset, e.g. x 10, y 20
  // and {0, 0, 32, 32} give {10, 20, 42, 52}. The parameters take y before x.
  RECT dest{x + sourceRect.left, y + sourceRect.top, x + sourceRect.left + sourceRect.right,
            y + sourceRect.top + sourceRect.bottom};
  HRESULT result =
      destination != nullptr ? destination->Blt(&dest, source, &sourceRect, flags, &effects) : DDERR_INVALIDOBJECT;
  // An invalid rectangle is skipped without a report; any other failure goes to the display's
  // DDTest with "BltFx" as the caller.
  if (result == DDERR_INVALIDRECT || result == DD_OK) return;
  ActiveDisplay().DDTest(result, "BltFx");
}

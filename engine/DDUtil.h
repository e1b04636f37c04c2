// Bitmap files and library resources into surfaces, colour keys, palettes,
// and the sprite blit.
#pragma once

#include <string>

#include "platform/ddraw/ComPtr.h"
#include "platform/ddraw/DDraw.h"

struct TImageSize {
  int Width = 0;
  int Height = 0;
};

// A new surface of the bitmap's size holding it; with `colourKey`, keyed on `key`.
[[nodiscard]] TComPtr<IDirectDrawSurface7> DDLoadBitmap(HMODULE module, const std::string& name, bool colourKey,
                                                        COLORREF key);
[[nodiscard]] TImageSize DDGetImageSize(HMODULE module, const std::string& name);
void DDReLoadBitmap(IDirectDrawSurface7* surface, HMODULE module, const std::string& name);
// Stretches the bitmap's rectangle (0 width or height: the whole bitmap) onto the
// whole surface; returns the result of getting the surface's device context.
[[nodiscard]] HRESULT DDCopyBitmap(IDirectDrawSurface7* surface, HBITMAP bitmap, int x, int y, int width, int height);
[[nodiscard]] TComPtr<IDirectDrawPalette> DDLoadPalette(HMODULE module, IDirectDraw7* object, const std::string& name);
// The raw pixel value `colour` takes on this surface; 0xFFFFFFFF reads pixel (0, 0) as it is.
[[nodiscard]] DWORD DDColorMatch(IDirectDrawSurface7* surface, COLORREF colour);
[[nodiscard]] HRESULT DDSetColorKey(IDirectDrawSurface7* surface, COLORREF colour);
// Copies `source`'s rectangle to (x, y) of `destination`; a tile that does not fit is skipped.
void BltFx(IDirectDrawSurface7* destination, IDirectDrawSurface7* source, DWORD flags, int y, int x,
           const RECT& sourceRect, const DDBLTFX& effects);

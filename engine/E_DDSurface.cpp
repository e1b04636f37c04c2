/*
 * Owns the display's scene: a background surface and its palette, loaded from a resource library
 * or from files, which it draws onto the display's back surface each frame. SetupSurfaces must run
 * first: it opens the library, builds the surface through CreateSurface, Get_Dib and CreateBitmap,
 * and sets the scene rectangle. DrawScene, WriteXY and RestoreSurfaces then work on that surface.
 * The destructor frees the library and releases both objects.
 */
#include "engine/E_DDSurface.h"

#include <cstdint>
#include <memory>

#include "engine/DDError.h"
#include "engine/DDUtil.h"
#include "engine/E_DDraw.h"
#include "platform/kernel/Expect.h"
#include "platform/kernel/Module.h"
#include "platform/vcl/Dialogs.h"

namespace {

struct TBitmapDeleter {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using TBitmapPtr = std::unique_ptr<std::remove_pointer_t<HBITMAP>, TBitmapDeleter>;

}  // namespace

TE_DDSurface::~TE_DDSurface() {
  if (ResourceModule != nullptr) FreeLibrary(ResourceModule);
  DDRelease(SceneSurface);
  DDRelease(ScenePalette);
}

void TE_DDSurface::SetupSurfaces(TE_DDraw* Sender) {
  ActiveDDraw = Sender;
  if (!DLLName.empty()) {
    // The library is opened only once across setups. A handle below 32, null included, counts as
    // failure: the name is cleared so later setups do not retry, and bitmaps then load from files.
    if (ResourceModule == nullptr) ResourceModule = LoadLibraryA(DLLName.c_str());
    if (reinterpret_cast<std::uintptr_t>(ResourceModule) < 32) {
      ShowMessage("Can't Load DLL:" + DLLName);
      DLLName.clear();
      ResourceModule = nullptr;
    }
  }
  if (!CreateSurface(SceneSurface, BackgroundBitmap, true)) {
    throw EDDError("SetupSurfaces: No Surface: " + BackgroundBitmap);
  }
  // DrawScene copies the ScreenRect part of the background to (0, 0) of the back surface.
  SceneRect = ActiveDisplay().ScreenRect;
  // The hook runs last, once the surface and palette exist.
  if (OnSetupSurfaces) OnSetupSurfaces(this);
}

bool TE_DDSurface::CreateSurface(TComPtr<IDirectDrawSurface7>& surface, const std::string& name, bool withPalette) {
  TE_DDraw& display = ActiveDisplay();
  if (withPalette) {
    // The palette comes from the same bitmap name and is set on the primary surface when there is
    // one.
    ScenePalette = DDLoadPalette(ResourceModule, display.DDObject, name);
    if (display.PrimarySurface) (void)display.PrimarySurface->SetPalette(ScenePalette);
  }
  TBitmapPtr bitmap(Get_Dib(ResourceModule, name));
  surface = CreateBitmap(bitmap.get());
  // The GDI bitmap is freed as soon as its pixels have been copied into the surface.
  bitmap.reset();
  if (!surface) throw EDDError("CreateSurface: Failed");
  HRESULT result = DDSetColorKey(surface, TransparentColor);
  if (result != DD_OK) {
    throw EDDError("CreateSurface: %d %s", static_cast<int>(result), GetOleError(result).c_str());
  }
  return true;
}

HBITMAP TE_DDSurface::Get_Dib(HMODULE module, const std::string& name) {
  // Unlike LoadBitmapByName, this has no file fallback when a module is given.
  HBITMAP bitmap = module != nullptr
                       ? LoadImageA(module, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)
                       : LoadImageA(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (bitmap == nullptr) ActiveDisplay().ErrorEvent("GetDib: Could not load bitmap" + name);
  return bitmap;
}

TComPtr<IDirectDrawSurface7> TE_DDSurface::CreateBitmap(HBITMAP bitmap) {
  std::string failure;
  // Errors raised inside are caught and reported through the display's ErrorEvent with this
  // prefix.
  try {
    if (bitmap == nullptr) throw Exception("CreateBitmap: No Bitmap");
    BITMAP bm;
    GetObjectA(bitmap, sizeof bm, &bm);
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = static_cast<DWORD>(bm.bmWidth);
    desc.dwHeight = static_cast<DWORD>(bm.bmHeight);
    TComPtr<IDirectDrawSurface7> surface;
    TE_DDraw& display = ActiveDisplay();
    HRESULT result =
        display.DDObject ? display.DDObject->CreateSurface(&desc, surface.Put(), nullptr) : DDERR_INVALIDOBJECT;
    if (result != DD_OK) throw Exception("CreateBitmap: CreateSurface failed");
    (void)DDCopyBitmap(surface, bitmap, 0, 0, 0, 0);
    return surface;
  } catch (const Exception& error) {
    failure = error.Message();
  }
  ActiveDisplay().ErrorEvent("CreateBitmap: " + failure);
}

void TE_DDSurface::DrawScene() {
  TE_DDraw& display = ActiveDisplay();
  if (!display.BackSurface) return;
  if (BlankScene) {
    HDC dc = nullptr;
    if (display.BackSurface->GetDC(&dc) == DD_OK) {
      // The brush is deselected before it is deleted, since GDI must not delete an object still
      // selected into a DC.
      HBRUSH brush = CreateSolidBrush(BackColor);
      HGDIOBJ previous = SelectObject(dc, brush);
      Rectangle(dc, 0, 0, display.ScreenRect.right, display.ScreenRect.bottom);
      SelectObject(dc, previous);
      DeleteObject(brush);
      kernel::Expect(display.BackSurface->ReleaseDC(dc) == DD_OK, "ReleaseDC without GetDC?");
    }
  }
  if (ShowBitmap && SceneSurface) {
    HRESULT result =
        display.BackSurface->BltFast(0, 0, SceneSurface, &SceneRect, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    // Any negative HRESULT counts as failure and throws with its code and text.
    if (result < 0) {
      throw EDDError("DrawScene: %d \r %s \r %s", static_cast<int>(result), GetOleError(result).c_str(),
                     "DrawScene: Bitmap incorect size?");
    }
  }
  // The hook draws over the scene on the back surface.
  if (OnDrawScene) OnDrawScene(this, display.BackSurface);
}

void TE_DDSurface::WriteXY(int x, int y, const std::string& text, COLORREF textColour, COLORREF backColour) {
  HDC dc = nullptr;
  // Text goes onto the scene surface, so it shows in every frame DrawScene blits until the bitmap
  // is reloaded over it, as RestoreSurfaces does.
  if (!SceneSurface || SceneSurface->GetDC(&dc) != DD_OK) return;
  SetBkColor(dc, backColour);
  SetTextColor(dc, textColour);
  TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
  kernel::Expect(SceneSurface->ReleaseDC(dc) == DD_OK, "ReleaseDC without GetDC?");
}

HRESULT TE_DDSurface::RestoreSurfaces() {
  if (!SceneSurface) return DD_OK;
  HRESULT result = SceneSurface->Restore();
  // A restored surface has lost its pixels, so the background is loaded again; the Restore result
  // is returned either way.
  if (SUCCEEDED(result)) DDReLoadBitmap(SceneSurface, ResourceModule, BackgroundBitmap);
  return result;
}

// Only the surface is released here; the palette and library stay until destruction.
void TE_DDSurface::DestroyObjects() { DDRelease(SceneSurface); }

/*
 * Creates the DirectDraw object, settles on a display mode, builds the primary and back surfaces
 * and presents each frame, for a window in normal mode or a flip chain in exclusive mode. Init
 * stores the display in ActiveDDraw before anything else, because the timer callback and
 * DDCreateSurface reach the display only through it. Each frame, Flip has the scene draw onto the
 * back surface and then blits or flips it to the screen. Every failure goes through DDTest or
 * ErrorEvent, which leave exclusive mode before raising EDDError.
 */
#include "engine/E_DDraw.h"

#include "engine/DDError.h"
#include "engine/E_DDSurface.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

TE_DDraw* ActiveDDraw = nullptr;

namespace {

struct TSize {
  int Width;
  int Height;
};

// Indexed by TResolution: tr800x600 is 5, giving {800, 600}. Entry 0 belongs to trNormal, which
// SetScreenSize never reads.
constexpr TSize kSizes[] = {{0, 0},     {320, 240},  {400, 300},  {512, 384},   {640, 480},  {800, 600},
                            {960, 720}, {1024, 768}, {1152, 864}, {1280, 1024}, {1600, 1200}};

}  // namespace

TE_DDraw& ActiveDisplay() {
  if (ActiveDDraw == nullptr) throw Exception("ActiveDDraw is not set: TE_DDraw::Init first?");
  return *ActiveDDraw;
}

TE_DDraw::TE_DDraw(TComponent* AOwner) : TComponent(AOwner) {
  if (auto* form = dynamic_cast<TForm*>(AOwner)) WindowHandle = form->Handle();
}

TE_DDraw::~TE_DDraw() {
  if (fPresentTimer != nullptr) fPresentTimer->SetEnabled(false);
  DDRelease(Clipper);
  DDRelease(BackSurface);
  DDRelease(PrimarySurface);
  DDRelease(DDObject);
  // Clears the global only when it still points here, so a display that has since run Init stays
  // active.
  if (ActiveDDraw == this) ActiveDDraw = nullptr;
}

void TE_DDraw::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Forgets a scene being destroyed so that DrawBitmaps and RestoreSurfaces never reach it.
  if (AComponent == FE_DDSurface && Operation == TOperation::opRemove) SetScene(nullptr);
}

void TE_DDraw::SetScene(TE_DDSurface* scene) {
  // DestroyObjects runs on the incoming scene, not on the one being replaced.
  if (scene != nullptr) scene->DestroyObjects();
  FE_DDSurface = scene;
}

void TE_DDraw::Init() {
  // Set before CreateDD, because CreateBack in normal mode calls DDCreateSurface, which goes
  // through ActiveDisplay.
  ActiveDDraw = this;
  if (NeedCreate) {
    CreateDD();
    NeedCreate = false;
  }
  if (FE_DDSurface != nullptr && !FE_DDSurface->BackgroundBitmap.empty()) FE_DDSurface->SetupSurfaces(this);
  if (UseTimer) {
    if (fPresentTimer == nullptr) {
      fPresentTimer = Own<TTimer>();
      // Goes through ActiveDDraw rather than this, so the timer flips whichever display last ran
      // Init.
      fPresentTimer->OnTimer = [](TObject*) {
        if (ActiveDDraw != nullptr && ActiveDDraw->Running) ActiveDDraw->Flip();
      };
    }
    fPresentTimer->SetInterval(static_cast<unsigned>(TimerInterval));
    fPresentTimer->SetEnabled(true);
  }
  Running = true;
  Flip();
}

void TE_DDraw::CreateDD() {
  CoInitialize(nullptr);
  void* object = nullptr;
  if (FAILED(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr)) || object == nullptr) {
    throw EDDError("Can't Create DirectDraw Object");
  }
  DDObject = TComPtr<IDirectDraw7>::Attach(static_cast<IDirectDraw7*>(object));
  const DWORD flags = Exclusive ? (DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE) : DDSCL_NORMAL;
  // trNormal keeps the desktop's own depth and size, and only asks for that mode again.
  if (Resolution == trNormal) {
    DDSURFACEDESC2 desc;
    DDTest(DDObject->GetDisplayMode(&desc), "CreateDD");
    BitsPerPixel = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
    ScreenRect = RECT{0, 0, static_cast<LONG>(desc.dwWidth), static_cast<LONG>(desc.dwHeight)};
  }
  DDTest(DDObject->SetCooperativeLevel(WindowHandle, flags), "CreateDD");
  // Retries until a mode is accepted. A refused depth steps 32 to 16 to 8, and at 8 it gives up.
  // An invalid mode steps down one resolution, for example tr800x600 to tr640x480. Any other error
  // raises through DDTest.
  for (;;) {
    if (Resolution != trNormal) SetScreenSize();
    HRESULT result =
        DDObject->SetDisplayMode(static_cast<DWORD>(ScreenRect.right), static_cast<DWORD>(ScreenRect.bottom),
                                 static_cast<DWORD>(BitsPerPixel), 0, 0);
    if (SUCCEEDED(result)) break;
    if (result == DDERR_NOEXCLUSIVEMODE) {
      DDTest(DDObject->RestoreDisplayMode(), "CreateDD");
      const int depth = ChoseColourDepth(BitsPerPixel);
      if (depth == BitsPerPixel) ErrorEvent("Can't set display mode");  // no smaller depth to try
      BitsPerPixel = depth;
      continue;
    }
    if (result == DDERR_INVALIDMODE) {
      DDTest(DDObject->RestoreDisplayMode(), "CreateDD");
      if (Resolution == trNormal) ErrorEvent("Can't set display mode");
      Resolution = static_cast<TResolution>(Resolution - 1);
      continue;
    }
    DDTest(result, "CreateDD");
  }
  CreatePrimary();
  CreateBack();
}

void TE_DDraw::SetScreenSize() {
  // Keeps the index inside kSizes; trNormal leaves ScreenRect as it is.
  if (Resolution == trNormal || Resolution > tr1600x1200) return;
  const TSize& size = kSizes[Resolution];
  ScreenRect = RECT{0, 0, size.Width, size.Height};
}

int TE_DDraw::ChoseColourDepth(int depth) const {
  switch (depth) {
    case 32: return 16;
    case 16:
    case 8: return 8;
    default: return 32;
  }
}

void TE_DDraw::CreatePrimary() {
  DDSURFACEDESC2 desc;
  if (Exclusive) {
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    // A complex flipping primary with one attached back buffer, which CreateBack then fetches.
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
  } else {
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  }
  DDTest(DDObject->CreateSurface(&desc, PrimarySurface.Put(), nullptr), "CreatePrimary");
}

void TE_DDraw::CreateBack() {
  if (Exclusive) {
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    DDTest(PrimarySurface->GetAttachedSurface(&caps, BackSurface.Put()), "CreateBack");
    return;
  }
  // In normal mode the back surface is a separate off-screen surface the size of the mode. The
  // clipper keeps the blit onto the primary inside the window.
  BackSurface = DDCreateSurface(ScreenRect.right, ScreenRect.bottom);
  DDTest(DDObject->CreateClipper(0, Clipper.Put(), nullptr), "CreateBack");
  (void)Clipper->SetHWnd(0, WindowHandle);
  DDTest(PrimarySurface->SetClipper(Clipper), "CreateBack");
}

void TE_DDraw::Flip() {
  if (!Running) return;
  if (!Exclusive) {
    std::string failure;
    try {
      DrawBitmaps();
      RECT window;
      GetWindowRect(WindowHandle, &window);
      // A busy blitter is waited for a while, then reported.
      HRESULT result = DDERR_WASSTILLDRAWING;
      // The back surface's ScreenRect is stretched into the window's screen rectangle. The blit is
      // retried up to kBusyTries times while the blitter answers DDERR_WASSTILLDRAWING.
      for (int tries = 0; tries < kBusyTries && result == DDERR_WASSTILLDRAWING; ++tries) {
        result = PrimarySurface->Blt(&window, BackSurface, &ScreenRect, DDBLT_WAIT, nullptr);
      }
      DDTest(result, "Flip");
      return;
    } catch (const Exception& error) {
      failure = error.Message();
    }
    // Any failure, including one raised while drawing the scene, is reported once and raised again
    // by ErrorEvent, so the exclusive path below is never reached in normal mode.
    ErrorEvent("Flipping" + failure);
  }
  bool failed = false;
  try {
    if (Running) {
      DrawBitmaps();
      for (int tries = 0;; ++tries) {
        // A flip that stays busy, or surfaces that never come back, fail the frame.
        if (tries == kBusyTries) throw EDDError("Flipping");
        if (ProcessMessages) ProcessMessages();
        if (MakeItSo(PrimarySurface->Flip(nullptr, DDFLIP_WAIT))) break;
      }
    }
  } catch (...) {
    failed = true;
  }
  if (failed) ErrorEvent("Flipping");
}

// A lost surface counts as done only if restoring succeeds. A busy flip returns false so the loop
// tries again. Any other result, success or not, ends the loop.
bool TE_DDraw::MakeItSo(HRESULT result) {
  if (result == DDERR_SURFACELOST) return SUCCEEDED(RestoreSurfaces());
  if (result == DDERR_WASSTILLDRAWING) return false;
  return true;
}

HRESULT TE_DDraw::RestoreSurfaces() {
  HRESULT result = PrimarySurface->Restore();
  // Restores the primary first. The scene's surfaces are restored only when that succeeded.
  if (SUCCEEDED(result) && FE_DDSurface != nullptr) return FE_DDSurface->RestoreSurfaces();
  return result;
}

void TE_DDraw::EndExclusive() {
  // Cleared first, so the timer and Flip stop even if DDObject was never made.
  Running = false;
  if (!DDObject) return;
  (void)DDObject->FlipToGDISurface();
  if (Exclusive) (void)DDObject->SetCooperativeLevel(WindowHandle, DDSCL_NORMAL);
}

void TE_DDraw::DrawBitmaps() {
  if (FE_DDSurface != nullptr) FE_DDSurface->DrawScene();
}

void TE_DDraw::DDTest(HRESULT result, const std::string& where) {
  // Only a negative result fails; positive codes such as informational ones pass.
  if (result >= 0) return;
  EndExclusive();
  throw EDDError("DDTest Error: %s :%d %s", where.c_str(), static_cast<int>(result), GetOleError(result).c_str());
}

void TE_DDraw::ErrorEvent(const std::string& message) {
  EndExclusive();
  throw EDDError(message);
}

TComPtr<IDirectDrawSurface7> DDCreateSurface(int width, int height) {
  TE_DDraw& display = ActiveDisplay();
  DDSURFACEDESC2 desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  TComPtr<IDirectDrawSurface7> surface;
  HRESULT result =
      display.DDObject ? display.DDObject->CreateSurface(&desc, surface.Put(), nullptr) : DDERR_INVALIDOBJECT;
  if (result != DD_OK) display.DDTest(result, "DDCreateSurface: Create surface Failed");
  return surface;
}

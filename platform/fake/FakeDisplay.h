// A display for tests: a chosen list of modes, scripted failures of any
// DirectDraw call, surface loss on demand, and the last presented frame kept.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/ddraw/Display.h"
#include "platform/kernel/PictureSize.h"

namespace fake {

class TFakeDisplay : public ddraw::IDisplay {
 public:
  TFakeDisplay();

  ddraw::TDisplayMode CurrentMode() const override { return fCurrent; }
  std::vector<ddraw::TDisplayMode> Modes() const override { return OfferedModes; }
  HRESULT SetMode(const ddraw::TDisplayMode& mode, bool exclusive) override;
  void RestoreMode() override;
  void Present(const std::uint32_t* pixels, int width, int height, int pitchBytes,
               const gdi::TRegion* changed) override;
  RECT WindowRect(HWND window) const override;
  HRESULT Fault(std::string_view call) override;
  unsigned LossCount() const override { return fLosses; }

  // --- set up by the test ---
  ddraw::TDisplayMode DesktopMode{1024, 768, 32};
  std::vector<ddraw::TDisplayMode> OfferedModes;
  HRESULT RefuseWith;  // the answer to a mode not offered
  RECT Window{0, 0, kPictureWidth, kPictureHeight};
  void SetDesktop(const ddraw::TDisplayMode& mode);

  // The named call answers `code` `count` times, after `skip` calls that run.
  void FailCall(const std::string& call, HRESULT code, int count = 1, int skip = 0);
  // The named call answers `code` from now on, until ClearFaults().
  void FailAlways(const std::string& call, HRESULT code);
  void ClearFaults();
  // Every surface made so far is lost until it is restored.
  void LoseSurfaces() { ++fLosses; }
  // The loss happens when the named call is next made, before it does its work.
  void LoseSurfacesAt(const std::string& call) { fLoseAt = call; }

  // --- what happened ---
  std::vector<ddraw::TDisplayMode> ModeRequests;  // every SetMode, refused ones too
  int PresentCount = 0;
  int FrameWidth = 0;
  int FrameHeight = 0;
  std::vector<std::uint32_t> Frame;  // the last presented frame, XRGB8888 rows
  bool FrameChangesKnown = false;    // the last present said where it changed: in FrameChanges
  gdi::TRegion FrameChanges;
  std::uint32_t FramePixel(int x, int y) const { return Frame.at(static_cast<std::size_t>(y) * FrameWidth + x); }
  std::map<std::string, int, std::less<>> Calls;  // how often each call was made

 private:
  struct TScript {
    HRESULT Code = 0;
    int Skip = 0;
    int Count = 0;  // < 0: for ever
  };
  std::map<std::string, TScript, std::less<>> fScripts;
  ddraw::TDisplayMode fCurrent;
  unsigned fLosses = 0;
  std::string fLoseAt;
};

// Installs a fake display for the life of the object.
using TFakeDisplayGuard = kernel::TInstalled<TFakeDisplay, &ddraw::SetDisplay>;

}  // namespace fake

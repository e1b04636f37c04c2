/*
 * Implements the test display. SetMode records every request and accepts only modes listed in
 * OfferedModes. Present copies each frame out of a pitched buffer into Frame and keeps the changed
 * region if one is given. Fault counts each named call, fires a pending surface loss, then answers
 * from that call's script.
 */
#include "platform/fake/FakeDisplay.h"

#include <algorithm>
#include <cstring>

#include "platform/ddraw/DDraw.h"

namespace fake {

// Offers nine modes: 640x480, 800x600 and 1024x768 at each of 8, 16 and 32 bits. fCurrent can
// start from DesktopMode because DesktopMode is declared, and so initialized, earlier.
TFakeDisplay::TFakeDisplay() : RefuseWith(DDERR_INVALIDMODE), fCurrent(DesktopMode) {
  for (int bits : {8, 16, 32}) {
    for (auto [w, h] : {std::pair{640, 480}, {800, 600}, {1024, 768}}) OfferedModes.push_back({w, h, bits});
  }
}

void TFakeDisplay::SetDesktop(const ddraw::TDisplayMode& mode) {
  DesktopMode = mode;
  fCurrent = mode;
}

HRESULT TFakeDisplay::SetMode(const ddraw::TDisplayMode& mode, bool) {
  ModeRequests.push_back(mode);
  // A refused mode leaves the current mode as it was, though the request is still recorded.
  if (std::find(OfferedModes.begin(), OfferedModes.end(), mode) == OfferedModes.end()) return RefuseWith;
  fCurrent = mode;
  return DD_OK;
}

void TFakeDisplay::RestoreMode() { fCurrent = DesktopMode; }

void TFakeDisplay::Present(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                           const gdi::TRegion* changed) {
  ++PresentCount;
  FrameChangesKnown = changed != nullptr;
  FrameChanges = changed != nullptr ? *changed : gdi::TRegion{};
  FrameWidth = width;
  FrameHeight = height;
  // Frame is tightly packed even when the pitch is wider. For a width of 640 and a pitch of 2592,
  // each row copies 2560 bytes and skips 32.
  Frame.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitchBytes;
    std::memcpy(Frame.data() + static_cast<std::size_t>(y) * width, row, static_cast<std::size_t>(width) * 4);
  }
}

RECT TFakeDisplay::WindowRect(HWND) const { return Window; }

HRESULT TFakeDisplay::Fault(std::string_view call) {
  // Found without a new string: the fake sits under every blit of the benchmarks.
  auto counted = Calls.find(call);
  if (counted == Calls.end()) counted = Calls.emplace(std::string(call), 0).first;
  ++counted->second;
  // The loss comes before the script is consulted, so the same call can both lose surfaces and
  // fail. Clearing fLoseAt makes the loss fire once.
  if (!fLoseAt.empty() && call == fLoseAt) {
    fLoseAt.clear();
    LoseSurfaces();
  }
  auto it = fScripts.find(call);
  if (it == fScripts.end()) return DD_OK;
  TScript& s = it->second;
  // With Skip 2 and Count 1, the first two calls answer DD_OK, the third answers Code, and later
  // calls answer DD_OK again. The spent script stays in the map.
  if (s.Skip > 0) {
    --s.Skip;
    return DD_OK;
  }
  if (s.Count == 0) return DD_OK;
  if (s.Count > 0) --s.Count;
  return s.Code;
}

void TFakeDisplay::FailCall(const std::string& call, HRESULT code, int count, int skip) {
  // The aggregate's order is Code, Skip, Count, so `skip` comes before `count` here.
  fScripts[call] = TScript{code, skip, count};
}

// A Count of -1 is never decremented, so the call fails until the script is cleared or replaced.
void TFakeDisplay::FailAlways(const std::string& call, HRESULT code) { fScripts[call] = TScript{code, 0, -1}; }

void TFakeDisplay::ClearFaults() { fScripts.clear(); }

}  // namespace fake

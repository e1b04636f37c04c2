// The waveOut services and PlaySoundA over the installed wave device: one
// mixer per open handle that plays one sound at a time.
#include "platform/winmm/MMSystem.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/kernel/Files.h"
#include "platform/kernel/Module.h"
#include "platform/winmm/Mixer.h"
#include "platform/winmm/WaveDevice.h"
#include "platform/winmm/WaveFile.h"

namespace winmm {
namespace {

// Both the left and right words at 0xFFFF.
constexpr DWORD kFullVolume = 0xFFFFFFFFu;
constexpr DWORD kUnity = 0x00010000u;  // 1.0 in 16.16 fixed point

// One open handle: the device index it mapped to, the format it opened with and its mixer. Pitch
// is only stored and reported back; the mixer never sees it.
struct TWaveOut {
  UINT DeviceId = 0;
  WAVEFORMATEX Format{};
  DWORD Pitch = kUnity;
  TMixer Mixer;
  std::unique_ptr<IAudioOutput> Output;  // destroyed first: it stops pulling from Mixer
};

IWaveDevice* gDevice = nullptr;
// Keys are the numbers handed out as HWAVEOUT; they only grow from gNextHandle, so the map's last
// entry is the newest handle.
std::map<std::uintptr_t, std::unique_ptr<TWaveOut>> gHandles;
std::uintptr_t gNextHandle = 0x2000;
std::map<UINT, DWORD> gDeviceVolume;  // volume belongs to the device, as on Windows

// Runs `change` on the mixer while the device cannot pull from it.
template <class F>
void Locked(TWaveOut& out, F&& change) {
  out.Output->Lock();
  change(out.Mixer);
  out.Output->Unlock();
}

TWaveOut* Find(HWAVEOUT handle) {
  auto it = gHandles.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == gHandles.end() ? nullptr : it->second.get();
}

// Relies on the growing keys: the last key is the most recently opened handle.
TWaveOut* Newest() { return gHandles.empty() ? nullptr : gHandles.rbegin()->second.get(); }

UINT DeviceCount() { return gDevice == nullptr ? 0 : gDevice->DeviceCount(); }

// The device a caller's identifier stands for, or false when there is none.
bool MapDevice(UINT deviceId, UINT& mapped) {
  UINT count = DeviceCount();
  if (count == 0) return false;
  // WAVE_MAPPER picks the first device; any other identifier must be below the count.
  mapped = deviceId == WAVE_MAPPER ? 0 : deviceId;
  return mapped < count;
}

// With no device installed nothing is refused; MapDevice and Find then fail instead.
MMRESULT Refused(const char* call) { return gDevice == nullptr ? MMSYSERR_NOERROR : gDevice->Refuse(call); }

bool ValidPcm(const WAVEFORMATEX& f) {
  if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f.nChannels == 0 || f.nSamplesPerSec == 0) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16 && f.wBitsPerSample != 32) return false;
  if (f.nBlockAlign != f.nChannels * (f.wBitsPerSample / 8)) return false;
  // For example 16-bit stereo at 44100 Hz needs a block of 4 and 176400 bytes a second.
  return static_cast<std::uint64_t>(f.nAvgBytesPerSec) == static_cast<std::uint64_t>(f.nBlockAlign) * f.nSamplesPerSec;
}

DWORD DeviceVolume(UINT deviceId) {
  auto it = gDeviceVolume.find(deviceId);
  return it == gDeviceVolume.end() ? kFullVolume : it->second;
}

void CloseAll() {
  while (!gHandles.empty()) {
    // Each handle is taken out of the map before its output and mixer are destroyed.
    auto node = gHandles.extract(gHandles.begin());
    node.mapped().reset();
  }
}

// Common start of the handle calls: the device's own refusal, then the handle.
MMRESULT Enter(const char* call, HWAVEOUT handle, TWaveOut*& out) {
  // The refusal comes first, so a refused call reports the device's code even for an unknown
  // handle.
  if (MMRESULT refused = Refused(call); refused != MMSYSERR_NOERROR) return refused;
  out = Find(handle);
  return out == nullptr ? MMSYSERR_INVALHANDLE : MMSYSERR_NOERROR;
}

MMRESULT GetControl(const char* call, TWaveControl control, HWAVEOUT handle, DWORD* value,
                    DWORD (*read)(const TWaveOut&)) {
  TWaveOut* out = nullptr;
  if (MMRESULT r = Enter(call, handle, out); r != MMSYSERR_NOERROR) return r;
  if (value == nullptr) return MMSYSERR_INVALPARAM;
  // gDevice is non-null here: a handle exists only while its device is installed, since
  // SetWaveDevice closes every handle when the device changes.
  if (!gDevice->HasControl(control)) return MMSYSERR_NOTSUPPORTED;
  *value = read(*out);
  return MMSYSERR_NOERROR;
}

MMRESULT SetControl(const char* call, TWaveControl control, HWAVEOUT handle, DWORD value,
                    MMRESULT (*write)(TWaveOut&, DWORD)) {
  TWaveOut* out = nullptr;
  if (MMRESULT r = Enter(call, handle, out); r != MMSYSERR_NOERROR) return r;
  if (!gDevice->HasControl(control)) return MMSYSERR_NOTSUPPORTED;
  return write(*out, value);
}

void StopAll() {
  for (auto& [id, out] : gHandles) {
    std::shared_ptr<const TSound> old;
    // The dropped sound lives in `old` until the end of the iteration, so it is freed after the
    // lock is released.
    Locked(*out, [&](TMixer& m) { old = m.Stop(); });
  }
}

// The file a PlaySoundA name stands for; empty when there is none.
std::string SoundPath(const char* sound, HMODULE module, DWORD flags) {
  // SND_FILENAME wins; then a module means a resource file; SND_RESOURCE is two bits, and both
  // must be set to count.
  if ((flags & SND_FILENAME) == SND_FILENAME) return kernel::ResolvePath(sound);
  if (module != nullptr) return kernel::FindResourceFile(module, sound, ".wav");
  if ((flags & SND_RESOURCE) == SND_RESOURCE) return {};  // the program itself holds no resources
  return kernel::ResolvePath(sound);
}

}  // namespace

IWaveDevice* SetWaveDevice(IWaveDevice* device) {
  IWaveDevice* previous = gDevice;
  // Installing the same device again keeps its handles and volumes.
  if (device != previous) {
    CloseAll();
    gDeviceVolume.clear();
  }
  gDevice = device;
  return previous;
}

IWaveDevice* GetWaveDevice() { return gDevice; }

}  // namespace winmm

using namespace winmm;

UINT waveOutGetNumDevs() { return winmm::DeviceCount(); }

MMRESULT waveOutOpen(HWAVEOUT* handle, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR /*instance*/, DWORD flags) {
  const bool query = (flags & WAVE_FORMAT_QUERY) != 0;
  if (MMRESULT refused = Refused(query ? "waveOutQuery" : "waveOutOpen"); refused != MMSYSERR_NOERROR) {
    return refused;
  }
  UINT device = 0;
  if (!MapDevice(deviceId, device)) return MMSYSERR_BADDEVICEID;
  // Completion callbacks are refused, so callers must wait with PlaySoundA's synchronous mode or
  // poll.
  if (format == nullptr || callback != 0) return MMSYSERR_INVALPARAM;  // no completion callbacks here
  if (!ValidPcm(*format)) return WAVERR_BADFORMAT;
  // A query answers with the device's verdict and creates no handle.
  if (query) return gDevice->CanOpen(device, *format);
  if (handle == nullptr) return MMSYSERR_INVALPARAM;
  *handle = nullptr;

  auto out = std::make_unique<TWaveOut>();
  out->DeviceId = device;
  out->Format = *format;
  out->Mixer.Reset(*format, DeviceVolume(device));
  // The pull callback keeps a raw pointer to the mixer; it stays valid because TWaveOut lives on
  // the heap and its output is destroyed before the mixer.
  TMixer* mixer = &out->Mixer;
  MMRESULT opened = gDevice->Open(
      device, *format, [mixer](std::uint8_t* data, std::size_t bytes) { mixer->Pull(data, bytes); }, out->Output);
  if (opened != MMSYSERR_NOERROR) return opened;
  // The device reported success but gave no output, so the handle is not created.
  if (out->Output == nullptr) return MMSYSERR_NODRIVER;
  std::uintptr_t id = gNextHandle++;
  gHandles.emplace(id, std::move(out));
  *handle = reinterpret_cast<HWAVEOUT>(id);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetID(HWAVEOUT handle, UINT* deviceId) {
  TWaveOut* out = nullptr;
  if (MMRESULT r = Enter("waveOutGetID", handle, out); r != MMSYSERR_NOERROR) return r;
  if (deviceId == nullptr) return MMSYSERR_INVALPARAM;
  *deviceId = out->DeviceId;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetDevCapsA(UINT deviceId, WAVEOUTCAPSA* caps, UINT size) {
  if (MMRESULT refused = Refused("waveOutGetDevCapsA"); refused != MMSYSERR_NOERROR) return refused;
  UINT device = 0;
  if (!MapDevice(deviceId, device)) return MMSYSERR_BADDEVICEID;
  if (caps == nullptr) return MMSYSERR_INVALPARAM;

  WAVEOUTCAPSA filled{};
  filled.wMid = 0xFFFF;
  filled.vDriverVersion = 0x0100;
  std::string name = gDevice->DeviceName(device);
  // Copying at most 31 bytes leaves the zeroed last byte as the terminator.
  std::strncpy(filled.szPname, name.c_str(), MAXPNAMELEN - 1);
  // The standard format bits: 11025/22050/44100 Hz x mono/stereo x 8/16 bits.
  DWORD bit = 1;
  // Bits go rate first, then width, then channels: bit 0 is 11025 Hz 8-bit mono, bit 1 the same in
  // stereo, bit 2 16-bit mono, and bit 11 is 44100 Hz 16-bit stereo.
  for (DWORD rate : {11025u, 22050u, 44100u}) {
    for (WORD bits : {WORD{8}, WORD{16}}) {
      for (WORD channels : {WORD{1}, WORD{2}}) {
        WAVEFORMATEX f{WAVE_FORMAT_PCM, channels, rate, 0, static_cast<WORD>(channels * bits / 8), bits, 0};
        f.nAvgBytesPerSec = f.nBlockAlign * rate;
        if (gDevice->CanOpen(device, f) == MMSYSERR_NOERROR) filled.dwFormats |= bit;
        bit <<= 1;
      }
    }
  }
  // Two channels are reported whatever the device.
  filled.wChannels = 2;
  if (gDevice->HasControl(TWaveControl::Volume)) filled.dwSupport |= WAVECAPS_VOLUME | WAVECAPS_LRVOLUME;
  if (gDevice->HasControl(TWaveControl::Pitch)) filled.dwSupport |= WAVECAPS_PITCH;
  if (gDevice->HasControl(TWaveControl::PlaybackRate)) filled.dwSupport |= WAVECAPS_PLAYBACKRATE;
  // A caller's smaller structure gets only the leading `size` bytes.
  std::memcpy(caps, &filled, std::min<std::size_t>(size, sizeof(filled)));
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetVolume(HWAVEOUT handle, DWORD* volume) {
  return GetControl("waveOutGetVolume", TWaveControl::Volume, handle, volume,
                    [](const TWaveOut& out) { return DeviceVolume(out.DeviceId); });
}

MMRESULT waveOutSetVolume(HWAVEOUT handle, DWORD volume) {
  return SetControl("waveOutSetVolume", TWaveControl::Volume, handle, volume, [](TWaveOut& target, DWORD value) {
    // The value is stored for the device and pushed to every open handle on that device, and to
    // handles opened later through Reset.
    gDeviceVolume[target.DeviceId] = value;
    for (auto& [id, out] : gHandles) {
      if (out->DeviceId == target.DeviceId) Locked(*out, [value](TMixer& m) { m.SetVolume(value); });
    }
    return MMSYSERR_NOERROR;
  });
}

MMRESULT waveOutGetPitch(HWAVEOUT handle, DWORD* pitch) {
  return GetControl("waveOutGetPitch", TWaveControl::Pitch, handle, pitch,
                    [](const TWaveOut& out) { return out.Pitch; });
}

MMRESULT waveOutSetPitch(HWAVEOUT handle, DWORD pitch) {
  return SetControl("waveOutSetPitch", TWaveControl::Pitch, handle, pitch, [](TWaveOut& out, DWORD value) {
    out.Pitch = value;
    return MMSYSERR_NOERROR;
  });
}

MMRESULT waveOutGetPlaybackRate(HWAVEOUT handle, DWORD* rate) {
  return GetControl("waveOutGetPlaybackRate", TWaveControl::PlaybackRate, handle, rate,
                    [](const TWaveOut& out) { return out.Mixer.Rate(); });
}

MMRESULT waveOutSetPlaybackRate(HWAVEOUT handle, DWORD rate) {
  return SetControl("waveOutSetPlaybackRate", TWaveControl::PlaybackRate, handle, rate, [](TWaveOut& out, DWORD value) {
    if (value == 0) return MMSYSERR_INVALPARAM;  // would never advance
    Locked(out, [value](TMixer& m) { m.SetRate(value); });
    return MMSYSERR_NOERROR;
  });
}

MMRESULT waveOutPause(HWAVEOUT handle) {
  TWaveOut* out = nullptr;
  if (MMRESULT r = Enter("waveOutPause", handle, out); r != MMSYSERR_NOERROR) return r;
  // Pausing keeps the position; waveOutRestart continues from it.
  Locked(*out, [](TMixer& m) { m.SetPaused(true); });
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT handle) {
  TWaveOut* out = nullptr;
  if (MMRESULT r = Enter("waveOutRestart", handle, out); r != MMSYSERR_NOERROR) return r;
  Locked(*out, [](TMixer& m) { m.SetPaused(false); });
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT handle) {
  TWaveOut* out = nullptr;
  if (MMRESULT r = Enter("waveOutReset", handle, out); r != MMSYSERR_NOERROR) return r;
  std::shared_ptr<const TSound> old;
  // Stop rewinds and clears the sound; `old` frees it after the lock is released.
  Locked(*out, [&](TMixer& m) { old = m.Stop(); });
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle) {
  TWaveOut* out = nullptr;
  if (MMRESULT r = Enter("waveOutClose", handle, out); r != MMSYSERR_NOERROR) return r;
  auto node = gHandles.extract(reinterpret_cast<std::uintptr_t>(handle));
  // Resetting the node destroys the handle's output first, which stops pulling, and then its
  // mixer.
  node.mapped().reset();
  return MMSYSERR_NOERROR;
}

BOOL PlaySoundA(const char* sound, HMODULE module, DWORD flags) {
  if (Refused("PlaySoundA") != MMSYSERR_NOERROR) return FALSE;
  // A null name or SND_PURGE stops the sound on every handle and succeeds even with none open.
  if (sound == nullptr || (flags & SND_PURGE) != 0) {
    StopAll();
    return TRUE;
  }
  // Sounds play through the newest open wave-out handle.
  TWaveOut* out = Newest();
  // Nothing plays without an open handle, and an empty name is refused.
  if (out == nullptr || *sound == '\0') return FALSE;
  std::string path = SoundPath(sound, module, flags);
  if (path.empty()) return FALSE;
  auto loaded = std::make_shared<TSound>();
  std::string why;
  // The file is decoded straight into the handle's format, so the mixer copies bytes without
  // converting.
  if (!LoadWaveFile(path, out->Format, loaded->Samples, why)) return FALSE;

  std::shared_ptr<const TSound> old;
  Locked(*out, [&](TMixer& m) { old = m.Start(loaded); });
  // The replaced sound is freed here, outside the lock.
  old.reset();
  // A synchronous call waits until the mixer is no longer busy; a paused or finished sound ends
  // the wait, and a device without its own clock returns at once.
  if ((flags & SND_ASYNC) == 0) {
    out->Output->WaitWhile([out] {
      bool busy = false;
      Locked(*out, [&](TMixer& m) { busy = m.Busy(); });
      return busy;
    });
  }
  return TRUE;
}

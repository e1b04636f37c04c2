#include "platform/winmm/MMSystem.h"
#include "platform/winmm/WaveDevice.h"

namespace winmm {
namespace {
IWaveDevice* gDevice = nullptr;
}
IWaveDevice* SetWaveDevice(IWaveDevice* device) {
  IWaveDevice* previous = gDevice;
  gDevice = device;
  return previous;
}
IWaveDevice* GetWaveDevice() { return gDevice; }
}  // namespace winmm

UINT waveOutGetNumDevs() { return 0; }
MMRESULT waveOutOpen(HWAVEOUT*, UINT, const WAVEFORMATEX*, DWORD_PTR, DWORD_PTR, DWORD) { return MMSYSERR_NODRIVER; }
MMRESULT waveOutGetID(HWAVEOUT, UINT*) { return MMSYSERR_INVALHANDLE; }
MMRESULT waveOutGetDevCapsA(UINT, WAVEOUTCAPSA*, UINT) { return MMSYSERR_BADDEVICEID; }
MMRESULT waveOutGetVolume(HWAVEOUT, DWORD*) { return MMSYSERR_INVALHANDLE; }
MMRESULT waveOutSetVolume(HWAVEOUT, DWORD) { return MMSYSERR_INVALHANDLE; }
MMRESULT waveOutGetPitch(HWAVEOUT, DWORD*) { return MMSYSERR_INVALHANDLE; }
MMRESULT waveOutSetPitch(HWAVEOUT, DWORD) { return MMSYSERR_INVALHANDLE; }
MMRESULT waveOutGetPlaybackRate(HWAVEOUT, DWORD*) { return MMSYSERR_INVALHANDLE; }
MMRESULT waveOutSetPlaybackRate(HWAVEOUT, DWORD) { return MMSYSERR_INVALHANDLE; }
MMRESULT waveOutPause(HWAVEOUT) { return MMSYSERR_INVALHANDLE; }
MMRESULT waveOutRestart(HWAVEOUT) { return MMSYSERR_INVALHANDLE; }
MMRESULT waveOutReset(HWAVEOUT) { return MMSYSERR_INVALHANDLE; }
MMRESULT waveOutClose(HWAVEOUT) { return MMSYSERR_INVALHANDLE; }
BOOL PlaySoundA(const char*, HMODULE, DWORD) { return FALSE; }

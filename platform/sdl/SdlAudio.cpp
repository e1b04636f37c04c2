#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <cstring>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sdl {
namespace {

#ifdef __EMSCRIPTEN__
// The browser's script processor takes a power of two from 256 frames, at its own
// rate (44.1 or 48 kHz), and calls the mixer on the page's thread: about 21 ms a buffer.
Uint16 BufferFrames(DWORD) { return 1024; }

// The browser renders silence as busily as sound: after two seconds of it the
// page's sound context sleeps, and it wakes when the mixer is next touched (a
// sound starting). Only a context this code put to sleep is woken here: the
// first start waits for the player's click or key, as browsers require.
// The JavaScript below is not C++ for the formatter.
// clang-format off
EM_JS(void, SleepWebSound, (), {
  var context = Module.SDL2 && Module.SDL2.audioContext;
  if (!context || context.state !== 'running') return;
  Module.viplaSoundAsleep = true;
  context.suspend();
});
EM_JS(void, WakeWebSound, (), {
  var context = Module.SDL2 && Module.SDL2.audioContext;
  if (!context || !Module.viplaSoundAsleep) return;
  Module.viplaSoundAsleep = false;
  context.resume();
});
// clang-format on
constexpr double kSilenceBeforeSleep = 2.0;  // seconds
#else
// About 12 ms of output a buffer: a sound starts within one buffer of Play.
Uint16 BufferFrames(DWORD rate) {
  Uint16 frames = 64;
  while (frames < 4096 && frames < rate / 90) frames = static_cast<Uint16>(frames * 2);
  return frames;
}
#endif
constexpr DWORD kMinRate = 1000;
constexpr DWORD kMaxRate = 384000;

bool SdlFormat(const WAVEFORMATEX& f, SDL_AudioFormat& format) {
  switch (f.wBitsPerSample) {
    case 8: format = AUDIO_U8; return true;
    case 16: format = AUDIO_S16SYS; return true;
    case 32: format = AUDIO_S32SYS; return true;
    default: return false;
  }
}

class TSdlOutput : public winmm::IAudioOutput {
 public:
  explicit TSdlOutput(winmm::TPullCallback pull) : fPull(std::move(pull)) {}
  ~TSdlOutput() override {
    if (fDevice != 0) SDL_CloseAudioDevice(fDevice);
  }
  TSdlOutput(const TSdlOutput&) = delete;
  TSdlOutput& operator=(const TSdlOutput&) = delete;

  bool Open(const char* name, const SDL_AudioSpec& wanted) {
    SDL_AudioSpec want = wanted;
    want.callback = &TSdlOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    fDevice = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    fSilence = have.silence;
    if (fDevice == 0) return false;
#ifdef __EMSCRIPTEN__
    fBytesPerSecond = static_cast<std::size_t>(have.freq) * have.channels * SDL_AUDIO_BITSIZE(have.format) / 8;
#endif
    SDL_PauseAudioDevice(fDevice, 0);
    return true;
  }

  void Lock() override { SDL_LockAudioDevice(fDevice); }
  void Unlock() override {
    SDL_UnlockAudioDevice(fDevice);
#ifdef __EMSCRIPTEN__
    fSilentBytes = 0;
    WakeWebSound();
#endif
  }
  void WaitWhile(const std::function<bool()>& busy) override {
    // A device that stops (unplugged, driver gone) ends the wait as well.
    while (busy() && SDL_GetAudioDeviceStatus(fDevice) == SDL_AUDIO_PLAYING) SDL_Delay(5);
  }

 private:
  // On SDL's audio thread; nothing may escape it.
  static void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<TSdlOutput*>(userdata);
    try {
      self->fPull(stream, static_cast<std::size_t>(len));
    } catch (...) {
      std::memset(stream, self->fSilence, static_cast<std::size_t>(len));
    }
#ifdef __EMSCRIPTEN__
    self->NoteOutput(stream, static_cast<std::size_t>(len));
#endif
  }

#ifdef __EMSCRIPTEN__
  void NoteOutput(const Uint8* stream, std::size_t len) {
    bool silent = true;
    for (std::size_t i = 0; i < len && silent; ++i) silent = stream[i] == fSilence;
    fSilentBytes = silent ? fSilentBytes + len : 0;
    if (fSilentBytes > kSilenceBeforeSleep * static_cast<double>(fBytesPerSecond)) {
      fSilentBytes = 0;
      SleepWebSound();
    }
  }
  std::size_t fSilentBytes = 0;
  std::size_t fBytesPerSecond = 0;
#endif

  winmm::TPullCallback fPull;
  SDL_AudioDeviceID fDevice = 0;
  Uint8 fSilence = 0;
};

}  // namespace

TSdlWaveDevice::TSdlWaveDevice() = default;

void TSdlWaveDevice::StartInBackground() {
#ifdef __EMSCRIPTEN__
  Start();  // no threads in the page
#else
  if (fStarter.joinable()) return;
  try {
    fStarter = std::thread([this] {
      Start();
      SDL_TLSCleanup();  // SDL's per-thread data (its error text) is freed only for threads it made
    });
  } catch (const std::system_error&) {
    // No thread to be had: the first use starts it.
  }
#endif
}

bool TSdlWaveDevice::Start() {
  std::call_once(fStart, [this] { fStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; });
  return fStarted;
}

TSdlWaveDevice::~TSdlWaveDevice() {
  if (fStarter.joinable()) fStarter.join();
  if (fStarted && fQuitOnDestroy) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

UINT TSdlWaveDevice::DeviceCount() {
  if (!Start()) return 0;
  int count = SDL_GetNumAudioDevices(0);
  return count > 0 ? static_cast<UINT>(count) : 0;
}

std::string TSdlWaveDevice::DeviceName(UINT deviceId) {
  const char* name = Start() ? SDL_GetAudioDeviceName(static_cast<int>(deviceId), 0) : nullptr;
  return name != nullptr ? name : "";
}

MMRESULT TSdlWaveDevice::CanOpen(UINT /*deviceId*/, const WAVEFORMATEX& format) {
  // SDL converts any sane format to what the hardware takes, so the answer
  // comes from the format alone; opening to ask would cost a device close each time.
  SDL_AudioFormat sdlFormat = 0;
  if (!SdlFormat(format, sdlFormat)) return WAVERR_BADFORMAT;
  if (format.nChannels == 0 || format.nChannels > 8) return WAVERR_BADFORMAT;
  if (format.nSamplesPerSec < kMinRate || format.nSamplesPerSec > kMaxRate) return WAVERR_BADFORMAT;
  return MMSYSERR_NOERROR;
}

MMRESULT TSdlWaveDevice::Open(UINT deviceId, const WAVEFORMATEX& format, winmm::TPullCallback pull,
                              std::unique_ptr<winmm::IAudioOutput>& output) {
  if (!Start()) return MMSYSERR_NODRIVER;
  if (CanOpen(deviceId, format) != MMSYSERR_NOERROR) return WAVERR_BADFORMAT;
  SDL_AudioSpec want{};
  SdlFormat(format, want.format);
  want.freq = static_cast<int>(format.nSamplesPerSec);
  want.channels = static_cast<Uint8>(format.nChannels);
  want.samples = BufferFrames(format.nSamplesPerSec);
  // Device 0 is the system's default output.
  const char* name = deviceId == 0 ? nullptr : SDL_GetAudioDeviceName(static_cast<int>(deviceId), 0);
  auto opened = std::make_unique<TSdlOutput>(std::move(pull));
  if (!opened->Open(name, want)) return WAVERR_BADFORMAT;
  output = std::move(opened);
  return MMSYSERR_NOERROR;
}

std::unique_ptr<TAudioGuard> InstallAudio() { return std::make_unique<TAudioGuard>(); }

}  // namespace sdl

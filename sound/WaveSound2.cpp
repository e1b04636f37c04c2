/*
 * Wraps the wave-out device. Init picks a PCM format, either the one requested or the best rung of
 * a fixed ladder, and opens the device through WAVE_MAPPER. It then records the device ID, its
 * capabilities and the starting volume, and may load a resource library for Play. Volume, pitch
 * and rate share one get helper and one set helper. Every result code goes through MMR_Test, which
 * returns 0 or 1 or raises WSError worded by DebugLevel. Nearly every operation leaves its outcome
 * in fLastMessage, which Exec_Comm returns as the reply to a text command.
 */
#include "sound/WaveSound2.h"

#include "platform/kernel/Module.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SysUtils.h"
#include "sound/WSError.h"

namespace {

// Gives eight upper-case hex digits, zero padded: 0xFFFF becomes "0000FFFF".
std::string Hex8(DWORD value) { return Format("%08X", static_cast<unsigned>(value)); }

}  // namespace

HMODULE LoadDLL(const std::string& name) {
  if (name.empty()) return nullptr;
  HMODULE handle = LoadLibraryA(name.c_str());
  // Handle values below 32 are the error codes of a failed load.
  if (reinterpret_cast<std::uintptr_t>(handle) < 32) throw Exception("Can't Load DLL: " + name);
  return handle;
}

TWaveSound2::TWaveSound2(TComponent* AOwner) : TComponent(AOwner) {}

// If Init never ran, GetVolume returns 0 and the initial volume is also 0, so nothing is set.
TWaveSound2::~TWaveSound2() {
  // Put back the volume found at Init; a failure here must not escape a destructor.
  try {
    if (GetVolume() != fInitialVolume) SetVolume(fInitialVolume);
  } catch (const Exception&) {
  }
  CloseDevice();
}

// The reset comes before the close so that queued output is stopped first. Each handle is nulled
// afterwards, so a second call does nothing.
void TWaveSound2::CloseDevice() {
  if (fWaveOut != nullptr) {
    (void)waveOutReset(fWaveOut);
    (void)waveOutClose(fWaveOut);
    fWaveOut = nullptr;
  }
  if (fDLLHandle != nullptr) {
    FreeLibrary(fDLLHandle);
    fDLLHandle = nullptr;
  }
}

bool TWaveSound2::IsCardPresent() const { return waveOutGetNumDevs() > 0; }

// Example: 2 channels, 44100 Hz and 16 bits give nBlockAlign 4 and nAvgBytesPerSec 176400.
WAVEFORMATEX TWaveSound2::SetWaveFormat(WORD channels, DWORD samplesPerSec, WORD bitsPerSample) const {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = samplesPerSec;
  format.wBitsPerSample = bitsPerSample;
  format.nBlockAlign = static_cast<WORD>((bitsPerSample / 8) * channels);
  format.nAvgBytesPerSec = format.nBlockAlign * samplesPerSec;
  format.cbSize = 0;
  return format;
}

bool TWaveSound2::IsFormatSupported(WAVEFORMATEX format) {
  // WAVE_FORMAT_QUERY only asks whether the format would open and creates no handle, so the output
  // pointer is null.
  MMRESULT result = waveOutOpen(nullptr, WAVE_MAPPER, &format, 0, 0, WAVE_FORMAT_QUERY);
  if (result == MMSYSERR_NOERROR) return true;
  if (result == WAVERR_BADFORMAT) return false;
  // A query the device cannot answer counts as a decline.
  (void)MMR_Test(result, "IsFormatSupported: ");
  return false;
}

WAVEFORMATEX TWaveSound2::GetPlaybackQuality() {
  struct TRung {
    WORD Channels;
    DWORD Rate;
    WORD Bits;
  };
  // The rungs are tried in this order, and the first refusal ends the climb. A device that
  // declines 2/22050/16 keeps 2/11025/16 even if it would accept 2/44100/16.
  static constexpr TRung kLadder[] = {{1, 11025, 8}, {1, 11025, 16}, {2, 11025, 16}, {2, 22050, 16}, {2, 44100, 16}};
  // The lowest rung is the floor: it is asked, but its answer does not matter.
  WAVEFORMATEX best = SetWaveFormat(kLadder[0].Channels, kLadder[0].Rate, kLadder[0].Bits);
  (void)IsFormatSupported(best);
  for (std::size_t i = 1; i < std::size(kLadder); ++i) {
    WAVEFORMATEX rung = SetWaveFormat(kLadder[i].Channels, kLadder[i].Rate, kLadder[i].Bits);
    if (!IsFormatSupported(rung)) break;
    best = rung;
  }
  return best;
}

void TWaveSound2::Init(WORD channels, DWORD samplesPerSec, WORD bitsPerSample) {
  if (!IsCardPresent()) {
    fLastMessage = "Sound card not detected";
    return;
  }
  // Only three zeros together select the ladder. Any other request is built and queried as given.
  if (channels == 0 && samplesPerSec == 0 && bitsPerSample == 0) {
    fWaveFormat = GetPlaybackQuality();
  } else {
    fWaveFormat = SetWaveFormat(channels, samplesPerSec, bitsPerSample);
    if (!IsFormatSupported(fWaveFormat)) {
      ShowMessage("Specified format unsupported..\nUsing next best format");
      fWaveFormat = GetPlaybackQuality();
    }
  }
  // A second Init gives back what the first one opened and loaded.
  CloseDevice();
  // Each step throws WSError for any error except an unsupported function. The device is already
  // closed at that point, and fInitialized keeps its earlier value.
  MMR_Test(waveOutOpen(&fWaveOut, WAVE_MAPPER, &fWaveFormat, 0, 0, WAVE_ALLOWSYNC), "Init");
  MMR_Test(waveOutGetID(fWaveOut, &fDeviceID), "Init");
  MMR_Test(waveOutGetDevCapsA(fDeviceID, &fDevCaps, sizeof(fDevCaps)), "Init");
  if (!DLLName.empty()) fDLLHandle = LoadDLL(DLLName);
  fInitialized = true;
  fSoundOn = true;
  // fInitialized must already be true here. Otherwise GetControl would return 0, and the
  // destructor would later restore 0 as the volume.
  fInitialVolume = GetVolume();
  fLastMessage = "Sound initialized";
  if (OnSetupSound) OnSetupSound(this);
}

std::string TWaveSound2::GetWaveFormat() const {
  return "Sound sampling rate: " + std::to_string(fWaveFormat.nSamplesPerSec) + "Hz " +
         std::to_string(fWaveFormat.wBitsPerSample) + "bit";
}

// Shared by the three getters. An unsupported function makes it return 0, leaving whatever message
// MMR_Test wrote (none under dlNone). Other failures throw.
DWORD TWaveSound2::GetControl(TGetCall call, std::string_view where, std::string_view prefix) {
  if (!fInitialized) {
    fLastMessage = "Sound not initialized";
    return 0;
  }
  DWORD value = 0;
  if (MMR_Test(call(fWaveOut, &value), where) != 0) return 0;
  fLastMessage = std::string(prefix) + Hex8(value);
  return value;
}

void TWaveSound2::SetControl(TSetCall call, DWORD value, std::string_view where, std::string_view prefix) {
  if (!fInitialized) {
    fLastMessage = "Sound not initialized";
    return;
  }
  if (MMR_Test(call(fWaveOut, value), where) != 0) return;
  fLastMessage = std::string(prefix) + Hex8(value);
}

DWORD TWaveSound2::GetVolume() { return GetControl(waveOutGetVolume, "GetVolume", "Volume = 0x"); }
DWORD TWaveSound2::GetPitch() { return GetControl(waveOutGetPitch, "GetPitch", "Pitch = 0x"); }
DWORD TWaveSound2::GetPlaybackRate() {
  return GetControl(waveOutGetPlaybackRate, "GetPlaybackRate", "PlaybackRate = 0x");
}
void TWaveSound2::SetVolume(DWORD value) { SetControl(waveOutSetVolume, value, "SetVolume", "Volume set to: 0x"); }
void TWaveSound2::SetPitch(DWORD value) { SetControl(waveOutSetPitch, value, "SetPitch", "Pitch set to: 0x"); }
void TWaveSound2::SetPlaybackRate(DWORD value) {
  SetControl(waveOutSetPlaybackRate, value, "SetPlaybackRate", "PlaybackRate set to: 0x");
}

void TWaveSound2::Play(const std::string& name, bool fromModule, DWORD flags) {
  if (!fInitialized) {
    fLastMessage = "Sound not initialized";
    return;
  }
  if (!fSoundOn) {
    fLastMessage = "Sound turned off";
    return;
  }
  // An empty name with no flags resumes the paused device instead of playing.
  if (name.empty() && flags == 0) {
    Resume();
    return;
  }
  // With fromModule set, the sound is taken from the library loaded at Init. Without a DLLName,
  // the module passed is null.
  HMODULE module = fromModule ? fDLLHandle : nullptr;
  if (PlaySoundA(name.c_str(), module, flags) != FALSE) {
    fLastMessage = name + " is being played";
  } else {
    fLastMessage = "~WARNING; Can't play " + name + ";";
    // When UseServer is off, Error throws here. OnPlaySound therefore fires only after a success
    // or after a failure under UseServer.
    if (!UseServer) Error("Play: ", "Can't play " + name);
  }
  if (OnPlaySound) OnPlaySound(this);
}

void TWaveSound2::Stop() {
  if (!fInitialized) {
    fLastMessage = "Sound not initialized";
    return;
  }
  if (!fSoundOn) {
    fLastMessage = "Sound turned off";
    return;
  }
  // A null name asks PlaySoundA to stop the sound it is playing.
  if (PlaySoundA(nullptr, nullptr, SND_PURGE) != FALSE) {
    fLastMessage = "Sound stopped";
    return;
  }
  fLastMessage = "~WARNING; Can't stop sound;";
  // Unlike Play, a failed stop only shows a message and never throws.
  if (!UseServer) ShowMessage("Can't stop sound");
}

void TWaveSound2::Pause() {
  (void)MMR_Test(waveOutPause(fWaveOut), "Pause");
  // The message is written whenever MMR_Test returns, including when it reports the function as
  // unsupported.
  fLastMessage = "Sound paused";
}

void TWaveSound2::Resume() {
  (void)MMR_Test(waveOutRestart(fWaveOut), "Resume");
  fLastMessage = "Sound playing";
}

// Handles the words that take no value, for both Exec_Comm overloads. Matching is case-sensitive.
// It returns true when the word was handled, leaving its outcome in fLastMessage.
bool TWaveSound2::RunCommand(const std::string& word) {
  if (word == "GET_VOLUME") {
    GetVolume();
  } else if (word == "GET_PITCH") {
    GetPitch();
  } else if (word == "GET_PLAYBACKRATE") {
    GetPlaybackRate();
  } else if (word == "INIT") {
    Init(0, 0, 0);
  } else if (word == "PAUSE") {
    Pause();
  } else if (word == "RESUME") {
    Resume();
  } else if (word == "STOP") {
    Stop();
  } else {
    return false;
  }
  return true;
}

std::string TWaveSound2::Exec_Comm(const std::string& word) {
  // The refusal text is returned without being stored in fLastMessage.
  if (!fInitialized) return "Sound not initialized";
  if (RunCommand(word)) return fLastMessage;
  if (word == "ON") {
    fSoundOn = true;
    fLastMessage = "Sound turned on";
  } else if (word == "OFF") {
    // Stop has to run before fSoundOn is cleared, because Stop refuses once sound is off.
    Stop();
    fSoundOn = false;
    fLastMessage = "Sound turned off";
  } else {
    // An empty word gives the reply " not accepted".
    fLastMessage = word + " not accepted";
    if (!UseServer) ShowMessage(fLastMessage);
  }
  return fLastMessage;
}

std::string TWaveSound2::Exec_Comm(const std::string& word, DWORD value) {
  if (!fInitialized) return "Sound not initialized";
  if (RunCommand(word)) return fLastMessage;
  if (word == "SET_PITCH") {
    SetPitch(value);
  } else if (word == "SET_PLAYBACKRATE") {
    SetPlaybackRate(value);
  } else if (word == "SET_VOLUME") {
    SetVolume(value);
  } else {
    // Valued words that are not known fall back to ON, OFF or the not-accepted reply, and the
    // value is dropped.
    return Exec_Comm(word);
  }
  return fLastMessage;
}

// Example: MMSYSERR_NOMEM at "Init" under dlMore throws "Init: GetWSError: Memory allocation
// error"; under dlNone it throws "GetWSError: Memory allocation error".
int TWaveSound2::MMR_Test(MMRESULT code, std::string_view where) {
  if (code == MMSYSERR_NOERROR) return 0;
  if (code == MMSYSERR_NOTSUPPORTED) {
    if (DebugLevel == dlNone) return 1;
    fLastMessage = std::string(where) + " - Function not Supported";
    if (!UseServer) ShowMessage(fLastMessage);
    return 1;
  }
  if (DebugLevel == dlNone) throw WSError(GetWSError(code));
  throw WSError(std::string(where) + ": " + GetWSError(code));
}

// Example, with where "Play: " and message "Can't play x": dlNone throws "Sound Error", dlLess
// throws "Can't play x", and dlMore throws "Play: Can't play x". A value outside the enum also
// takes the last form.
void TWaveSound2::Error(std::string_view where, std::string_view message) {
  switch (DebugLevel) {
    case dlNone: throw Exception("Sound Error");
    case dlLess: throw Exception(std::string(message));
    case dlMore: break;
  }
  throw Exception(std::string(where) + std::string(message));
}

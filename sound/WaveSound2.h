// TWaveSound2: the game's sound component over the wave-out services.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kernel/WinTypes.h"
#include "platform/vcl/Classes.h"
#include "platform/winmm/MMSystem.h"

enum TDebugLevel : std::uint8_t { dlNone = 0, dlLess = 1, dlMore = 2 };

// Opens the wave output device, controls volume, pitch and rate, plays wave
// files and runs one-word sound commands; every outcome lands in LastMessage().
class TWaveSound2 : public TComponent {
 public:
  explicit TWaveSound2(TComponent* AOwner);
  ~TWaveSound2() override;

  // Published properties and events.
  TDebugLevel DebugLevel = dlNone;
  bool UseServer = false;
  std::string DLLName;        // library of sound resources; empty for none
  TNotifyEvent OnPlaySound;   // after each attempt of Play to start a sound
  TNotifyEvent OnSetupSound;  // at the end of a successful Init

  // The outcome text of the last operation.
  const std::string& LastMessage() const { return fLastMessage; }
  bool Initialized() const { return fInitialized; }
  bool SoundOn() const { return fSoundOn; }
  const WAVEFORMATEX& WaveFormat() const { return fWaveFormat; }

  bool IsCardPresent() const;
  // Builds a PCM record; changes nothing in the component.
  WAVEFORMATEX SetWaveFormat(WORD channels, DWORD samplesPerSec, WORD bitsPerSample) const;
  bool IsFormatSupported(WAVEFORMATEX format);
  // The best rung of the format ladder the device accepts.
  WAVEFORMATEX GetPlaybackQuality();
  // Three zeros ask for the best format the device offers.
  void Init(WORD channels, DWORD samplesPerSec, WORD bitsPerSample);
  std::string GetWaveFormat() const;

  DWORD GetVolume();
  DWORD GetPitch();
  DWORD GetPlaybackRate();
  void SetVolume(DWORD value);
  void SetPitch(DWORD value);
  void SetPlaybackRate(DWORD value);

  // flags are PlaySoundA's, passed through unchanged.
  void Play(const std::string& name, bool fromModule, DWORD flags);
  void Stop();
  void Pause();
  void Resume();

  std::string Exec_Comm(const std::string& word);
  std::string Exec_Comm(const std::string& word, DWORD value);

  // 0 on success, 1 when the device lacks the function; raises WSError otherwise.
  int MMR_Test(MMRESULT code, std::string_view where);
  [[noreturn]] void Error(std::string_view where, std::string_view message);

 private:
  using TGetCall = MMRESULT (*)(HWAVEOUT, DWORD*);
  using TSetCall = MMRESULT (*)(HWAVEOUT, DWORD);
  DWORD GetControl(TGetCall call, std::string_view where, std::string_view prefix);
  void SetControl(TSetCall call, DWORD value, std::string_view where, std::string_view prefix);
  void CloseDevice();
  bool RunCommand(const std::string& word);

  bool fInitialized = false;
  std::string fLastMessage;
  UINT fDeviceID = 0;
  HMODULE fDLLHandle = nullptr;
  DWORD fInitialVolume = 0;
  bool fSoundOn = false;
  WAVEOUTCAPSA fDevCaps{};
  HWAVEOUT fWaveOut = nullptr;
  WAVEFORMATEX fWaveFormat{};
};

// Loads a library of resources; null for an empty name; raises Exception
// "Can't Load DLL: " + name when it does not load.
HMODULE LoadDLL(const std::string& name);

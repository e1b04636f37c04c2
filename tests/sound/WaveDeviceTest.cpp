/*
 * Checks how the component picks, opens and releases the wave output device on the fake device.
 * SetWaveFormat builds PCM records without storing them. GetPlaybackQuality climbs kLadder from
 * its lowest rung and stops at the first declined one. Init opens the asked format, or takes the
 * ladder when the device declines it. Tests also cover failures during Init and library loading,
 * how a second Init or destruction gives back what the first one took, and how the volume, pitch
 * and rate controls report, refuse or raise.
 */
#include <gtest/gtest.h>

#include "platform/kernel/Module.h"
#include "tests/sound/SoundFixture.h"

namespace {

// One candidate output format: channels, sample rate and bits per sample.
struct TRung {
  WORD Channels;
  DWORD Rate;
  WORD Bits;
};
// The order runs from the lowest to the highest format the component tries.
constexpr TRung kLadder[] = {{1, 11025, 8}, {1, 11025, 16}, {2, 11025, 16}, {2, 22050, 16}, {2, 44100, 16}};

void ExpectFormat(const WAVEFORMATEX& f, const TRung& r, const char* what) {
  EXPECT_EQ(f.nChannels, r.Channels) << what;
  EXPECT_EQ(f.nSamplesPerSec, r.Rate) << what;
  EXPECT_EQ(f.wBitsPerSample, r.Bits) << what;
}

using WaveDeviceTest = SoundFixture;

TEST_F(WaveDeviceTest, SetWaveFormatBuildsPcmRecords) {
  struct TCase {
    WORD Channels;
    DWORD Rate;
    WORD Bits;
    WORD Align;
    DWORD Average;
  };
  // Block align is channels times bits over 8 with integer division, and the average rate is
  // sample rate times align. So 2/16 gives 4 and 44100, and 1 channel of 12 bits gives 1 and
  // 11025.
  const TCase cases[] = {{2, 11025, 16, 4, 44100}, {1, 11025, 8, 1, 11025}, {1, 11025, 12, 1, 11025}, {0, 0, 0, 0, 0}};
  for (const TCase& c : cases) {
    WAVEFORMATEX f = fSound->SetWaveFormat(c.Channels, c.Rate, c.Bits);
    EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(f.nBlockAlign, c.Align) << c.Channels << "/" << c.Bits;
    EXPECT_EQ(f.nAvgBytesPerSec, c.Average) << c.Channels << "/" << c.Bits;
    EXPECT_EQ(f.cbSize, 0);
  }
  // Building records alone leaves the stored format at zero.
  EXPECT_EQ(fSound->GetWaveFormat(), "Sound sampling rate: 0Hz 0bit") << "nothing stored";
}

TEST_F(WaveDeviceTest, LadderClimbsToTheFirstDeclinedRung) {
  struct TCase {
    const char* What;
    std::vector<int> Declined;  // rung indexes
    int Expected;
    std::size_t Queries;
  };
  // The result is the rung just below the first declined one, and the query count is that rung's
  // position plus one. Rung 0 is returned even when it is declined itself. With index 3 declined,
  // the answer is index 2 after 4 queries, and the accepted index 4 is never asked.
  const TCase cases[] = {
      {"all accepted", {}, 4, 5},
      {"rung 2 declined", {1}, 0, 2},
      {"rungs 1 and 2 declined: rung 1 is the floor", {0, 1}, 0, 2},
      {"rung 3 declined", {2}, 1, 3},
      {"rung 4 declined, 5 accepted", {3}, 2, 4},
      {"top declined", {4}, 3, 5},
  };
  for (const TCase& c : cases) {
    fake::TFakeWave wave;
    // The declines go to this case's own fake device, which records the queries checked below.
    for (int i : c.Declined) wave.Decline(kLadder[i].Channels, kLadder[i].Rate, kLadder[i].Bits);
    ExpectFormat(fSound->GetPlaybackQuality(), kLadder[c.Expected], c.What);
    ASSERT_EQ(wave.Queries.size(), c.Queries) << c.What;
    // The climb always starts by asking about the lowest rung.
    ExpectFormat(wave.Queries[0], kLadder[0], c.What);
  }
}

// Without a device Init opens nothing and fires no OnSetupSound. Later controls refuse, so
// GetVolume returns 0 and sets the not-initialised text.
TEST_F(WaveDeviceTest, InitWithoutASoundCard) {
  fWave.Devices = 0;
  int setups = 0;
  fSound->OnSetupSound = [&](TObject*) { ++setups; };
  fSound->Init(2, 11025, 16);
  EXPECT_EQ(fSound->LastMessage(), "Sound card not detected");
  EXPECT_FALSE(fSound->Initialized());
  EXPECT_EQ(fWave.OpenOutputs(), 0);
  EXPECT_EQ(setups, 0);
  EXPECT_EQ(fSound->GetVolume(), 0u);
  EXPECT_EQ(fSound->LastMessage(), "Sound not initialized");
}

TEST_F(WaveDeviceTest, InitOpensTheAskedFormat) {
  int setups = 0;
  fSound->OnSetupSound = [&](TObject* sender) {
    EXPECT_EQ(sender, fSound);
    ++setups;
  };
  fSound->Init(2, 11025, 16);
  EXPECT_TRUE(fSound->Initialized());
  EXPECT_TRUE(fSound->SoundOn());
  EXPECT_EQ(fSound->LastMessage(), "Sound initialized");
  EXPECT_EQ(fSound->GetWaveFormat(), "Sound sampling rate: 11025Hz 16bit");
  // With the asked format accepted, exactly one output is opened, and it uses that format.
  ASSERT_EQ(fWave.Opened.size(), 1u);
  ExpectFormat(fWave.Opened[0], kLadder[2], "opened");
  EXPECT_TRUE(fBoxes.Texts.empty());
  EXPECT_EQ(setups, 1);
}

// Unlike other notices, this box appears whether or not the server is used, and only once.
TEST_F(WaveDeviceTest, DeclinedFormatShowsTheBoxOnceAndTakesTheLadder) {
  for (bool useServer : {false, true}) {
    fake::TFakeWave wave;
    fake::TMessageBoxRecorder boxes;
    wave.Decline(2, 11025, 16);
    TWaveSound2 sound(nullptr);
    sound.UseServer = useServer;
    sound.Init(2, 11025, 16);
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{"Specified format unsupported..\nUsing next best format"});
    ASSERT_EQ(wave.Opened.size(), 1u);
    // Only 2/11025/16 is declined, so the ladder stops at index 1 (1/11025/16) and opens that.
    ExpectFormat(wave.Opened[0], kLadder[1], "best rung below the declined one");
    EXPECT_EQ(sound.LastMessage(), "Sound initialized");
  }
}

// Zeros ask for no particular format, so Init goes to the ladder without the box.
TEST_F(WaveDeviceTest, InitWithZerosNeverShowsTheBox) {
  fWave.Decline(2, 11025, 16);
  fSound->Init(0, 0, 0);
  EXPECT_TRUE(fBoxes.Texts.empty());
  ExpectFormat(fWave.Opened.at(0), kLadder[1], "ladder");
}

TEST_F(WaveDeviceTest, FailuresInInitRaiseAndLeaveItUninitialised) {
  struct TCase {
    const char* Call;
    MMRESULT Code;
    TDebugLevel Level;
    const char* Text;
  };
  // Failures in any of the four device calls raise a WSError. dlNone drops the prefix, and the
  // query failure carries the IsFormatSupported prefix.
  const TCase cases[] = {
      {"waveOutOpen", MMSYSERR_ALLOCATED, dlNone, "GetWSError: Device already allocated"},
      {"waveOutOpen", MMSYSERR_ALLOCATED, dlMore, "Init: GetWSError: Device already allocated"},
      {"waveOutGetID", MMSYSERR_INVALHANDLE, dlLess, "Init: GetWSError: Device handle is invalid"},
      {"waveOutGetDevCapsA", MMSYSERR_ERROR, dlLess, "Init: GetWSError: Unknown error"},
      {"waveOutQuery", MMSYSERR_NODRIVER, dlNone, "GetWSError: No device driver present"},
      {"waveOutQuery", MMSYSERR_NODRIVER, dlMore, "IsFormatSupported: : GetWSError: No device driver present"},
  };
  for (const TCase& c : cases) {
    fake::TFakeWave wave;
    wave.FailCall(c.Call, c.Code);
    TWaveSound2 sound(nullptr);
    sound.DebugLevel = c.Level;
    int setups = 0;
    sound.OnSetupSound = [&](TObject*) { ++setups; };
    try {
      sound.Init(2, 11025, 16);
      ADD_FAILURE() << c.Call << " did not raise";
    } catch (const WSError& e) {
      EXPECT_EQ(e.Message(), c.Text) << c.Call;
    }
    // A raised Init leaves the component uninitialised and switched off, and OnSetupSound is not
    // called.
    EXPECT_FALSE(sound.Initialized()) << c.Call;
    EXPECT_FALSE(sound.SoundOn()) << c.Call;
    EXPECT_EQ(setups, 0) << c.Call;
  }
}

// A query the device cannot answer makes IsFormatSupported return false and set the soft
// not-supported text rather than raise.
TEST_F(WaveDeviceTest, QueryTheDeviceCannotAnswerCountsAsADecline) {
  fWave.FailCall("waveOutQuery", MMSYSERR_NOTSUPPORTED);
  fSound->DebugLevel = dlMore;
  fSound->UseServer = true;
  EXPECT_FALSE(fSound->IsFormatSupported(fSound->SetWaveFormat(2, 11025, 16)));
  EXPECT_EQ(fSound->LastMessage(), "IsFormatSupported:  - Function not Supported");
}

// A missing library raises the base Exception, not a WSError. The output opened before the load
// stays open until the component is freed.
TEST_F(WaveDeviceTest, LibraryLoadFailureLeavesTheDeviceOpenUntilDestruction) {
  fSound->DLLName = (fDir.Path() / "NoSuchLibrary").string();
  try {
    fSound->Init(2, 11025, 16);
    ADD_FAILURE() << "no raise";
  } catch (const WSError&) {
    ADD_FAILURE() << "wrong exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Can't Load DLL: " + fSound->DLLName);
  }
  EXPECT_FALSE(fSound->Initialized());
  EXPECT_EQ(fWave.OpenOutputs(), 1);
  fOwner.FreeComponent(fSound);
  EXPECT_EQ(fWave.OpenOutputs(), 0);
}

// A second Init through INIT closes the first device and frees the first library, so exactly one
// of each stays in use. Freeing the component gives both back.
TEST_F(WaveDeviceTest, SecondInitGivesBackTheFirstDeviceAndLibrary) {
  std::filesystem::create_directories(fDir.Path() / "Sounds");
  const int librariesBefore = kernel::LoadedLibraryCount();
  fSound->DLLName = (fDir.Path() / "Sounds").string();
  fSound->Init(2, 11025, 16);
  EXPECT_EQ(kernel::LoadedLibraryCount(), librariesBefore + 1);
  EXPECT_EQ(fSound->Exec_Comm("INIT"), "Sound initialized");
  EXPECT_EQ(fWave.OpenOutputs(), 1);
  EXPECT_EQ(kernel::LoadedLibraryCount(), librariesBefore + 1);
  // INIT without arguments goes to the ladder, and with nothing declined it reaches the top rung.
  ExpectFormat(fWave.Opened.back(), kLadder[4], "INIT takes the best rung");
  EXPECT_EQ(fSound->GetWaveFormat(), "Sound sampling rate: 44100Hz 16bit");
  fOwner.FreeComponent(fSound);
  EXPECT_EQ(fWave.OpenOutputs(), 0);
  EXPECT_EQ(kernel::LoadedLibraryCount(), librariesBefore);
}

TEST_F(WaveDeviceTest, ControlsReportEightHexDigits) {
  InitForGame();
  struct TCase {
    const char* What;
    std::function<DWORD()> Run;
    DWORD Returned;
    const char* Text;
  };
  // Setter lambdas return 0 only so every case fits the same table. Values are always printed as
  // eight hex digits, e.g. 0xABCDE as 0x000ABCDE.
  const TCase cases[] = {
      {"set volume",
       [&] {
         fSound->SetVolume(0xFFFFFFFF);
         return 0u;
       },
       0, "Volume set to: 0xFFFFFFFF"},
      {"get volume", [&] { return fSound->GetVolume(); }, 0xFFFFFFFF, "Volume = 0xFFFFFFFF"},
      {"set pitch",
       [&] {
         fSound->SetPitch(0x10000);
         return 0u;
       },
       0, "Pitch set to: 0x00010000"},
      {"get pitch", [&] { return fSound->GetPitch(); }, 0x10000, "Pitch = 0x00010000"},
      {"set rate",
       [&] {
         fSound->SetPlaybackRate(0xABCDE);
         return 0u;
       },
       0, "PlaybackRate set to: 0x000ABCDE"},
      {"get rate", [&] { return fSound->GetPlaybackRate(); }, 0xABCDE, "PlaybackRate = 0x000ABCDE"},
      {"set volume 0",
       [&] {
         fSound->SetVolume(0);
         return 0u;
       },
       0, "Volume set to: 0x00000000"},
      {"get volume 0", [&] { return fSound->GetVolume(); }, 0, "Volume = 0x00000000"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.Run(), c.Returned) << c.What;
    EXPECT_EQ(fSound->LastMessage(), c.Text) << c.What;
  }
}

TEST_F(WaveDeviceTest, ControlsRefuseBeforeInit) {
  // Before Init every getter returns 0 and every setter does nothing, and all six set the
  // not-initialised text.
  const std::function<void()> calls[] = {
      [&] { EXPECT_EQ(fSound->GetVolume(), 0u); },
      [&] { EXPECT_EQ(fSound->GetPitch(), 0u); },
      [&] { EXPECT_EQ(fSound->GetPlaybackRate(), 0u); },
      [&] { fSound->SetVolume(1); },
      [&] { fSound->SetPitch(1); },
      [&] { fSound->SetPlaybackRate(1); },
  };
  for (const auto& call : calls) {
    call();
    EXPECT_EQ(fSound->LastMessage(), "Sound not initialized");
  }
}

TEST_F(WaveDeviceTest, AControlTheDeviceLacks) {
  // The device lacks pitch control before Init, so every SetPitch and GetPitch below gets a
  // not-supported answer.
  fWave.Lack(winmm::TWaveControl::Pitch);
  InitForGame();
  struct TCase {
    TDebugLevel Level;
    bool UseServer;
    const char* Text;
    std::size_t Boxes;
  };
  const TCase cases[] = {
      {dlNone, false, "Sound initialized", 0},
      {dlNone, true, "Sound initialized", 0},
      {dlLess, false, "SetPitch - Function not Supported", 1},
      {dlMore, true, "SetPitch - Function not Supported", 0},
  };
  for (const TCase& c : cases) {
    fake::TMessageBoxRecorder boxes;
    fSound->DebugLevel = c.Level;
    fSound->UseServer = c.UseServer;
    // Re-initialising each case resets the text to "Sound initialized", which dlNone then leaves
    // as it is.
    fSound->Init(2, 11025, 16);
    fSound->SetPitch(0x20000);
    EXPECT_EQ(fSound->LastMessage(), c.Text) << int{c.Level} << c.UseServer;
    EXPECT_EQ(boxes.Texts.size(), c.Boxes) << int{c.Level} << c.UseServer;
    if (c.Boxes == 1) {
      // The box shows the same soft text that was stored.
      EXPECT_EQ(boxes.Texts[0], c.Text);
    }
  }
  fSound->DebugLevel = dlMore;
  // A lacking control makes the getter return 0 with the soft text.
  EXPECT_EQ(fSound->GetPitch(), 0u);
  EXPECT_EQ(fSound->LastMessage(), "GetPitch - Function not Supported");
}

TEST_F(WaveDeviceTest, AControlThatFailsRaisesAndKeepsTheText) {
  InitForGame();
  // GetVolume sets a known text that the raised SetVolume must leave in place.
  fSound->GetVolume();
  fWave.FailCall("waveOutSetVolume", MMSYSERR_INVALPARAM);
  try {
    fSound->SetVolume(5);
    ADD_FAILURE() << "no raise";
  } catch (const WSError& e) {
    EXPECT_EQ(e.Message(), "SetVolume: GetWSError: Invalid parameter passed");
  }
  EXPECT_EQ(fSound->LastMessage(), "Volume = 0xFFFFFFFF");
}

TEST_F(WaveDeviceTest, DestructorPutsBackTheVolumeItFound) {
  InitForGame();
  fSound->SetVolume(0x00100010);
  // Freeing the component closes its output and puts back the volume it read at Init.
  fOwner.FreeComponent(fSound);
  EXPECT_EQ(fWave.OpenOutputs(), 0);

  // A temporary component is used only to build an 8-bit mono format for opening a fresh handle.
  WAVEFORMATEX f = TWaveSound2(nullptr).SetWaveFormat(1, 11025, 8);
  HWAVEOUT h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, 0), MMSYSERR_NOERROR);
  DWORD volume = 0;
  EXPECT_EQ(waveOutGetVolume(h, &volume), MMSYSERR_NOERROR);
  // The fresh handle reads full volume again, not the 0x00100010 set before the component was
  // freed.
  EXPECT_EQ(volume, 0xFFFFFFFFu);
  (void)waveOutClose(h);
}

TEST_F(WaveDeviceTest, DestructorSurvivesADeviceThatFails) {
  InitForGame();
  // Reading the volume fails on the way out, and the output must still be closed.
  fWave.FailCall("waveOutGetVolume", MMSYSERR_NODRIVER);
  fOwner.FreeComponent(fSound);
  EXPECT_EQ(fWave.OpenOutputs(), 0);
}

}  // namespace

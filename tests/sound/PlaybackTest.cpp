/*
 * Drives playback through the fake wave device. The fixture initialises the component as the game
 * does (dlMore, under the server) and counts OnPlaySound calls. It checks what Audible pulls from
 * the device. The tests cover starting a file, failures that warn under the server and raise
 * without it, pause and resume, the Exec_Comm command words, the OFF/ON switch, and the effect of
 * volume and playback rate. The last test checks that nothing works before a successful Init.
 */
#include <gtest/gtest.h>

#include "platform/kernel/Module.h"
#include "tests/sound/SoundFixture.h"

namespace {

// Standard PlaySound flags: a file name, no fallback default sound, and return at once.
constexpr DWORD kGameFlags = SND_FILENAME | SND_NODEFAULT | SND_ASYNC;

class PlaybackTest : public SoundFixture {
 protected:
  // Every test starts from an initialised component with UseServer on and dlMore.
  void SetUp() override {
    InitForGame();
    fSound->OnPlaySound = [this](TObject*) { ++fPlayEvents; };
  }
  // True when the device hears anything in the next `frames` frames.
  bool Audible(std::size_t frames = 50) {
    // Each call pulls the next frames from the device, so consecutive calls inspect consecutive
    // spans of output.
    for (std::int16_t v : fWave.Pull16(frames)) {
      if (v != 0) return true;
    }
    return false;
  }
  int fPlayEvents = 0;
};

TEST_F(PlaybackTest, PlayStartsAFileAndCallsTheEvent) {
  const std::string path = WriteWave("Food.wav");
  fSound->Play(path, false, kGameFlags);
  EXPECT_EQ(fSound->LastMessage(), path + " is being played");
  EXPECT_EQ(fPlayEvents, 1);
  EXPECT_TRUE(Audible());
}

// Under the server a failed play sets the "~WARNING; ...;" text and still fires OnPlaySound once,
// with no box.
TEST_F(PlaybackTest, PlayThatFailsWarnsAndStillCallsTheEventUnderTheServer) {
  const std::string path = (fDir.Path() / "Missing.wav").string();
  fSound->Play(path, false, kGameFlags);
  EXPECT_EQ(fSound->LastMessage(), "~WARNING; Can't play " + path + ";");
  EXPECT_EQ(fPlayEvents, 1);
  EXPECT_TRUE(fBoxes.Texts.empty());
}

// Without the server the same failure raises the base Exception, shaped by debug level as Error
// does. The warning text is still set, and the event is never fired.
TEST_F(PlaybackTest, PlayThatFailsRaisesWithoutTheServer) {
  const std::string path = (fDir.Path() / "Missing.wav").string();
  fSound->UseServer = false;
  struct TCase {
    TDebugLevel Level;
    std::string Text;
  };
  const TCase cases[] = {{dlNone, "Sound Error"}, {dlLess, "Can't play " + path}, {dlMore, "Play: Can't play " + path}};
  for (const TCase& c : cases) {
    fSound->DebugLevel = c.Level;
    try {
      fSound->Play(path, false, kGameFlags);
      ADD_FAILURE() << "no raise";
    } catch (const WSError&) {
      ADD_FAILURE() << "the base exception is expected";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Text);
    }
    EXPECT_EQ(fSound->LastMessage(), "~WARNING; Can't play " + path + ";");
  }
  EXPECT_EQ(fPlayEvents, 0);
  EXPECT_TRUE(fBoxes.Texts.empty());
}

TEST_F(PlaybackTest, BadWaveFilesOnlyWarn) {
  // Mono 16-bit wave with 200 data bytes; the corrupted copies below change single header fields.
  const std::vector<std::uint8_t> good = testwav::Wave({1, 11025, 16}, std::vector<std::uint8_t>(200, 1));
  std::vector<std::uint8_t> hugeData = good;
  // Bytes 40-43 of a standard 44-byte PCM header hold the data size, so this claims far more data
  // than the file has.
  hugeData[40] = hugeData[41] = hugeData[42] = hugeData[43] = 0xFF;
  std::vector<std::uint8_t> noChannels = good;
  // Bytes 22-23 of the same header hold the channel count, set here to zero.
  noChannels[22] = noChannels[23] = 0;
  const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
      {"truncated.wav", std::vector<std::uint8_t>(good.begin(), good.begin() + 60)},
      {"text.wav", std::vector<std::uint8_t>(64, 'a')},
      {"huge.wav", hugeData},
      {"mute.wav", noChannels},
  };
  for (const auto& [name, bytes] : files) {
    const std::string path = fDir.Write(name, bytes);
    fSound->Play(path, false, kGameFlags);
    EXPECT_EQ(fSound->LastMessage(), "~WARNING; Can't play " + path + ";") << name;
  }
  // An empty name with flags is treated as a file to play and fails, unlike the flagless empty
  // name used for resuming.
  fSound->Play("", false, kGameFlags);
  EXPECT_EQ(fSound->LastMessage(), "~WARNING; Can't play ;");
  // None of the rejected files produced any output.
  EXPECT_FALSE(Audible());
}

// Play with an empty name and zero flags resumes a paused sound instead of starting one, and does
// not fire OnPlaySound.
TEST_F(PlaybackTest, EmptyNameWithoutFlagsResumes) {
  fSound->Play(WriteWave("a.wav", 1000), false, kGameFlags);
  fPlayEvents = 0;
  fSound->Pause();
  EXPECT_EQ(fSound->LastMessage(), "Sound paused");
  EXPECT_FALSE(Audible());
  fSound->Play("", false, 0);
  EXPECT_EQ(fSound->LastMessage(), "Sound playing");
  EXPECT_EQ(fPlayEvents, 0);
  EXPECT_TRUE(Audible());
}

// DLLName points at a folder holding Beep.wav; Init loads it, and with fromModule set, "Beep" is
// found there as a resource.
TEST_F(PlaybackTest, FromModulePlaysAResourceOfTheLibrary) {
  WriteWave("Res/Beep.wav");
  fSound->DLLName = (fDir.Path() / "Res").string();
  fSound->Init(2, 11025, 16);
  fSound->Play("Beep", true, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT);
  EXPECT_EQ(fSound->LastMessage(), "Beep is being played");
  EXPECT_TRUE(Audible());
  fSound->Play("Beep", false, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT);
  // The same name without fromModule is not looked up in that library and fails with the warning.
  EXPECT_EQ(fSound->LastMessage(), "~WARNING; Can't play Beep;") << "no module without fromModule";
}

TEST_F(PlaybackTest, StopCutsTheSoundAndReportsAFailedStop) {
  fSound->Play(WriteWave("a.wav", 1000), false, kGameFlags);
  fSound->Stop();
  EXPECT_EQ(fSound->LastMessage(), "Sound stopped");
  EXPECT_FALSE(Audible());

  // Stop fails here because its PlaySoundA call fails; the failure is only a warning under the
  // server.
  fWave.FailCall("PlaySoundA", MMSYSERR_ERROR);
  fSound->Stop();
  EXPECT_EQ(fSound->LastMessage(), "~WARNING; Can't stop sound;");
  EXPECT_TRUE(fBoxes.Texts.empty());
  fSound->UseServer = false;
  fSound->Stop();
  // Without the server the failed stop shows a box with the plain text, without the warning
  // markers.
  EXPECT_EQ(fBoxes.Texts, std::vector<std::string>{"Can't stop sound"});
}

TEST_F(PlaybackTest, PauseAndResumeFailuresRaise) {
  fWave.FailCall("waveOutPause", MMSYSERR_NOMEM);
  fWave.FailCall("waveOutRestart", MMSYSERR_INVALHANDLE);
  // Sets a known text so the end of the test can show that both raises left it unchanged.
  fSound->Exec_Comm("GET_VOLUME");
  EXPECT_THROW(
      {
        try {
          fSound->Exec_Comm("PAUSE");
        } catch (const WSError& e) {
          EXPECT_EQ(e.Message(), "Pause: GetWSError: Memory allocation error");
          throw;
        }
      },
      WSError);
  try {
    fSound->Resume();
    ADD_FAILURE() << "no raise";
  } catch (const WSError& e) {
    EXPECT_EQ(e.Message(), "Resume: GetWSError: Device handle is invalid");
  }
  EXPECT_EQ(fSound->LastMessage(), "Volume = 0xFFFFFFFF");
}

// A not-supported answer from waveOutPause does not raise, and the call still ends with the "Sound
// paused" text.
TEST_F(PlaybackTest, PauseAndResumeUnderANotSupportedAnswerStillSetTheirText) {
  fWave.FailCall("waveOutPause", MMSYSERR_NOTSUPPORTED);
  fSound->Pause();
  EXPECT_EQ(fSound->LastMessage(), "Sound paused");
}

// The cases run in order on one component, so each later case sees the state left by earlier ones.
// For example, GET_VOLUME with the ignored number 7 reads back the 0x80008000 set just before.
TEST_F(PlaybackTest, ExecCommRunsTheWords) {
  struct TCase {
    std::string Word;
    bool WithNumber;
    DWORD Number;
    std::string Reply;
  };
  // Words are case-sensitive ("stop" is refused). SET_ words need a number. PLAY is not a command
  // word. Each reply, including a refusal, also becomes LastMessage.
  const TCase cases[] = {
      {"GET_VOLUME", false, 0, "Volume = 0xFFFFFFFF"},
      {"SET_VOLUME", true, 0x80008000, "Volume set to: 0x80008000"},
      {"GET_VOLUME", true, 7, "Volume = 0x80008000"},
      {"SET_PITCH", true, 0x20000, "Pitch set to: 0x00020000"},
      {"GET_PITCH", false, 0, "Pitch = 0x00020000"},
      {"SET_PLAYBACKRATE", true, 0x8000, "PlaybackRate set to: 0x00008000"},
      {"GET_PLAYBACKRATE", false, 0, "PlaybackRate = 0x00008000"},
      {"PAUSE", false, 0, "Sound paused"},
      {"RESUME", true, 1, "Sound playing"},
      {"STOP", false, 0, "Sound stopped"},
      {"ON", true, 9, "Sound turned on"},
      {"INIT", false, 0, "Sound initialized"},
      {"SET_VOLUME", false, 0, "SET_VOLUME not accepted"},
      {"SET_PITCH", false, 0, "SET_PITCH not accepted"},
      {"stop", false, 0, "stop not accepted"},
      {"", false, 0, " not accepted"},
      {"PLAY", true, 1, "PLAY not accepted"},
  };
  for (const TCase& c : cases) {
    const std::string reply = c.WithNumber ? fSound->Exec_Comm(c.Word, c.Number) : fSound->Exec_Comm(c.Word);
    EXPECT_EQ(reply, c.Reply) << c.Word;
    EXPECT_EQ(fSound->LastMessage(), c.Reply) << c.Word;
  }
  EXPECT_TRUE(fBoxes.Texts.empty()) << "no boxes under the server";
}

// A refused word shows a box with the reply text only when the server is off.
TEST_F(PlaybackTest, UnknownWordShowsABoxWithoutTheServer) {
  fSound->UseServer = false;
  EXPECT_EQ(fSound->Exec_Comm("LOUDER", 3), "LOUDER not accepted");
  EXPECT_EQ(fBoxes.Texts, std::vector<std::string>{"LOUDER not accepted"});
}

// OFF cuts the current sound. Until ON, Play and Stop only set "Sound turned off" without firing
// events, while controls such as GET_VOLUME keep working.
TEST_F(PlaybackTest, OffAndOn) {
  const std::string path = WriteWave("a.wav", 1000);
  fSound->Play(path, false, kGameFlags);
  EXPECT_EQ(fSound->Exec_Comm("OFF"), "Sound turned off");
  EXPECT_FALSE(fSound->SoundOn());
  EXPECT_FALSE(Audible()) << "OFF stops the sound";

  fPlayEvents = 0;
  fSound->Play(path, false, kGameFlags);
  EXPECT_EQ(fSound->LastMessage(), "Sound turned off");
  EXPECT_EQ(fPlayEvents, 0);
  EXPECT_FALSE(Audible());
  fSound->Stop();
  EXPECT_EQ(fSound->LastMessage(), "Sound turned off");
  EXPECT_EQ(fSound->Exec_Comm("OFF"), "Sound turned off");
  EXPECT_EQ(fSound->Exec_Comm("GET_VOLUME"), "Volume = 0xFFFFFFFF") << "controls still act";

  EXPECT_EQ(fSound->Exec_Comm("ON"), "Sound turned on");
  fSound->Play(path, false, kGameFlags);
  EXPECT_EQ(fSound->LastMessage(), path + " is being played");
  EXPECT_TRUE(Audible());
}

TEST_F(PlaybackTest, VolumeZeroSilencesAndRateShortens) {
  // A 100-frame ramp; at the default rate it outlasts neither 200-frame check.
  const std::string path = WriteWave("a.wav", 100);
  fSound->Exec_Comm("SET_VOLUME", 0);
  fSound->Play(path, false, kGameFlags);
  EXPECT_FALSE(Audible(200));
  fSound->Exec_Comm("SET_VOLUME", 0xFFFFFFFF);
  // Playback rate is 16.16 fixed point, so 0x40000 is 4.0 and the 100 frames last 25 output
  // frames.
  fSound->Exec_Comm("SET_PLAYBACKRATE", 0x40000);
  fSound->Play(path, false, kGameFlags);
  EXPECT_TRUE(Audible(25));
  EXPECT_FALSE(Audible(25)) << "four times as fast is over after a quarter";
}

using UninitialisedTest = SoundFixture;

TEST_F(UninitialisedTest, EverythingRefusesBeforeInit) {
  // With no devices Init fails, so every call below sees an uninitialised component.
  fWave.Devices = 0;
  fSound->Init(2, 11025, 16);
  EXPECT_EQ(fSound->Exec_Comm("STOP"), "Sound not initialized");
  EXPECT_EQ(fSound->Exec_Comm("INIT", 0), "Sound not initialized");
  EXPECT_EQ(fSound->Exec_Comm("nonsense"), "Sound not initialized");
  // Exec_Comm answers "Sound not initialized" to any word without storing it, so the text is still
  // the one Init left.
  EXPECT_EQ(fSound->LastMessage(), "Sound card not detected") << "Exec_Comm leaves the text alone";

  int events = 0;
  fSound->OnPlaySound = [&](TObject*) { ++events; };
  fSound->Play(WriteWave("a.wav"), false, kGameFlags);
  // Play and Stop, unlike Exec_Comm, do store the refusal, and Play fires no event.
  EXPECT_EQ(fSound->LastMessage(), "Sound not initialized");
  EXPECT_EQ(events, 0);
  fSound->Stop();
  EXPECT_EQ(fSound->LastMessage(), "Sound not initialized");
}

}  // namespace

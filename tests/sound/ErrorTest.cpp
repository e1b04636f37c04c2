/*
 * Checks how the sound component turns waveOut result codes into text, results and exceptions.
 * GetWSError gives a fixed text per code. MMR_Test passes a zero code through unchanged. For
 * MMSYSERR_NOTSUPPORTED it returns 1 without raising. Any other code raises a WSError. Error
 * always raises the base Exception. The debug level decides whether the caller's "Where: " prefix
 * appears, and UseServer decides whether a message box is shown.
 */
#include <gtest/gtest.h>

#include "tests/sound/SoundFixture.h"

namespace {

using ErrorTest = SoundFixture;

// Codes in the gaps between known ones (1, 21, 31, 36) and the largest DWORD all fall back to
// "Unknown error", as does 0.
TEST(GetWSErrorTest, TextsByCode) {
  struct TCase {
    MMRESULT Code;
    const char* Text;
  };
  const TCase cases[] = {
      {0, "Unknown error"},
      {1, "Unknown error"},
      {2, "Device ID out of range"},
      {8, "Function isn't supported"},
      {13, "Specified alias not found"},
      {20, "Driver does not call DriverCallback"},
      {21, "Unknown error"},
      {31, "Unknown error"},
      {32, "Waveform audio not supported"},
      {35, "Device is synchronous"},
      {36, "Unknown error"},
      {0xFFFFFFFF, "Unknown error"},
  };
  // Every text, known or not, starts with the "GetWSError: " prefix.
  for (const TCase& c : cases) EXPECT_EQ(GetWSError(c.Code), std::string("GetWSError: ") + c.Text) << c.Code;
}

TEST_F(ErrorTest, SuccessChangesNothing) {
  // Init sets "Sound initialized" first, so the loop can see that a zero code leaves that text
  // alone at every debug level.
  fSound->Init(2, 11025, 16);
  for (TDebugLevel level : {dlNone, dlLess, dlMore}) {
    fSound->DebugLevel = level;
    EXPECT_EQ(fSound->MMR_Test(0, "Init"), 0);
    EXPECT_EQ(fSound->LastMessage(), "Sound initialized");
  }
}

TEST_F(ErrorTest, NotSupportedIsSoft) {
  struct TCase {
    TDebugLevel Level;
    bool UseServer;
    const char* Text;
    std::size_t Boxes;
  };
  const TCase cases[] = {
      {dlNone, false, "Sound not initialized", 0},
      {dlNone, true, "Sound not initialized", 0},
      {dlLess, false, "SetPitch - Function not Supported", 1},
      {dlLess, true, "SetPitch - Function not Supported", 0},
      {dlMore, false, "SetPitch - Function not Supported", 1},
      {dlMore, true, "SetPitch - Function not Supported", 0},
  };
  for (const TCase& c : cases) {
    fake::TMessageBoxRecorder boxes;
    // A bare component that has never been initialised; its own Play call gives a known starting
    // text to compare against.
    TWaveSound2 sound(nullptr);
    sound.DebugLevel = c.Level;
    sound.UseServer = c.UseServer;
    sound.Play("", false, 0);  // leaves a text to see whether it changes
    ASSERT_EQ(sound.LastMessage(), "Sound not initialized");
    // The not-supported code returns 1 at every level and under both server settings, and never
    // raises.
    EXPECT_EQ(sound.MMR_Test(MMSYSERR_NOTSUPPORTED, "SetPitch"), 1);
    EXPECT_EQ(sound.LastMessage(), c.Text) << int{c.Level} << c.UseServer;
    // At dlNone the text is kept. Otherwise it becomes "<where> - Function not Supported". A box
    // appears only when the level is above dlNone and UseServer is off.
    EXPECT_EQ(boxes.Texts.size(), c.Boxes) << int{c.Level} << c.UseServer;
  }
}

// Every code other than 0 and not-supported raises WSError. dlNone drops the "Where: " prefix,
// while dlLess keeps it, e.g. code 4 at "Init" gives "Init: GetWSError: Device already allocated".
TEST_F(ErrorTest, OtherCodesRaiseByDebugLevel) {
  struct TCase {
    MMRESULT Code;
    const char* Where;
    TDebugLevel Level;
    const char* Text;
  };
  const TCase cases[] = {
      {32, "Init", dlMore, "Init: GetWSError: Waveform audio not supported"},
      {32, "Init", dlNone, "GetWSError: Waveform audio not supported"},
      {4, "Init", dlLess, "Init: GetWSError: Device already allocated"},
      {1, "GetVolume", dlMore, "GetVolume: GetWSError: Unknown error"},
      {1, "GetVolume", dlNone, "GetWSError: Unknown error"},
  };
  for (const TCase& c : cases) {
    for (bool useServer : {false, true}) {
      fake::TMessageBoxRecorder boxes;
      fSound->DebugLevel = c.Level;
      fSound->UseServer = useServer;
      // The text is captured so the test can prove that raising never touches LastMessage.
      const std::string before = fSound->LastMessage();
      try {
        fSound->MMR_Test(c.Code, c.Where);
        ADD_FAILURE() << c.Code << " did not raise";
      } catch (const WSError& e) {
        EXPECT_EQ(e.Message(), c.Text);
      }
      EXPECT_EQ(fSound->LastMessage(), before);
      // Neither server setting shows a box for a raised code.
      EXPECT_TRUE(boxes.Texts.empty());
    }
  }
}

// Error differs from MMR_Test in two ways: dlLess drops the prefix, and dlNone replaces the whole
// text with "Sound Error".
TEST_F(ErrorTest, ErrorRaisesTheBaseExceptionByDebugLevel) {
  struct TCase {
    TDebugLevel Level;
    const char* Text;
  };
  const TCase cases[] = {{dlNone, "Sound Error"}, {dlLess, "Can't play x.wav"}, {dlMore, "Play: Can't play x.wav"}};
  for (const TCase& c : cases) {
    fSound->DebugLevel = c.Level;
    try {
      fSound->Error("Play: ", "Can't play x.wav");
    } catch (const WSError&) {
      // The WSError handler comes first, so a WSError is counted as a failure before the Exception
      // handler could take it.
      ADD_FAILURE() << "not a WSError";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Text);
    }
  }
  // No level makes Error show a box.
  EXPECT_TRUE(fBoxes.Texts.empty());
}

}  // namespace

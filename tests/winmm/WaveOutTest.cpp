/*
 * Drives the waveOut functions of MMSystem.h against fake::TFakeWave. While a fake is alive there
 * is a device to open, and its hooks script the answers: Decline refuses one format, Lack removes
 * a control, and FailCall makes a named function fail. OpenOutputs counts the handles open on it.
 * With no fake, waveOutGetNumDevs reports 0 and opening gives MMSYSERR_BADDEVICEID. When the fake
 * is destroyed, the handles opened on it become invalid. The fixture opens one stereo handle per
 * test and closes it afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/fake/FakeWaveDevice.h"
#include "platform/winmm/MMSystem.h"

namespace {

// Derives the dependent fields so the format is consistent: 2 channels of 16 bits at 11025 Hz give
// a block of 4 bytes and 44100 bytes per second. Tests that want a bad format change one field
// afterwards.
WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = f.nBlockAlign * rate;
  return f;
}

// No fake exists yet, so there is no device; the failed open must leave the handle null. A fake
// with Devices set to 0 behaves the same, even for the query form.
TEST(WaveOutTest, WithoutADeviceThereIsNothingToOpen) {
  EXPECT_EQ(waveOutGetNumDevs(), 0u);
  HWAVEOUT h = nullptr;
  WAVEFORMATEX f = Pcm(2, 11025, 16);
  EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, WAVE_ALLOWSYNC), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(h, nullptr);

  fake::TFakeWave wave;
  wave.Devices = 0;
  EXPECT_EQ(waveOutGetNumDevs(), 0u);
  EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &f, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_BADDEVICEID);
}

// Only 2 × 44100 × 16 is declined by the device itself. The other refusals come from the format's
// own fields: tag 2 is not PCM, 12 bits is not whole bytes, a block of 3 differs from 2 × 2, and 1
// byte per second differs from 4 × 11025.
TEST(WaveOutTest, QueryAnswersByFormat) {
  fake::TFakeWave wave;
  wave.Decline(2, 44100, 16);
  struct TCase {
    const char* What;
    WAVEFORMATEX Format;
    MMRESULT Expected;
  };
  WAVEFORMATEX notPcm = Pcm(1, 11025, 16);
  notPcm.wFormatTag = 2;
  WAVEFORMATEX badAlign = Pcm(2, 11025, 16);
  badAlign.nBlockAlign = 3;
  WAVEFORMATEX badAverage = Pcm(2, 11025, 16);
  badAverage.nAvgBytesPerSec = 1;
  const TCase cases[] = {
      {"accepted", Pcm(2, 11025, 16), MMSYSERR_NOERROR},
      {"declined by the device", Pcm(2, 44100, 16), WAVERR_BADFORMAT},
      {"not PCM", notPcm, WAVERR_BADFORMAT},
      {"no channels", Pcm(0, 11025, 16), WAVERR_BADFORMAT},
      {"zero rate", Pcm(1, 0, 16), WAVERR_BADFORMAT},
      {"12 bits", Pcm(1, 11025, 12), WAVERR_BADFORMAT},
      {"block align off", badAlign, WAVERR_BADFORMAT},
      {"average bytes off", badAverage, WAVERR_BADFORMAT},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &c.Format, 0, 0, WAVE_FORMAT_QUERY), c.Expected) << c.What;
  }
  // A null format pointer is a parameter error rather than a bad format.
  EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, nullptr, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_INVALPARAM);
  EXPECT_EQ(wave.OpenOutputs(), 0) << "a query opens nothing";
}

// The fake's name is longer than the caps field, which shows how the copy is cut.
TEST(WaveOutTest, OpenGivesAHandleThatWorksUntilClosed) {
  fake::TFakeWave wave;
  wave.Name = "A rather long fake device name that does not fit";
  WAVEFORMATEX f = Pcm(2, 22050, 16);
  HWAVEOUT h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, WAVE_ALLOWSYNC), MMSYSERR_NOERROR);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(wave.OpenOutputs(), 1);

  // Preset to 99 so the check proves waveOutGetID wrote the id of the mapped device, 0.
  UINT id = 99;
  EXPECT_EQ(waveOutGetID(h, &id), MMSYSERR_NOERROR);
  EXPECT_EQ(id, 0u);
  WAVEOUTCAPSA caps{};
  EXPECT_EQ(waveOutGetDevCapsA(id, &caps, sizeof caps), MMSYSERR_NOERROR);
  // szPname holds 32 chars, so the long name keeps 31 plus its terminator.
  EXPECT_EQ(std::strlen(caps.szPname), 31u) << "name cut to fit, terminated";
  EXPECT_EQ(caps.wChannels, 2);
  EXPECT_EQ(caps.dwSupport & (WAVECAPS_VOLUME | WAVECAPS_PITCH | WAVECAPS_PLAYBACKRATE),
            WAVECAPS_VOLUME | WAVECAPS_PITCH | WAVECAPS_PLAYBACKRATE);
  // The only device is id 0, so id 1 is out of range.
  EXPECT_EQ(waveOutGetDevCapsA(1, &caps, sizeof caps), MMSYSERR_BADDEVICEID);

  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  EXPECT_EQ(wave.OpenOutputs(), 0);
  // After closing, the handle is stale: every call with it, a second close included, answers
  // MMSYSERR_INVALHANDLE, and so does a null handle.
  EXPECT_TRUE(wave.Pull16(8).empty()) << "nothing open to pull from";
  DWORD v = 0;
  EXPECT_EQ(waveOutGetVolume(h, &v), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutPause(nullptr), MMSYSERR_INVALHANDLE);
}

TEST(WaveOutTest, DeclinedOpenLeavesNoHandle) {
  fake::TFakeWave wave;
  wave.Decline(1, 11025, 8);
  WAVEFORMATEX f = Pcm(1, 11025, 8);
  // Preset to a non-null value so the test proves a failed open writes nullptr back.
  HWAVEOUT h = reinterpret_cast<HWAVEOUT>(1);
  EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, WAVE_ALLOWSYNC), WAVERR_BADFORMAT);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(wave.OpenOutputs(), 0);
}

// Each TEST_F gets a fresh fake device and an open 2 × 11025 × 16 handle on it. fWave is a member,
// so it is built before SetUp runs and outlives TearDown, which closes the handle while the device
// still exists.
class OpenWaveOut : public ::testing::Test {
 protected:
  void SetUp() override {
    WAVEFORMATEX f = Pcm(2, 11025, 16);
    ASSERT_EQ(waveOutOpen(&fHandle, WAVE_MAPPER, &f, 0, 0, WAVE_ALLOWSYNC), MMSYSERR_NOERROR);
  }
  void TearDown() override { (void)waveOutClose(fHandle); }
  fake::TFakeWave fWave;
  HWAVEOUT fHandle = nullptr;
};

// The defaults are full volume on both channels, 0xFFFFFFFF, and a rate and pitch of 0x00010000,
// which is 1.0 in 16.16 fixed point.
TEST_F(OpenWaveOut, ControlsKeepTheirWordsAndVolumeBelongsToTheDevice) {
  DWORD v = 0;
  EXPECT_EQ(waveOutGetVolume(fHandle, &v), MMSYSERR_NOERROR);
  EXPECT_EQ(v, 0xFFFFFFFFu);
  EXPECT_EQ(waveOutGetPlaybackRate(fHandle, &v), MMSYSERR_NOERROR);
  EXPECT_EQ(v, 0x00010000u);
  EXPECT_EQ(waveOutGetPitch(fHandle, &v), MMSYSERR_NOERROR);
  EXPECT_EQ(v, 0x00010000u);

  // Each control reads back the exact word it was set to, here a pitch of 2.0 and a rate of 0.5.
  EXPECT_EQ(waveOutSetVolume(fHandle, 0x12345678), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutSetPitch(fHandle, 0x00020000), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutSetPlaybackRate(fHandle, 0x00008000), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutGetPitch(fHandle, &v), MMSYSERR_NOERROR);
  EXPECT_EQ(v, 0x00020000u);
  EXPECT_EQ(waveOutGetPlaybackRate(fHandle, &v), MMSYSERR_NOERROR);
  EXPECT_EQ(v, 0x00008000u);
  EXPECT_EQ(waveOutSetPlaybackRate(fHandle, 0), MMSYSERR_INVALPARAM) << "a rate of 0 never advances";

  // A second handle on the same device sees the device's volume.
  WAVEFORMATEX f = Pcm(1, 11025, 8);
  HWAVEOUT second = nullptr;
  // This is opened with another format, but it still reads the volume set through fHandle, so
  // volume is kept per device and not per handle.
  ASSERT_EQ(waveOutOpen(&second, WAVE_MAPPER, &f, 0, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutGetVolume(second, &v), MMSYSERR_NOERROR);
  EXPECT_EQ(v, 0x12345678u);
  EXPECT_EQ(waveOutClose(second), MMSYSERR_NOERROR);
}

TEST_F(OpenWaveOut, LackingControlsAndScriptedFaults) {
  // With pitch lacking, get and set answer MMSYSERR_NOTSUPPORTED, the output word keeps its 7, and
  // the caps drop WAVECAPS_PITCH.
  fWave.Lack(winmm::TWaveControl::Pitch);
  DWORD v = 7;
  EXPECT_EQ(waveOutGetPitch(fHandle, &v), MMSYSERR_NOTSUPPORTED);
  EXPECT_EQ(v, 7u);
  EXPECT_EQ(waveOutSetPitch(fHandle, 1), MMSYSERR_NOTSUPPORTED);
  WAVEOUTCAPSA caps{};
  ASSERT_EQ(waveOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.dwSupport & WAVECAPS_PITCH, 0u);

  // Faults are looked up by function name, so waveOutRestart is unaffected while waveOutPause and
  // the non-query waveOutOpen fail with the scripted codes.
  fWave.FailCall("waveOutPause", MMSYSERR_NOMEM);
  fWave.FailCall("waveOutOpen", MMSYSERR_ALLOCATED);
  EXPECT_EQ(waveOutPause(fHandle), MMSYSERR_NOMEM);
  EXPECT_EQ(waveOutRestart(fHandle), MMSYSERR_NOERROR);
  WAVEFORMATEX f = Pcm(2, 11025, 16);
  HWAVEOUT other = nullptr;
  EXPECT_EQ(waveOutOpen(&other, WAVE_MAPPER, &f, 0, 0, 0), MMSYSERR_ALLOCATED);
  EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &f, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR)
      << "the query form fails under its own name";
  // After ClearFaults the same call succeeds again.
  fWave.ClearFaults();
  EXPECT_EQ(waveOutPause(fHandle), MMSYSERR_NOERROR);
}

// The fake goes out of scope at the closing brace while h is still open, and afterwards h is
// unknown.
TEST(WaveOutTest, ChangingTheDeviceClosesHandlesOpenOnTheOldOne) {
  HWAVEOUT h = nullptr;
  {
    fake::TFakeWave wave;
    WAVEFORMATEX f = Pcm(2, 11025, 16);
    ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, 0), MMSYSERR_NOERROR);
  }
  EXPECT_EQ(waveOutClose(h), MMSYSERR_INVALHANDLE);
}

}  // namespace

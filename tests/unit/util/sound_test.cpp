// Sound effects on the real mixer, heard through SDL's disk driver.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "easyxex.h"
#include "util/audio_test_support.h"

using audiotest::output_mark;
using audiotest::scratch_dir;
using audiotest::silent_for;
using audiotest::sleep_ms;
using audiotest::wait_for_sound;

namespace {

class SoundTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    audiotest::use_disk_audio();
    blip = scratch_dir() + "blip.wav";
    other = scratch_dir() + "other_blip.wav";
    audiotest::write_tone_wav(blip, 0.2);
    audiotest::write_tone_wav(other, 0.2, 880.0);
  }
  void SetUp() override { mciSendStringA("close all", nullptr, 0, nullptr); }
  void TearDown() override { stop_sound(); }

  static std::string blip, other;
};
std::string SoundTest::blip, SoundTest::other;

TEST_F(SoundTest, EffectPlaysOnceAndEnds) {
  size_t mark = output_mark();
  EXPECT_EQ(play_sound(blip.c_str(), false), TRUE);
  ASSERT_TRUE(audiotest::disk_audio_active()) << "audio was opened before the disk driver was chosen";
  EXPECT_TRUE(wait_for_sound(mark, 500));
  sleep_ms(300);
  EXPECT_TRUE(silent_for(200));
}

TEST_F(SoundTest, LoopKeepsPlayingUntilStopSound) {
  EXPECT_EQ(play_sound(blip.c_str(), true), TRUE);
  sleep_ms(600);  // three times its length
  EXPECT_TRUE(wait_for_sound(output_mark(), 300));
  EXPECT_EQ(stop_sound(), TRUE);
  EXPECT_TRUE(silent_for(300));
}

TEST_F(SoundTest, NewEffectCutsTheOldOneOff) {
  play_sound(blip.c_str(), true);
  sleep_ms(100);
  EXPECT_EQ(play_sound(other.c_str(), false), TRUE);
  sleep_ms(300);  // the new one has ended; the looping one must not come back
  EXPECT_TRUE(silent_for(300));
}

TEST_F(SoundTest, UnplayableFilePlaysTheDefaultBeep) {
  std::string missing = scratch_dir() + "no_such_sound.wav";
  size_t mark = output_mark();
  EXPECT_EQ(play_sound(missing.c_str(), false), TRUE);  // a sound did play: the beep
  EXPECT_TRUE(wait_for_sound(mark, 500));
  sleep_ms(200);
  EXPECT_TRUE(silent_for(200));  // a short beep
}

TEST_F(SoundTest, NoDefaultFlagKeepsQuiet) {
  std::string missing = scratch_dir() + "no_such_sound.wav";
  EXPECT_EQ(PlaySoundA(missing.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT), FALSE);
  EXPECT_TRUE(silent_for(300));
}

TEST_F(SoundTest, NoStopFlagLeavesAPlayingEffect) {
  play_sound(blip.c_str(), true);
  EXPECT_EQ(PlaySoundA(other.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP), FALSE);
  sleep_ms(400);
  EXPECT_TRUE(wait_for_sound(output_mark(), 300));  // the loop still runs
}

TEST_F(SoundTest, SynchronousCallReturnsWhenTheSoundHasEnded) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(PlaySoundA(blip.c_str(), nullptr, SND_FILENAME), TRUE);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 150);
  EXPECT_TRUE(silent_for(200));
}

TEST_F(SoundTest, StoppingWithNothingPlayingIsFine) {
  EXPECT_EQ(stop_sound(), TRUE);
  EXPECT_EQ(stop_sound(), TRUE);
}

}  // namespace

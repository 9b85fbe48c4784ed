// Background music on the real mixer, with the output written to a file by SDL's disk driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "audio/mci_command.h"
#include "easyxex.h"
#include "util/audio_test_support.h"

using audiotest::output_mark;
using audiotest::scratch_dir;
using audiotest::silent_for;
using audiotest::sleep_ms;
using audiotest::wait_for_sound;

namespace {

struct Modes {
  bool playing, paused, stopped;
};
Modes modes() { return Modes{music_is_playing(), music_is_pause(), music_is_stop()}; }

// A WAV path of exactly `length` characters in the scratch folder.
std::string path_of_length(size_t length) {
  std::string path = scratch_dir();
  path += std::string(length - path.size() - 4, 'm');
  return path + ".wav";
}

class MusicTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    audiotest::use_disk_audio();
    oneSecond = scratch_dir() + "one_second.wav";
    twoSeconds = scratch_dir() + "two_seconds.wav";
    short_ = scratch_dir() + "short.wav";
    audiotest::write_tone_wav(oneSecond, 1.0);
    audiotest::write_tone_wav(twoSeconds, 2.0, 660.0);
    audiotest::write_tone_wav(short_, 0.2);
  }
  void TearDown() override { mciSendStringA("close all", nullptr, 0, nullptr); }

  static std::string oneSecond, twoSeconds, short_;
};
std::string MusicTest::oneSecond, MusicTest::twoSeconds, MusicTest::short_;

TEST_F(MusicTest, PlayingARealFileMakesSound) {
  size_t mark = output_mark();
  EXPECT_EQ(play_music(oneSecond.c_str(), false), 0u);
  ASSERT_TRUE(audiotest::disk_audio_active()) << "audio was opened before the disk driver was chosen";
  Modes m = modes();
  EXPECT_TRUE(m.playing);
  EXPECT_FALSE(m.paused);
  EXPECT_FALSE(m.stopped);
  EXPECT_TRUE(wait_for_sound(mark, 1000));
}

TEST_F(MusicTest, PositionAdvancesInMilliseconds) {
  play_music(oneSecond.c_str(), false);
  sleep_ms(400);
  int position = music_position();
  EXPECT_GE(position, 300);
  EXPECT_LE(position, 700);
}

TEST_F(MusicTest, PauseAndResume) {
  play_music(oneSecond.c_str(), true);
  sleep_ms(100);
  EXPECT_EQ(pause_music(), 0u);
  Modes m = modes();
  EXPECT_FALSE(m.playing);
  EXPECT_TRUE(m.paused);
  EXPECT_FALSE(m.stopped);
  EXPECT_TRUE(silent_for(200));
  int pausedAt = music_position();
  sleep_ms(100);
  EXPECT_EQ(music_position(), pausedAt);

  size_t mark = output_mark();
  EXPECT_EQ(resume_music(), 0u);
  m = modes();
  EXPECT_TRUE(m.playing);
  EXPECT_FALSE(m.paused);
  EXPECT_FALSE(m.stopped);
  EXPECT_TRUE(wait_for_sound(mark, 1000));
}

TEST_F(MusicTest, StopLeavesOnlyStopped) {
  play_music(oneSecond.c_str(), true);
  sleep_ms(100);
  EXPECT_EQ(stop_music(), 0u);
  Modes m = modes();
  EXPECT_FALSE(m.playing);
  EXPECT_FALSE(m.paused);
  EXPECT_TRUE(m.stopped);
  EXPECT_TRUE(silent_for(200));
  EXPECT_EQ(music_length(), 1000);  // the track stays open after a stop
}

TEST_F(MusicTest, StopWhilePausedReadsStopped) {
  play_music(oneSecond.c_str(), true);
  pause_music();
  stop_music();
  Modes m = modes();
  EXPECT_FALSE(m.playing);
  EXPECT_FALSE(m.paused);
  EXPECT_TRUE(m.stopped);
}

TEST_F(MusicTest, MissingFileLeavesNothingPlaying) {
  play_music(oneSecond.c_str(), true);
  std::string missing = scratch_dir() + "no_such_file.wav";
  EXPECT_NE(play_music(missing.c_str(), false), 0u);
  Modes m = modes();
  EXPECT_FALSE(m.playing);
  EXPECT_FALSE(m.paused);
  EXPECT_FALSE(m.stopped);  // no track is open at all
  EXPECT_EQ(music_position(), 0);
  EXPECT_EQ(music_length(), 0);
  EXPECT_TRUE(silent_for(200));
}

TEST_F(MusicTest, SecondPlayReplacesTheFirstFromItsStart) {
  play_music(oneSecond.c_str(), false);
  sleep_ms(400);
  ASSERT_GE(music_position(), 250);
  EXPECT_EQ(play_music(twoSeconds.c_str(), false), 0u);
  EXPECT_LT(music_position(), 150);
  EXPECT_EQ(music_length(), 2000);
  EXPECT_TRUE(music_is_playing());
}

TEST_F(MusicTest, LengthOfAOneSecondFile) {
  play_music(oneSecond.c_str(), false);
  EXPECT_NEAR(music_length(), 1000, 5);
}

TEST_F(MusicTest, TrackAtItsEndReadsStoppedUnlessRepeated) {
  play_music(short_.c_str(), false);
  sleep_ms(500);
  Modes m = modes();
  EXPECT_FALSE(m.playing);
  EXPECT_TRUE(m.stopped);

  play_music(short_.c_str(), true);
  sleep_ms(500);
  EXPECT_TRUE(music_is_playing());
  EXPECT_LT(music_position(), 200);  // it went round again
  size_t mark = output_mark();
  EXPECT_TRUE(wait_for_sound(mark, 500));
}

TEST_F(MusicTest, NameOfExactly240CharactersPlays) {
  std::string path = path_of_length(240);
  audiotest::write_tone_wav(path, 1.0);
  EXPECT_EQ(play_music(path.c_str(), false), 0u);
  EXPECT_TRUE(music_is_playing());
}

TEST_F(MusicTest, LongerNameSendsNothingAndKeepsTheTrack) {
  std::string path = path_of_length(241);
  audiotest::write_tone_wav(path, 1.0);  // a real file: only the length stops it
  play_music(oneSecond.c_str(), false);
  sleep_ms(300);
  EXPECT_EQ(play_music(path.c_str(), false), MUSIC_NAME_TOO_LONG);
  EXPECT_TRUE(music_is_playing());
  EXPECT_GE(music_position(), 200);  // not restarted
  EXPECT_EQ(music_length(), 1000);
}

TEST_F(MusicTest, NamesWithBlanksNeedTheCallersQuotes) {
  std::string path = scratch_dir() + "with blank.wav";
  audiotest::write_tone_wav(path, 1.0);
  EXPECT_NE(play_music(path.c_str(), false), 0u);
  EXPECT_FALSE(music_is_playing());
  std::string quoted = "\"" + path + "\"";
  EXPECT_EQ(play_music(quoted.c_str(), false), 0u);
  EXPECT_TRUE(music_is_playing());
}

TEST_F(MusicTest, NullNameClosesTheTrack) {
  play_music(oneSecond.c_str(), false);
  EXPECT_NE(play_music(nullptr, false), 0u);
  EXPECT_FALSE(music_is_playing());
}

TEST_F(MusicTest, SoundEffectsLeaveTheMusicAlone) {
  play_music(oneSecond.c_str(), true);
  play_sound(short_.c_str(), false);
  stop_sound();
  EXPECT_TRUE(music_is_playing());
  EXPECT_EQ(music_length(), 1000);
}

// With no audio device every operation returns and every query gives its neutral value. The
// check runs in a fresh process, since this one may have its audio open already.
int exercise_without_device(const std::string& file) {
  setenv("SDL_AUDIODRIVER", "glossavo-no-such-driver", 1);
  int failures = 0;
  auto check = [&failures](bool ok, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "failed: %s\n", what);
      ++failures;
    }
  };
  check(play_music(file.c_str(), true) != 0, "play_music reports failure");
  check(!music_is_playing() && !music_is_pause() && !music_is_stop(), "no mode");
  check(music_position() == 0 && music_length() == 0, "position and length 0");
  check(pause_music() != 0 && resume_music() != 0 && stop_music() != 0, "commands report failure");
  check(play_sound(file.c_str(), true) == FALSE, "play_sound reports failure");
  check(play_sound("missing.wav", false) == FALSE, "no default sound either");
  stop_sound();
  char reply[8] = "xxxxxxx";
  check(mciSendStringA("status bgm mode", reply, sizeof reply, nullptr) == MCIERR_HARDWARE && reply[0] == 0,
        "status query: no-device error and an empty reply");
  return failures;
}

TEST(MusicNoDeviceDeathTest, EveryCallReturnsANeutralValue) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string file = scratch_dir() + "no_device.wav";
  audiotest::write_tone_wav(file, 0.2);
  EXPECT_EXIT(std::exit(exercise_without_device(file)), testing::ExitedWithCode(0), "");
}

}  // namespace

// Multimedia command strings: the parser on its own, then mciSendStringA on the real mixer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/mci_command.h"
#include "easyxex.h"
#include "util/audio_test_support.h"

using audiotest::scratch_dir;

namespace {

// One row of the parser table: the command text, the expected error with 0 for success, and the
// fields expected in MciCommand. For some errors the fields are compared too and hold what was
// read up to that point.
struct ParseCase {
  const char* text;
  DWORD error;
  MciVerb verb;
  const char* file;
  const char* name;
  bool repeat;
  MciItem item;
};

TEST(MciParseTest, CommandTable) {
  const MciVerb O = MciVerb::Open, P = MciVerb::Play, S = MciVerb::Status, C = MciVerb::Close;
  const MciItem none = MciItem::None;
  // Without an alias the file name serves as the name. Names are folded to lower case, so BGM
  // becomes bgm. Parsing stops at the first word it cannot use: "shareable" ends the command
  // before "alias x", and the name stays a.wav. The word "all" is refused by open and play but
  // accepted by close.
  const ParseCase cases[] = {
      {"open a.wav alias bgm", 0, O, "a.wav", "bgm", false, none},
      {"open a.wav", 0, O, "a.wav", "a.wav", false, none},
      {"open \"my song.mp3\" alias BGM", 0, O, "my song.mp3", "bgm", false, none},
      {"open a.mid type sequencer alias m notify", 0, O, "a.mid", "m", false, none},
      {"  OPEN\ta.wav\r\nALIAS  x  ", 0, O, "a.wav", "x", false, none},
      {"open \"\" alias x", MCIERR_MISSING_DEVICE_NAME, O, "", "", false, none},
      {"open a.wav alias", MCIERR_MISSING_STRING_ARGUMENT, O, "a.wav", "a.wav", false, none},
      {"open a.wav type", MCIERR_MISSING_STRING_ARGUMENT, O, "a.wav", "a.wav", false, none},
      {"open \"a.wav alias x", MCIERR_NO_CLOSING_QUOTE, O, "", "", false, none},
      {"open a.wav alias all", MCIERR_CANNOT_USE_ALL, O, "a.wav", "all", false, none},
      {"open a.wav shareable alias x", MCIERR_UNRECOGNIZED_KEYWORD, O, "a.wav", "a.wav", false, none},
      {"play bgm", 0, P, "", "bgm", false, none},
      {"play bgm repeat", 0, P, "", "bgm", true, none},
      {"Play Bgm Repeat Notify", 0, P, "", "bgm", true, none},
      {"play bgm from 10", MCIERR_UNRECOGNIZED_KEYWORD, P, "", "bgm", false, none},
      {"play all", MCIERR_CANNOT_USE_ALL, P, "", "all", false, none},
      {"play", MCIERR_MISSING_DEVICE_NAME, P, "", "", false, none},
      {"status bgm mode", 0, S, "", "bgm", false, MciItem::Mode},
      {"status bgm position", 0, S, "", "bgm", false, MciItem::Position},
      {"status bgm LENGTH", 0, S, "", "bgm", false, MciItem::Length},
      {"status bgm ready", 0, S, "", "bgm", false, MciItem::Ready},
      {"status bgm", MCIERR_MISSING_PARAMETER, S, "", "bgm", false, none},
      {"status bgm mode length", MCIERR_UNRECOGNIZED_KEYWORD, S, "", "bgm", false, MciItem::Mode},
      {"status bgm volume", MCIERR_UNRECOGNIZED_KEYWORD, S, "", "bgm", false, none},
      {"close all", 0, C, "", "all", false, none},
      {"close bgm repeat", MCIERR_UNRECOGNIZED_KEYWORD, C, "", "bgm", false, none},
      {"pause bgm", 0, MciVerb::Pause, "", "bgm", false, none},
      {"resume bgm", 0, MciVerb::Resume, "", "bgm", false, none},
      {"stop bgm", 0, MciVerb::Stop, "", "bgm", false, none},
      {"seek bgm to start", 0, MciVerb::Seek, "", "bgm", false, none},
      {"seek bgm to end", 0, MciVerb::Seek, "", "bgm", false, none},
      {"seek bgm to 1500", MCIERR_UNSUPPORTED_FUNCTION, MciVerb::Seek, "", "bgm", false, none},
      {"seek bgm", MCIERR_MISSING_PARAMETER, MciVerb::Seek, "", "bgm", false, none},
      {"seek bgm to", MCIERR_MISSING_PARAMETER, MciVerb::Seek, "", "bgm", false, none},
      {"seek bgm to soon", MCIERR_BAD_INTEGER, MciVerb::Seek, "", "bgm", false, none},
      {"seek bgm to -5", MCIERR_BAD_INTEGER, MciVerb::Seek, "", "bgm", false, none},
      {"seek bgm to start to end", MCIERR_UNRECOGNIZED_KEYWORD, MciVerb::Seek, "", "bgm", false, none},
      {"", MCIERR_MISSING_COMMAND_STRING, O, "", "", false, none},
      {" \t\r\n", MCIERR_MISSING_COMMAND_STRING, O, "", "", false, none},
      {"\"", MCIERR_NO_CLOSING_QUOTE, O, "", "", false, none},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    // A new command per row, so fields left over from the previous row cannot satisfy the checks.
    MciCommand cmd;
    EXPECT_EQ(parse_mci_command(c.text, cmd), c.error);
    // For the remaining errors just the number is compared, so the verb, file and name columns of
    // those rows have no effect.
    if (c.error == 0 || c.error == MCIERR_UNRECOGNIZED_KEYWORD || c.error == MCIERR_MISSING_STRING_ARGUMENT ||
        c.error == MCIERR_CANNOT_USE_ALL) {
      // What was read before the fault is where it stood.
      EXPECT_EQ(cmd.verb, c.verb);
      EXPECT_EQ(cmd.file, c.file);
      EXPECT_EQ(cmd.name, c.name);
      EXPECT_EQ(cmd.repeat, c.repeat);
      EXPECT_EQ(cmd.item, c.item);
    }
  }
  MciCommand cmd;
  EXPECT_EQ(parse_mci_command(nullptr, cmd), MCIERR_MISSING_COMMAND_STRING);
}

TEST(MciParseTest, CaseFoldingSparesChineseCharacters) {
  // "\x81\x41" and "\x81\x61" are two different GBK characters whose second bytes are 'A'
  // and 'a'; folding must not merge them.
  EXPECT_EQ(fold_gbk_case("\x81\x41"), "\x81\x41");
  EXPECT_EQ(fold_gbk_case("\x81\x61"), "\x81\x61");
  // The two-byte character passes through untouched, and the Z behind it is folded again, so the
  // scan has to step over exactly two bytes.
  EXPECT_EQ(fold_gbk_case("BGM\xD2\xF4Z"), "bgm\xD2\xF4z");
  // There is no second byte to skip here, and the fold must not reach past the end for one.
  EXPECT_EQ(fold_gbk_case("\x81"), "\x81");  // a lead byte cut off at the end
}

class MciSendTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The driver has to be chosen before the first audio call of the process, so this comes ahead
    // of any command string.
    audiotest::use_disk_audio();
    tone = scratch_dir() + "mci_tone.wav";
    // One second of tone is why "status t length" answers 1000 in the tests below: the unit is
    // milliseconds.
    audiotest::write_tone_wav(tone, 1.0);
  }
  // Aliases outlive a test. Without this, the next "open ... alias t" would fail as a duplicate,
  // and a tone could still be sounding.
  void TearDown() override { mciSendStringA("close all", nullptr, 0, nullptr); }

  static DWORD send(const std::string& command) {
    return mciSendStringA(command.c_str(), nullptr, 0, nullptr);
  }
  // Returns just the reply and drops the error number. A failed query therefore shows up as an
  // empty string; use send to see which error it was.
  static std::string ask(const std::string& command) {
    char reply[64] = {};
    mciSendStringA(command.c_str(), reply, sizeof reply, nullptr);
    return reply;
  }

  static std::string tone;
};
std::string MciSendTest::tone;

TEST_F(MciSendTest, ErrorNumbers) {
  // The name ends in .wav but the content is plain text, which separates "cannot be decoded" from
  // "cannot be found".
  std::string text = scratch_dir() + "not_audio.wav";
  FILE* f = std::fopen(text.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("this is no sound at all\n", f);
  std::fclose(f);
  // The rows for duplicate alias and unknown keyword need an open device named t; otherwise they
  // would fail for another reason.
  ASSERT_EQ(send("open " + tone + " alias t"), 0u);

  struct Case {
    std::string command;
    DWORD error;
  };
  // "alias T" collides with the open t because names are compared after case folding.
  const Case cases[] = {
      {"status nobody mode", MCIERR_INVALID_DEVICE_NAME},
      {"play nobody", MCIERR_INVALID_DEVICE_NAME},
      {"close nobody", MCIERR_INVALID_DEVICE_NAME},
      {"open " + scratch_dir() + "missing.wav alias m", MCIERR_FILE_NOT_FOUND},
      {"open " + scratch_dir() + " alias d", MCIERR_FILE_NOT_FOUND},  // a folder
      {"open /dev/zero alias z", MCIERR_FILE_NOT_FOUND},              // a device, never read
      {"open " + text + " alias n", MCIERR_INVALID_FILE},
      {"open " + tone + " alias T", MCIERR_DUPLICATE_ALIAS},
      {"jump t", MCIERR_UNRECOGNIZED_COMMAND},
      {"play t backwards", MCIERR_UNRECOGNIZED_KEYWORD},
      {"", MCIERR_MISSING_COMMAND_STRING},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(send(c.command), c.error) << c.command;
  }
  // If n had stayed registered, its mode would come back here instead of an empty reply.
  EXPECT_EQ(ask("status n mode"), "");  // the failed open left no device behind
  EXPECT_EQ(mciSendStringA(nullptr, nullptr, 0, nullptr), MCIERR_MISSING_COMMAND_STRING);
}

TEST_F(MciSendTest, RepliesStayWithinTheirBuffer) {
  ASSERT_EQ(send("open " + tone + " alias t"), 0u);
  // The size counts the terminator: "1000" needs 5 bytes, and with 4 the reply is cut to "100" and
  // reported as an overflow.
  struct Case {
    UINT size;
    DWORD error;
    const char* reply;
  };
  // "status t length" answers "1000".
  const Case cases[] = {
      {64, 0, "1000"},
      {5, 0, "1000"},
      {4, MCIERR_PARAM_OVERFLOW, "100"},
      {2, MCIERR_PARAM_OVERFLOW, "1"},
      {1, MCIERR_PARAM_OVERFLOW, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[80];
    // The filler shows writes past the stated size; the array is larger than the biggest size
    // tried, so such a write still lands inside it.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(mciSendStringA("status t length", buffer, c.size, nullptr), c.error);
    EXPECT_STREQ(buffer, c.reply);
    for (size_t i = c.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << "byte " << i;
  }
  // A buffer with no room at all cannot take the reply that is due.
  char untouched = '#';
  // With size 0 not even a terminator may be written.
  EXPECT_EQ(mciSendStringA("status t length", &untouched, 0, nullptr), MCIERR_PARAM_OVERFLOW);
  EXPECT_EQ(untouched, '#');
  // A null buffer means that no reply is wanted, so this succeeds whatever size is passed.
  EXPECT_EQ(mciSendStringA("status t length", nullptr, 32, nullptr), 0u);

  // A failed query empties the reply rather than leaving old text in it.
  char stale[16] = "playing";
  EXPECT_EQ(mciSendStringA("status nobody mode", stale, sizeof stale, nullptr), MCIERR_INVALID_DEVICE_NAME);
  EXPECT_STREQ(stale, "");
}

TEST_F(MciSendTest, StatusItems) {
  // Quotes keep the path as one word, and the device type is accepted without changing how the
  // file is opened.
  ASSERT_EQ(send("open \"" + tone + "\" type waveaudio alias t"), 0u);
  EXPECT_EQ(ask("status t mode"), "stopped");
  EXPECT_EQ(ask("status t position"), "0");
  EXPECT_EQ(ask("status t length"), "1000");
  EXPECT_EQ(ask("status t ready"), "true");
  // Verb, alias and status item are matched without regard to case.
  EXPECT_EQ(send("Play T"), 0u);
  EXPECT_EQ(ask("STATUS t MODE"), "playing");
}

TEST_F(MciSendTest, OneMusicChannelForAllAliases) {
  ASSERT_EQ(send("open " + tone + " alias first"), 0u);
  ASSERT_EQ(send("open " + tone + " alias second"), 0u);
  EXPECT_EQ(send("play first repeat"), 0u);
  EXPECT_EQ(send("play second"), 0u);
  // Starting second takes the one music channel away from first, which then reads as stopped at
  // position 0 although it was set to repeat.
  EXPECT_EQ(ask("status first mode"), "stopped");
  EXPECT_EQ(ask("status first position"), "0");
  EXPECT_EQ(ask("status second mode"), "playing");
  // Pausing or stopping a track that does not sound changes nothing.
  EXPECT_EQ(send("pause first"), 0u);
  EXPECT_EQ(send("stop first"), 0u);
  EXPECT_EQ(ask("status second mode"), "playing");
  EXPECT_EQ(send("close second"), 0u);
  EXPECT_EQ(ask("status second mode"), "");
  // Closing the sounding track does not hand the channel back: first has to be played again to be
  // heard.
  EXPECT_EQ(ask("status first mode"), "stopped");
}

TEST_F(MciSendTest, PlayResumesAPausedTrack) {
  ASSERT_EQ(send("open " + tone + " alias t"), 0u);
  send("play t");
  // Asking for 200 ms after a sleep of 300 leaves room for the output to start, and the one-second
  // tone is still far from its end.
  audiotest::sleep_ms(300);
  send("pause t");
  int pausedAt = std::atoi(ask("status t position").c_str());
  EXPECT_GE(pausedAt, 200);
  EXPECT_EQ(send("play t"), 0u);
  EXPECT_EQ(ask("status t mode"), "playing");
  // A restart from the beginning would read close to 0 here.
  EXPECT_GE(std::atoi(ask("status t position").c_str()), pausedAt);
}

TEST_F(MciSendTest, PlayAfterStopGoesOnAndSeekGoesBack) {
  ASSERT_EQ(send("open " + tone + " alias t"), 0u);
  send("play t");
  audiotest::sleep_ms(300);
  EXPECT_EQ(send("stop t"), 0u);
  int stoppedAt = std::atoi(ask("status t position").c_str());
  EXPECT_GE(stoppedAt, 200);
  EXPECT_EQ(ask("status t mode"), "stopped");
  // Long enough for a position that was still running to move on visibly.
  audiotest::sleep_ms(200);
  EXPECT_EQ(std::atoi(ask("status t position").c_str()), stoppedAt) << "a stopped track stands still";
  EXPECT_EQ(send("play t"), 0u);
  // Stop keeps the position, so play goes on from there; going back to the beginning takes a seek.
  EXPECT_GE(std::atoi(ask("status t position").c_str()), stoppedAt);
  EXPECT_EQ(ask("status t mode"), "playing");

  EXPECT_EQ(send("seek t to start"), 0u);
  EXPECT_EQ(ask("status t mode"), "stopped");  // seeking stops a playing track
  EXPECT_EQ(ask("status t position"), "0");
  EXPECT_EQ(send("play t"), 0u);
  // Read straight after play, so a track that really began again has not yet come as far as where
  // it was stopped.
  EXPECT_LT(std::atoi(ask("status t position").c_str()), stoppedAt);

  EXPECT_EQ(send("seek t to end"), 0u);
  // The end position equals the track length in milliseconds.
  EXPECT_EQ(ask("status t position"), "1000");
  EXPECT_EQ(send("seek nobody to start"), MCIERR_INVALID_DEVICE_NAME);
}

TEST_F(MciSendTest, PlayRepeatOnAPausedTrackResumesItLooping) {
  std::string longer = scratch_dir() + "mci_tone_2500.wav";
  // The one-second tone is too short: the pause has to fall after the first full second for the
  // position check below to tell resuming from restarting.
  audiotest::write_tone_wav(longer, 2.5);
  ASSERT_EQ(send("open " + longer + " alias t"), 0u);
  send("play t");  // once through
  audiotest::sleep_ms(1200);
  send("pause t");
  EXPECT_EQ(send("play t repeat"), 0u);
  // It goes on from about where it was: SDL_mixer 2.6 seeks a WAV to the whole second.
  EXPECT_GE(std::atoi(ask("status t position").c_str()), 1000);
  EXPECT_EQ(ask("status t mode"), "playing");
  // Resumed at 1000 ms or later, the track reaches its 2500 ms within this sleep (1000 + 1800 =
  // 2800), so it can still be playing only if it loops.
  audiotest::sleep_ms(1800);  // past the end of the track
  EXPECT_EQ(ask("status t mode"), "playing");
}

TEST_F(MciSendTest, CloseAllClosesEveryAlias) {
  send("open " + tone + " alias a");
  send("open " + tone + " alias b");
  send("play b");
  EXPECT_EQ(send("close all"), 0u);
  // send is used because the error number matters here; ask would return an empty string for other
  // failures too.
  EXPECT_EQ(send("status a mode"), MCIERR_INVALID_DEVICE_NAME);
  EXPECT_EQ(send("status b mode"), MCIERR_INVALID_DEVICE_NAME);
  // Both tracks being gone is not enough: the mixed output has to fall silent while it is still
  // being written.
  EXPECT_TRUE(audiotest::silent_for(200));
}

TEST_F(MciSendTest, ChineseFileNamesArriveAsGbk) {
  // The file is created under its UTF-8 name; the command carries GBK bytes, as this test
  // file's literals are compiled to GBK.
  audiotest::write_tone_wav(scratch_dir() + u8"音乐.wav", 1.0);
  std::string gbkName = scratch_dir() + "音乐.wav";
  // Guards the premise of the test. If the plain literal were compiled as UTF-8, both names would
  // be equal and no conversion from GBK would be exercised.
  ASSERT_NE(gbkName, scratch_dir() + u8"音乐.wav");
  EXPECT_EQ(send("open \"" + gbkName + "\" alias song"), 0u);
  EXPECT_EQ(send("play song"), 0u);
  EXPECT_EQ(ask("status song mode"), "playing");
}

TEST_F(MciSendTest, GarbageNeverOverrunsTheReply) {
  // Valid verbs and keywords mixed with a lone quote, a GBK character, a cut-off lead byte and a
  // real file name, so that some commands get past the parser and others break off inside it.
  const char* words[] = {"open",  "close",    "play", "pause",     "resume", "stop", "status",
                         "alias", "repeat",   "mode", "position",  "length", "all",  "\"",
                         "t",     " ",        "seek", "to",        "start",  "end",  "notify",
                         "type",  "\xD2\xF4", "\x81", tone.c_str()};
  ASSERT_EQ(send("open " + tone + " alias t"), 0u);
  // A fixed seed makes a failing round come back on the next run with the same library.
  srand(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string command;
    int parts = rand() % 8;
    for (int i = 0; i < parts; ++i) {
      // About one part in four is a raw byte from 1 to 255, with no space added, so it can run
      // into the word that follows.
      if (rand() % 4 == 0) {
        command += char(1 + rand() % 255);  // any byte but the terminator
      } else {
        command += words[rand() % (sizeof words / sizeof *words)];
        command += ' ';
      }
    }
    // Sizes 0 to 11 in a buffer of 24 leave at least 13 filler bytes to reveal an overrun.
    UINT size = UINT(rand() % 12);
    char buffer[24];
    std::memset(buffer, '#', sizeof buffer);
    mciSendStringA(command.c_str(), buffer, size, nullptr);
    for (size_t i = size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << command;
    // Whenever there is room for one byte, the reply must be terminated within the stated size,
    // whether the command worked or not. Size 0 has no room for that.
    if (size > 0) {
      ASSERT_NE(std::memchr(buffer, 0, size), nullptr) << command;
    }
  }
  for (char fill : {'a', '"', ' ', '\xFF'}) {
    // One MiB of a single repeated byte forms no valid command: blanks count as a missing command,
    // for example. The call has to fail and leave an empty reply.
    std::string huge(1 << 20, fill);
    char buffer[8];
    EXPECT_NE(mciSendStringA(huge.c_str(), buffer, sizeof buffer, nullptr), 0u);
    EXPECT_EQ(buffer[0], '\0');
  }
}

}  // namespace

// The word-list reader: encodings, the line and field forms spreadsheets and editors write,
// every kind of bad line with its number, and files that are no word list at all. This file is
// compiled with a GBK execution charset: plain Chinese literals are GBK bytes (as the game
// holds glosses), u8 literals are UTF-8 (as most files arrive).
#include "word_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game.h"
#include "headless.h"
#include "outlined_text.h"
#include "word_fit.h"

namespace {

// n pairs "fillerNN<separator><gloss>", one a line; the gloss in the file's encoding.
std::string filler(int n, const std::string& separator = "\t", const std::string& gloss = u8"词") {
  std::string out;
  for (int i = 0; i < n; ++i) out += "filler" + std::to_string(i) + separator + gloss + "\n";
  return out;
}

std::string writeFile(const std::string& name, const std::string& bytes) {
  std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string problemsOf(const ListReading& reading) { return describeProblems("list", reading); }

}  // namespace

TEST(WordList, ReadsTheFormsEditorsAndSpreadsheetsWrite) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t pairs;
    std::string english, gloss;  // the first pair; the gloss in GBK
  };
  const std::vector<Case> cases = {
      {"UTF-8 with tabs", std::string(u8"apple\t苹果\n") + filler(19), 20, "apple", "苹果"},
      {"UTF-8 with a byte-order mark, commas and CRLF",
       "\xEF\xBB\xBF" + std::string(u8"bear,熊\r\n") + filler(19, ","), 20, "bear", "熊"},
      // Plain literals are GBK here: the whole file is GBK, and not valid UTF-8.
      {"GBK", std::string("apple,苹果\r\nsweep,打扫\r\n") + filler(18, ",", "词"), 20, "apple", "苹果"},
      // The GBK bytes of 模 happen to be valid UTF-8; the file's other lines are not.
      {"GBK with a line that happens to be valid UTF-8",
       std::string("model,模\napple,苹果\nsweep,打扫\n") + filler(17, ",", "词"), 20, "model", "模"},
      {"CSV with a header row, quotes and a doubled quote",
       std::string(u8"English,Chinese\r\n\"take care of\",\"照顾\"\r\n\"say \"\"hi\"\"\",打招呼\r\n") +
           "\"in, out\",\"" + u8"进，出" + "\"\n" + filler(17, ","),
       20, "take care of", "照顾"},
      {"a Chinese header row", std::string(u8"单词,释义\n") + u8"dusty,布满灰尘的\n" + filler(19, ","), 20,
       "dusty", "布满灰尘的"},
      {"comments, blank lines, a spreadsheet's empty rows and padding",
       std::string(u8"# Unit 3\n\n  # indented comment\n,,\n   \n  among  \t  在...之中  \n") + filler(19),
       20, "among", "在...之中"},
      {"trailing empty fields of a wider sheet, a quoted comment",
       std::string(u8"apple,苹果,,\n\"# Unit 3, part 2\",,\n") + filler(19, ",", u8"词,,"), 20, "apple",
       "苹果"},
      {"a repeated pair counts once", std::string(u8"apple\t苹果\napple\t苹果\n") + filler(19), 20, "apple",
       "苹果"},
      {"no newline at the end", filler(19) + u8"last\t末", 20, "filler0", "词"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListReading reading = parseWordList(c.bytes);
    EXPECT_TRUE(reading.ok()) << problemsOf(reading);
    ASSERT_EQ(reading.words.english.size(), c.pairs);
    ASSERT_EQ(reading.words.chinese.size(), c.pairs);
    EXPECT_EQ(reading.words.english[0], c.english);
    EXPECT_EQ(reading.words.chinese[0], c.gloss);
  }
}

TEST(WordList, ReportsEveryBadLineWithItsNumber) {
  struct Expected {
    int line;  // 0: the file as a whole
    const char* reason;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Expected> problems;
  };
  const std::string wideEnglish(40, 'W');  // 40 bytes, too wide
  std::string wideGloss;
  for (int i = 0; i < 25; ++i) wideGloss += u8"赢";  // 50 bytes, too wide
  const std::vector<Case> cases = {
      {"one of each kind of bad line in a UTF-8 file",
       std::string(u8"# one of each kind\n") +  // 1
           u8"apple 苹果\n" +                   // 2
           u8"\t苹果\n" +                       // 3
           "pear,  \n" +                        // 4
           u8"don\u2019t,不要\n" +              // 5
           u8"smile,\U0001F600\n" +             // 6
           u8"bell\t铃\a\n" +                   // 7
           u8"apple\t苹果\n" +                  // 8: good
           u8"apple\t青苹果\n" +                // 9
           "a,b,c\n" +                          // 10
           u8"\"open,开\n" +                    // 11
           "\"x\"y,z\n" +                       // 12
           std::string(70, 'a') + u8",长\n" +   // 13
           wideEnglish + u8",宽\n" +            // 14
           u8"wide\t" + wideGloss + "\n" +      // 15
           u8"\xFF\xFE"
           "bad,坏\n" +            // 16
           u8"caf\u00E9,咖啡\n" +  // 17
           filler(20),
       {{2, "no tab or comma"},
        {3, "the English side is empty"},
        {4, "the gloss is empty"},
        {5, "U+2019"},
        {6, "U+1F600"},
        {7, "control character U+0007"},
        {9, "\"apple\" has another gloss on line 8"},
        {10, "more than two fields"},
        {11, "double quote is not closed"},
        {12, "text after a closing double quote"},
        {13, "longer than 64 bytes"},
        {14, "the English side is too long for the battle's heads-up line"},
        {15, "the gloss is too long for the battle's heads-up line"},
        {16, "not valid UTF-8"},
        {17, "U+00E9"}}},
      // GBK bytes (plain literals), then GB18030's four-byte form of an emoji.
      {"GB18030 beyond code page 936, and bytes that are no GBK",
       std::string("apple,苹果\nsmile,\x94\x39\xFC\x36\nbad,\x81\x20\n") + filler(19, ",", "词"),
       {{2, "U+1F600"}, {3, "neither UTF-8 nor GBK"}}},
      {"too few pairs", filler(19), {{0, "19 different pairs; a list needs at least 20"}}},
      {"a repeated pair does not make up the number", filler(19) + filler(1), {{0, "19 different pairs"}}},
      {"an empty file", "", {{0, "no pairs"}}},
      {"only a header", "English,Chinese\n", {{0, "no pairs"}}},
      {"bad lines that may make up the number once mended", filler(19) + "lone\n", {{20, "no tab or comma"}}},
      {"UTF-16",
       std::string("\xFF\xFE"
                   "a\0p\0",
                   6),
       {{0, "UTF-16"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListReading reading = parseWordList(c.bytes);
    std::string report = problemsOf(reading);
    ASSERT_EQ(reading.problems.size(), c.problems.size()) << report;
    for (size_t i = 0; i < c.problems.size(); ++i) {
      EXPECT_EQ(reading.problems[i].line, c.problems[i].line) << report;
      EXPECT_NE(reading.problems[i].reason.find(c.problems[i].reason), std::string::npos)
          << "wanted \"" << c.problems[i].reason << "\" in " << report;
    }
  }
}

TEST(WordList, ReportsTheFirstTwentyBadLinesAndCountsTheRest) {
  std::string bytes = filler(20);
  for (int i = 0; i < 30; ++i) bytes += "no separator " + std::to_string(i) + "\n";
  ListReading reading = parseWordList(bytes);
  ASSERT_EQ(reading.problems.size(), size_t(kMaxReportedProblems));
  EXPECT_EQ(reading.problems.front().line, 21);
  EXPECT_EQ(reading.problems.back().line, 40);
  EXPECT_EQ(reading.unreported, 10);
  std::string report = describeProblems("unit3.csv", reading);
  EXPECT_NE(report.find("unit3.csv:21: no tab or comma"), std::string::npos) << report;
  EXPECT_NE(report.find("unit3.csv: 10 more bad lines not shown\n"), std::string::npos) << report;
}

TEST(WordList, RefusesWhatIsNoWordListWithoutWaitingOrReadingItAll) {
  std::string dir = ::testing::TempDir() + "word-list-files/";
  mkdir(dir.c_str(), 0700);
  std::string fifo = dir + "fifo";
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // nobody ever writes to it: opening must not wait
  std::string huge = dir + "huge.csv";
  {
    int fd = open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 100L << 20), 0);  // 100 MB, sparse
    close(fd);
  }
  std::string justOver = writeFile("just-over.tsv", filler(20) + std::string(kMaxListBytes, '#'));
  std::string good = writeFile("good.tsv", filler(20));

  struct Case {
    std::string path;
    const char* reason;  // empty: loads
  };
  const std::vector<Case> cases = {
      {dir + "missing.tsv", "cannot open it: No such file or directory"},
      {dir, "it is a directory"},
      {fifo, "not a regular file"},
      {huge, "104857600 bytes; larger than a word list may be (1048576 bytes)"},
      {justOver, "larger than a word list may be"},
      {good, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ListReading reading = readWordList(c.path);
    if (*c.reason == '\0') {
      EXPECT_TRUE(reading.ok()) << problemsOf(reading);
      EXPECT_EQ(reading.words.english.size(), 20u);
      continue;
    }
    ASSERT_EQ(reading.problems.size(), 1u);
    EXPECT_EQ(reading.problems[0].line, 0);
    EXPECT_NE(reading.problems[0].reason.find(c.reason), std::string::npos) << reading.problems[0].reason;
  }
  unlink(fifo.c_str());
  unlink(huge.c_str());
}

// The limit is what the drawing needs: the longest entry that is let in, drawn as the battle's
// heads-up line draws it, leaves ink nowhere past the battle window's right edge, and one
// character more is refused.
TEST(WordList, TheLongestEntryLetInStaysInsideTheHeadsUpLine) {
  openHeadless(900, 100);  // wider than the battle, to see ink that would be cut off
  for (const std::string& unit : {std::string("m"), std::string("W"), std::string("赢"), std::string("i")}) {
    SCOPED_TRACE(platform::gbk_to_utf8(unit));
    std::string entry;
    while (entryFitProblem(entry + unit).empty()) entry += unit;
    ASSERT_FALSE(entry.empty());
    EXPECT_FALSE(entryFitProblem(entry + unit).empty());

    cleardevice();
    Start::drawOutlinedText(kHeadsUpX, kHeadsUpY, headsUpLine(kBudgetHp, kBudgetScore, entry), WHITE,
                            kHeadsUpSize);
    int rightmost = -1;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 900; ++x)
        if (platform::pixel(x, y) != 0 && x > rightmost) rightmost = x;
    EXPECT_LT(rightmost, kBattleWidth);
    // Unless the byte limit came first, the room is used.
    if (entry.size() + unit.size() <= size_t(kMaxEntryBytes)) {
      EXPECT_GT(rightmost, kBattleWidth - 30) << "room is left unused";
    }
  }
}

TEST(WordList, TheExamplesLoad) {
  openHeadless(600, 800);
  for (const char* name : {"school-life.tsv", "phrases.csv"}) {
    SCOPED_TRACE(name);
    ListReading reading = readWordList(std::string(GLOSSAVO_SOURCE_DIR "/examples/") + name);
    EXPECT_TRUE(reading.ok()) << problemsOf(reading);
    EXPECT_GE(reading.words.english.size(), size_t(kMinListPairs));
    if (std::string(name) != "phrases.csv") continue;
    // The example of long entries shows how long they may be: one gloss comes close.
    int widest = 0;
    for (const std::string& gloss : reading.words.chinese) {
      Start::setSmoothFont(kHeadsUpSize, "Comic Sans MS");
      widest = std::max(widest, textwidth(gloss.c_str()));
    }
    EXPECT_GT(widest, headsUpRoom() - 20);
  }
}

// The programs refuse a bad list before they open any window: with no display at all, a bad
// list gives status 2 and its report, a good one gets as far as the missing display (status 1).
TEST(WordList, TheProgramsStopWithStatusTwoBeforeAnyWindow) {
  std::string bad = writeFile("bad-list.tsv", filler(20) + "lone\n" + u8"\t空\n");
  std::string good = writeFile("good-list.tsv", filler(20));
  std::string log = ::testing::TempDir() + "word-list-stderr.txt";
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 ";
  const std::string game = noDisplay + GLOSSAVO_BINARY_DIR "/glossavo";
  const std::string trace = noDisplay + GLOSSAVO_BINARY_DIR "/glossavo-trace --seed 1";

  int status = std::system((game + " --words " + bad + " 2>" + log).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::string said = readBytes(log);
  EXPECT_NE(said.find("glossavo: " + bad + ":21: no tab or comma"), std::string::npos) << said;
  EXPECT_NE(said.find("glossavo: " + bad + ":22: the English side is empty"), std::string::npos) << said;

  status = std::system((game + " --words 2>" + log).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(readBytes(log).find("--words needs a file"), std::string::npos);

  status = std::system((game + " --words " + good + " 2>/dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1) << "a good list, then no display";

  status = std::system((trace + " --frames 1 --words " + bad + " >/dev/null 2>" + log).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(readBytes(log).find("glossavo-trace: " + bad + ":21:"), std::string::npos) << readBytes(log);

  // A good list replays: a battle of twenty pairs from twenty takes them all, in list order.
  status = std::system((trace + " --frames 0 --words " + good + " >" + log).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string frame = readBytes(log);
  EXPECT_NE(frame.find(u8"\"words\":[[\"filler0\",\"词\"],[\"filler1\","), std::string::npos) << frame;
  EXPECT_NE(frame.find(u8"[\"filler19\",\"词\"]]"), std::string::npos) << frame;
  status = std::system((noDisplay +
                        GLOSSAVO_BINARY_DIR "/glossavo-trace --scene start --seed 1 --frames 3 --words " +
                        good + " >/dev/null")
                           .c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The battle trace tool: its command line, its key scripts, its JSON lines and whole replays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "trace.h"

namespace {

std::vector<int> heldKeys(const std::vector<trace::KeySpan>& spans, int frame) {
  std::vector<int> keys;
  for (int vk : trace::kScriptKeys) {
    if (trace::keyHeldInFrame(spans, frame, vk)) keys.push_back(vk);
  }
  return keys;
}

bool parseCommandLine(const std::vector<const char*>& args, trace::Options& options, std::string& error) {
  std::vector<const char*> argv = {"glossavo-trace"};
  argv.insert(argv.end(), args.begin(), args.end());
  return trace::parseArguments(static_cast<int>(argv.size()), argv.data(), "default-dir", options, error);
}

std::string writeTempFile(const std::string& name, const std::string& text) {
  std::string path = ::testing::TempDir() + name;
  std::ofstream(path) << text;
  return path;
}

// The whole number after "key": in a JSON line.
int numberAfter(const std::string& line, const std::string& key) {
  size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return -999999;
  return std::atoi(line.c_str() + at + key.size() + 3);
}

}  // namespace

TEST(TraceKeyScript, SpansAddUpAndCommentsAndBlankLinesAreSkipped) {
  std::vector<trace::KeySpan> spans;
  std::string error;
  ASSERT_TRUE(
      trace::parseKeyScript("# warm up\n"
                            "1-3 UP   # climb\n"
                            "\n"
                            "   \t\n"
                            "2 SPACE\n"
                            "3-4\tLEFT RIGHT\n"
                            "6-6 DOWN SPACE",
                            spans, error))
      << error;
  EXPECT_EQ(heldKeys(spans, 1), (std::vector<int>{VK_UP}));
  EXPECT_EQ(heldKeys(spans, 2), (std::vector<int>{VK_UP, VK_SPACE}));
  EXPECT_EQ(heldKeys(spans, 3), (std::vector<int>{VK_UP, VK_LEFT, VK_RIGHT}));
  EXPECT_EQ(heldKeys(spans, 4), (std::vector<int>{VK_LEFT, VK_RIGHT}));
  EXPECT_EQ(heldKeys(spans, 5), (std::vector<int>{}));
  EXPECT_EQ(heldKeys(spans, 6), (std::vector<int>{VK_DOWN, VK_SPACE}));
  EXPECT_EQ(heldKeys(spans, 7), (std::vector<int>{}));
}

TEST(TraceKeyScript, RejectsMalformedLinesNamingTheLine) {
  const char* const badLines[] = {
      "0 UP",  "3-2 SPACE", "2 JUMP", "4",      "x UP",     "1- UP",
      "-1 UP", "1-2-3 UP",  "2 up",   "1,2 UP", "+1 SPACE", "99999999999 UP",
  };
  for (const char* bad : badLines) {
    SCOPED_TRACE(bad);
    std::vector<trace::KeySpan> spans;
    std::string error;
    EXPECT_FALSE(trace::parseKeyScript(std::string("1 UP\n") + bad + "\n", spans, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

TEST(TraceArguments, ReadsEveryOptionAndLaterOnesWin) {
  trace::Options options;
  std::string error;
  ASSERT_TRUE(parseCommandLine({"--seed", "5", "--frames", "30", "--keys", "k.txt", "--size", "plane=64x48",
                                "--seed", "4294967295", "--size", "plane=3x5", "--size", "guai2=0x7"},
                               options, error))
      << error;
  EXPECT_EQ(options.seed, 4294967295u);
  EXPECT_EQ(options.frames, 30);
  EXPECT_EQ(options.keysFile, "k.txt");
  EXPECT_EQ(options.spritesDir, "default-dir");
  ASSERT_EQ(options.sizes.size(), 3u);
  EXPECT_EQ(options.sizes[1].name, "plane");
  EXPECT_EQ(options.sizes[1].width, 3);
  EXPECT_EQ(options.sizes[1].height, 5);
  EXPECT_EQ(options.sizes[2].name, "guai2");

  ASSERT_TRUE(parseCommandLine({"--frames", "0", "--sprites", "art", "--seed", "0"}, options, error));
  EXPECT_EQ(options.spritesDir, "art");
  EXPECT_TRUE(options.keysFile.empty());
  EXPECT_TRUE(options.sizes.empty());
}

TEST(TraceArguments, RejectsBadCommandLines) {
  const std::vector<std::vector<const char*>> bad = {
      {},
      {"--seed", "1"},
      {"--frames", "10"},
      {"--seed", "1", "--frames"},
      {"--seed", "-1", "--frames", "10"},
      {"--seed", "4294967296", "--frames", "10"},
      {"--seed", "1", "--frames", "ten"},
      {"--seed", "1", "--frames", "10", "extra"},
      {"--seed", "1", "--frames", "10", "--speed", "2"},
      {"--seed", "1", "--frames", "10", "--size", "plane=64"},
      {"--seed", "1", "--frames", "10", "--size", "ship=64x48"},
      {"--seed", "1", "--frames", "10", "--size", "zdan=8x"},
      {"--seed", "1", "--frames", "10", "--size", "zdan=8x99999"},
  };
  for (const auto& args : bad) {
    std::string joined;
    for (const char* arg : args) joined += std::string(arg) + " ";
    SCOPED_TRACE(joined);
    trace::Options options;
    std::string error;
    EXPECT_FALSE(parseCommandLine(args, options, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(TraceJson, StringsAreEscaped) {
  EXPECT_EQ(trace::jsonString("say \"hi\"\\\n\x01"), "\"say \\\"hi\\\"\\\\\\n\\u0001\"");
}

TEST(TraceJson, FrameLineListsTheWholeState) {
  crt_srand(1);
  Game game;
  game.words = {{"apple", "苹果"}, {"among", "在...之中"}};
  game.player = {1, 2, -3, 4};
  game.targetWord = 1;
  game.targetIsEnglish = false;
  game.bullets = {{5, 6, 0, true, true}};
  game.enemies = {{7, -50, 1, 1, true, 1, false}};
  game.letterParticles = {{1.5f, -2.25f, -1.96f, 0.04f, 9, 'Z', 0xFF00FF}};
  game.shockwaves = {{10, 11, 18, 150, 195}};
  game.stars = {{12, 13, 200}, {0, 799, 55}};
  game.score = 20;
  game.frameCount = 7;
  game.gameOver = 1;

  const std::string state =
      "\"player\":{\"x\":1,\"y\":2,\"hp\":-3,\"fireCooldown\":4},\"targetWord\":1,"
      "\"targetIsEnglish\":false,\"score\":20,\"frameCount\":7,\"gameOver\":1,"
      "\"bullets\":[[5,6,0,true]],\"enemies\":[[7,-50,1,1,1,false]],"
      "\"letterParticles\":[[1.5,-2.25,-1.96000004,0.0399999991,9,\"Z\",16711935]],"
      "\"shockwaves\":[[10,11,18,150,195]],\"stars\":[[12,13,200],[0,799,55]]}";
  EXPECT_EQ(
      trace::frameJson(game, 0),
      std::string(u8"{\"frame\":0,\"words\":[[\"apple\",\"苹果\"],[\"among\",\"在...之中\"]],") + state);
  EXPECT_EQ(trace::frameJson(game, 12), "{\"frame\":12," + state);
}

class TraceReplay : public ::testing::Test {
 protected:
  void SetUp() override { platform::release_all_keys(); }
  // Leave the sprites as the battle tests expect them.
  void TearDown() override { useTestSprites(); }

  // Boxes as wide as the field, so that every bullet meets whatever enemy is in its row.
  static trace::Options options(const std::string& keysFile, int frames) {
    trace::Options o;
    o.seed = 2024;
    o.frames = frames;
    o.keysFile = keysFile;
    o.spritesDir = GLOSSAVO_SOURCE_DIR "/assets";
    o.sizes = {{"plane", 64, 48}, {"zdan", 8, 16}, {"guai1", 1200, 40}, {"guai2", 1200, 40}};
    return o;
  }

  static std::string run(const trace::Options& o) {
    std::ostringstream out;
    std::string error;
    EXPECT_EQ(trace::runTrace(o, out, error), 0) << error;
    return out.str();
  }
};

TEST_F(TraceReplay, SameSeedAndKeysReplayIdenticallyWithShotsEnemiesAndHits) {
  std::string keys =
      writeTempFile("glossavo_trace_keys.txt", "1-300 SPACE\n20-40 RIGHT  # steer a little\n60-70 LEFT\n");
  std::string first = run(options(keys, 300));
  std::string second = run(options(keys, 300));
  EXPECT_EQ(first, second);

  std::istringstream lines(first);
  std::string line;
  int frame = 0;
  bool sawBulletsAndEnemies = false;
  std::string last;
  while (std::getline(lines, line)) {
    ASSERT_EQ(numberAfter(line, "frame"), frame);
    EXPECT_EQ(line.find("\"words\":[[") != std::string::npos, frame == 0) << frame;
    if (line.find("\"bullets\":[[") != std::string::npos &&
        line.find("\"enemies\":[[") != std::string::npos) {
      sawBulletsAndEnemies = true;
    }
    last = line;
    ++frame;
  }
  EXPECT_EQ(frame, 301);
  EXPECT_TRUE(sawBulletsAndEnemies);
  EXPECT_TRUE(numberAfter(last, "score") > 0 || numberAfter(last, "hp") < 10) << last;
  EXPECT_GT(numberAfter(last, "x"), 150) << "the ship went right more than left";
}

TEST_F(TraceReplay, UnreadableOrMalformedKeyScriptOrMissingFolderIsAUsageError) {
  std::string malformed = writeTempFile("glossavo_trace_bad_keys.txt", "1-5 SPACE\n7 FLY\n");
  std::vector<trace::Options> bad = {options(malformed, 3),
                                     options(::testing::TempDir() + "no_such_keys.txt", 3), options("", 3)};
  bad[2].spritesDir = ::testing::TempDir() + "no_such_folder";
  for (const trace::Options& o : bad) {
    std::ostringstream out;
    std::string error;
    EXPECT_EQ(trace::runTrace(o, out, error), 2);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(out.str().empty());
  }
}

// The start-screen replay of glossavo-trace: its mouse scripts, its command line and a run.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mouse_script.h"
#include "platform.h"
#include "start_trace.h"
#include "trace.h"

namespace {

// The parser expects an argv whose first entry is the program name, so one is put in front and the
// tests list only the real arguments.
bool parseCommandLine(const std::vector<const char*>& args, trace::Options& options, std::string& error) {
  std::vector<const char*> argv = {"glossavo-trace"};
  argv.insert(argv.end(), args.begin(), args.end());
  return trace::parseArguments(static_cast<int>(argv.size()), argv.data(), "default-dir", options, error);
}

// A final newline does not add an empty line, so the number of lines equals the number of frames
// written.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(StartTraceMouseScript, ReadsMessagesInOrderAndRejectsMalformedLinesNamingTheLine) {
  std::vector<trace::ScriptedMouse> messages;
  std::string error;
  ASSERT_TRUE(
      trace::parseMouseScript("# a held click\n"
                              "1 MOVE 450 410\n"
                              "\n"
                              "3\tLDOWN 450 410  # press\n"
                              "3 WHEEL -5 0\n"
                              "2 LUP 550 440\n"
                              "9 RDOWN 0 -1\n"
                              "9 RUP 100000 7",
                              messages, error))
      << error;
  // Eight lines give six messages: the comment line and the empty line count for nothing. The last
  // line has no newline and must still be read.
  ASSERT_EQ(messages.size(), 6u);
  EXPECT_EQ(messages[0].frame, 1);
  EXPECT_EQ(messages[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(messages[1].message, WM_LBUTTONDOWN);
  EXPECT_EQ(messages[2].message, WM_MOUSEWHEEL);
  EXPECT_EQ(messages[2].x, -5);
  // The script gives no amount for a wheel turn, so every WHEEL becomes 120, while the other
  // messages carry 0.
  EXPECT_EQ(messages[2].wheel, 120);
  EXPECT_EQ(messages[3].frame, 2) << "file order is kept";
  EXPECT_EQ(messages[3].message, WM_LBUTTONUP);
  EXPECT_EQ(messages[3].y, 440);
  EXPECT_EQ(messages[4].message, WM_RBUTTONDOWN);
  EXPECT_EQ(messages[4].y, -1);
  EXPECT_EQ(messages[5].message, WM_RBUTTONUP);
  EXPECT_EQ(messages[5].wheel, 0);

  // Each line breaks one rule: frames start at 1, names are in capitals, there are exactly four
  // fields, and coordinates are whole numbers. 100001 is just past the limit, since 100000 is
  // accepted above.
  const char* const badLines[] = {
      "0 MOVE 1 1", "x MOVE 1 1",   "1 CLICK 1 1",     "1 move 1 1",  "1 MOVE 1", "1 MOVE 1 1 1",
      "1 MOVE a 1", "1 MOVE 1 --1", "1 MOVE 100001 0", "-1 MOVE 1 1", "1"};
  for (const char* bad : badLines) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(trace::parseMouseScript(std::string("1 MOVE 2 3\n") + bad + "\n", messages, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

TEST(StartTraceArguments, SceneChoosesItsOwnOptions) {
  trace::Options options;
  std::string error;
  ASSERT_TRUE(parseCommandLine({"--scene", "start", "--seed", "3", "--frames", "9", "--mouse", "m.txt"},
                               options, error))
      << error;
  EXPECT_EQ(options.scene, "start");
  EXPECT_EQ(options.mouseFile, "m.txt");
  EXPECT_EQ(options.seed, 3u);
  // The same options object is used again without being reset. The parser must put the scene back
  // to its default, or "start" would remain from the call before.
  ASSERT_TRUE(parseCommandLine({"--seed", "3", "--frames", "9"}, options, error));
  EXPECT_EQ(options.scene, "battle");

  // Covers an unknown scene, a missing frame count, options that belong to the other scene, and an
  // option without its value.
  const std::vector<std::vector<const char*>> bad = {
      {"--scene", "menu", "--seed", "1", "--frames", "2"},
      {"--scene", "start", "--seed", "1"},
      {"--scene", "start", "--seed", "1", "--frames", "2", "--keys", "k.txt"},
      {"--scene", "start", "--seed", "1", "--frames", "2", "--size", "plane=1x1"},
      {"--seed", "1", "--frames", "2", "--mouse", "m.txt"},
      {"--scene", "start", "--seed", "1", "--frames", "2", "--mouse"},
  };
  for (const auto& args : bad) {
    std::string joined;
    for (const char* arg : args) joined += std::string(arg) + " ";
    SCOPED_TRACE(joined);
    EXPECT_FALSE(parseCommandLine(args, options, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(StartTrace, PlaysTheScreenAsTheGameDoesAndStopsAtTheFrameThatTakesStart) {
  std::string script = ::testing::TempDir() + "glossavo_start_mouse.txt";
  // The unnamed stream closes at the end of this statement, so the script is complete on disk
  // before the trace opens it.
  std::ofstream(script)
      << "2 MOVE 450 410\n4 MOVE 451 410\n4 LDOWN 451 410\n# held for a few frames\n7 LUP 451 410\n";
  trace::Options options;
  options.scene = "start";
  options.seed = 5;
  options.frames = 50;
  options.mouseFile = script;
  Start::UI = true;  // left by an earlier screen: the replay starts as the program does
  Start::UIa = 40;
  // This release over the button would start the battle in the first frame if the trace did not
  // empty the queue before it begins.
  platform::push_mouse(WM_LBUTTONUP, 450, 410);
  std::ostringstream out;
  std::string error;
  ASSERT_EQ(trace::runStartTrace(options, out, error), 0) << error;
  std::vector<std::string> lines = linesOf(out.str());
  // The trace may run for 50 frames but ends with the one that starts the battle, and that frame
  // is still written.
  ASSERT_EQ(lines.size(), 8u) << "frame 0 and frames 1 to 7; the release in frame 7 starts";

  // Frame 0: the items the seed gives, before any frame, no sizes measured yet.
  crt_srand(5);
  Start::Screen expected = Start::openScreen();
  // The run ended with the pointer over the button, so the statics must go back to their starting
  // values before the expected line for frame 0 is built from them.
  Start::UI = false;
  Start::UIa = 0;
  EXPECT_EQ(lines[0], trace::startFrameJson(0, expected, nullptr, false));
  EXPECT_NE(
      lines[0].find("\"phase\":0,\"hoveredIndex\":-1,\"UI\":false,\"UIa\":0,\"started\":false,\"queue\":0,"),
      std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find(",null,null]"), std::string::npos);

  // This is 0.01 as a float, written with nine significant digits, enough to read the same float
  // back.
  EXPECT_NE(lines[1].find("{\"frame\":1,\"phase\":0.00999999978,"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[1].find("null"), std::string::npos) << "every item measured in a frame";
  // Each frame offers one message to the word field and then one to the button. The move of frame
  // 2 goes to the field, so UI stays false. Frame 4 has two messages: the field takes the move and
  // the button the press, which sets UI. In frame 7 the field takes the lone release and the
  // button still answers it.
  EXPECT_NE(lines[3].find("\"UI\":false"), std::string::npos) << "the word field took each message";
  EXPECT_NE(lines[4].find("\"UI\":true"), std::string::npos) << "the button took the press";
  EXPECT_NE(lines[6].find("\"started\":false"), std::string::npos);
  EXPECT_NE(lines[7].find("{\"frame\":7,"), std::string::npos);
  EXPECT_NE(lines[7].find("\"started\":true,\"queue\":0,"), std::string::npos) << lines[7];
}

TEST(StartTrace, ProgramExitsWithStatus2OnBadArgumentsOrABadScript) {
  std::string bad = ::testing::TempDir() + "glossavo_bad_mouse.txt";
  // The first line is good and the second uses a name the script does not know, so the program
  // fails while reading the script and not on its arguments.
  std::ofstream(bad) << "1 MOVE 1 1\n2 DRAG 3 4\n";
  // Under the sanitizers, the program's exit status must not become the leak checker's.
  const std::string program = "ASAN_OPTIONS=detect_leaks=0 " GLOSSAVO_BINARY_DIR "/glossavo-trace";
  const std::string cases[] = {
      "--scene start --seed 1",
      "--scene start --seed 1 --frames 3 --keys x",
      "--scene start --seed 1 --frames 3 --mouse " + bad,
      "--scene start --seed 1 --frames 3 --mouse " + ::testing::TempDir() + "no_such_mouse.txt",
  };
  for (const std::string& args : cases) {
    int status = std::system((program + " " + args + " >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << args;
    EXPECT_EQ(WEXITSTATUS(status), 2) << args;
  }
  // A run with good arguments must give 0. This shows that the program can be started at all and
  // that the status 2 above comes from the bad input.
  int status = std::system((program + " --scene start --seed 1 --frames 2 >/dev/null 2>&1").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

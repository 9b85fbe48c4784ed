// The command line: which arguments ask for help or the version, and that the rest are ignored.
#include "options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

Options parse(std::vector<const char*> args) {
  args.insert(args.begin(), "glossavo");
  return parseOptions(static_cast<int>(args.size()), args.data());
}

TEST(Options, RecognisesHelpAndVersionAndIgnoresTheRest) {
  struct Case {
    std::vector<const char*> args;
    bool help;
    bool version;
  };
  const Case cases[] = {
      {{}, false, false},
      {{"--help"}, true, false},
      {{"--version"}, false, true},
      {{"--version", "--help"}, true, true},
      {{"--no-such-option", "word", "--help"}, true, false},
      {{"-", "", "x", "--version"}, false, true},
      // Only the exact spellings count.
      {{"-h", "-help", "--Help", "--help=yes", "--helpx", "-v", "--versions"}, false, false},
      // "--" ends the options.
      {{"--", "--help", "--version"}, false, false},
      {{"--version", "--", "--help"}, false, true},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* arg : c.args) shown += std::string(" '") + arg + "'";
    const Options options = parse(c.args);
    EXPECT_EQ(options.help, c.help) << "arguments:" << shown;
    EXPECT_EQ(options.version, c.version) << "arguments:" << shown;
  }
}

TEST(Options, HelpFitsATerminalAndTheVersionIsOneLine) {
  std::istringstream lines(helpText());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_GE(count, 5);
  EXPECT_EQ(helpText().back(), '\n');

  const std::string version = versionText();
  EXPECT_EQ(version.rfind("glossavo ", 0), 0u) << version;
  EXPECT_EQ(version.find('\n'), version.size() - 1) << version;
}

}  // namespace

// With no Chinese font installed, Chinese text still draws (as boxes), nothing crashes, and one
// line on stderr names the package that provides the font. The
// font set is fixed when fontconfig starts, so the check runs in a child process of its own,
// started with a font configuration that holds only the Latin fonts.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/text.h"
#include "game.h"
#include "headless.h"
#include "outlined_text.h"
#include "start.h"

namespace {
const char kChildFlag[] = "GLOSSAVO_NO_CHINESE_FONT_CHILD";

std::string latinOnlyFontConfig() {
  std::string path = testing::TempDir() + "latin-only-fonts.conf";
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                         "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                         "  <dir>/usr/share/fonts/truetype/liberation2</dir>\n"
                         "  <cachedir>"
                      << testing::TempDir() << "fontconfig-cache</cachedir>\n</fontconfig>\n";
  return path;
}
}  // namespace

TEST(BadInput, NoChineseFontStillDrawsEverything) {
  if (std::getenv(kChildFlag)) {
    // The child: draw every kind of text the game draws, Chinese included.
    openHeadless(600, 800);
    crt_srand(3);
    Game game;
    game.targetWord = 0;
    game.targetIsEnglish = false;
    game.draw();
    Start::drawOutlinedText(10, 100, "布满灰尘的", 0xFFFFFF, 20);
    settextstyle(20, 0, "微软雅黑");
    EXPECT_GT(core::missing_glyphs("子弹"), 0) << "the child should have no Chinese font";
    EXPECT_GT(textwidth("子弹"), 0);
    return;
  }
  std::string self = "/proc/self/exe";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  std::string errors = testing::TempDir() + "no-chinese-font-stderr.txt";
  if (child == 0) {
    if (!std::freopen(errors.c_str(), "w", stderr)) _exit(126);
    setenv(kChildFlag, "1", 1);
    setenv("FONTCONFIG_FILE", latinOnlyFontConfig().c_str(), 1);
    execl(self.c_str(), self.c_str(), "--gtest_filter=BadInput.NoChineseFontStillDrawsEverything",
          "--gtest_brief=1", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Every Chinese text drawn lacked its glyphs; the warning came once.
  std::ifstream in(errors);
  std::string line, warnings;
  int count = 0;
  while (std::getline(in, line))
    if (line.find("fonts-wqy-microhei") != std::string::npos) {
      ++count;
      warnings += line + "\n";
    }
  EXPECT_EQ(count, 1) << warnings;
  EXPECT_NE(warnings.find("Chinese"), std::string::npos) << warnings;
}

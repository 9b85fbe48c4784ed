// Sprite files that cannot be read: each image keeps what it held and the battle runs.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "game.h"
#include "headless.h"
#include "sprites.h"

namespace {
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of broken sprite files: empty, cut in half, not a picture, a folder, a header that
// claims 100000 x 100000 pixels.
std::string brokenSpriteFolder() {
  // The folder lives under the test temp directory and may be left from an earlier run. A failing
  // mkdir is then harmless, because writeFile opens each file afresh and replaces what it held.
  std::string dir = testing::TempDir() + "broken-sprites";
  mkdir(dir.c_str(), 0700);
  std::string png = readBytes(std::string(GLOSSAVO_SOURCE_DIR) + "/assets/plan.png");
  writeFile(dir + "/plan.png", "");
  writeFile(dir + u8"/子弹.png", png.substr(0, png.size() / 2));
  writeFile(dir + "/guai1.png", "GIF89a not a png");
  mkdir((dir + "/guai2.png").c_str(), 0700);
  writeFile(dir + "/huge.png", claimingHugeSize(png));
  return dir;
}
}  // namespace

TEST(BadInput, BrokenOrMissingSpritesLeaveTheImagesAndTheBattleRuns) {
  openHeadless(600, 800);
  std::string folder = brokenSpriteFolder();
  std::string emptyFolder = testing::TempDir() + "no-sprites";
  mkdir(emptyFolder.c_str(), 0700);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);

  // The same checks run twice: first with files that exist but cannot be read, then with a folder
  // that holds none of them.
  for (const std::string& dir : {folder, emptyFolder}) {
    // The sizes are set again on each pass, so the second folder is not judged by what the first
    // one left behind.
    plane = IMAGE(60, 60);
    zdan = IMAGE(10, 24);
    guai1 = IMAGE(52, 52);
    guai2 = IMAGE(64, 64);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    loadSprites();
    IMAGE probe(3, 3);
    EXPECT_NE(loadimage(&probe, "huge.png"), 0);
    // The old directory comes back before the checks and the battle, so the relative names used
    // above stop pointing into the broken folder.
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(plane.getwidth(), 60) << dir;
    EXPECT_EQ(zdan.getheight(), 24) << dir;
    EXPECT_EQ(guai1.getwidth(), 52) << dir;
    EXPECT_EQ(guai2.getwidth(), 64) << dir;
    EXPECT_EQ(probe.getwidth(), 3);

    crt_srand(5);
    Game game;
    // Space stays down for all 300 frames, so firing is exercised with the kept images as well.
    platform::set_key(VK_SPACE, true);
    for (int frame = 0; frame < 300; ++frame) {
      game.update();
      game.draw();
    }
    platform::release_all_keys();
    EXPECT_EQ(game.frameCount, 300);
    EXPECT_FALSE(game.enemies.empty());
  }
}

TEST(BadInput, AKeyHeldWhileTheWindowIsReplacedStaysHeldItsClicksStayBehind) {
  openHeadless(900, 600);
  platform::push_mouse(WM_LBUTTONDOWN, 10, 10);
  platform::set_key(VK_ESCAPE, true);
  initgraph(600, 800);
  platform::push_mouse(WM_LBUTTONUP, 20, 20);
  // GetAsyncKeyState sets the top bit of a signed short while a key is down, so a held key reads
  // as negative.
  EXPECT_LT(GetAsyncKeyState(VK_ESCAPE), 0);
  EXPECT_EQ(GetMouseMsg().uMsg, WM_LBUTTONUP);  // the old window's press went with it
  EXPECT_FALSE(MouseHit());
  platform::release_all_keys();
}

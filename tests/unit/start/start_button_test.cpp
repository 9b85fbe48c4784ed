#include "headless.h"
#include "start.h"

namespace {
const COLORREF kButtonFill = RGB(100, 200, 255);

void resetButton(bool ui, int uia) {
  openHeadless(900, 600);
  Start::UI = ui;
  Start::UIa = uia;
}

bool callButton() { return Start::drawStartUI(200, 60, 350, 380, 30); }

// Left of the normal button (350..550) but inside the grown one (340..560).
bool drawnGrown() { return platform::pixel(344, 410) == kButtonFill; }
}  // namespace

TEST(StartButton, GrowsOneCallAfterThePointerEntersAndShrinksOneCallAfterItLeaves) {
  resetButton(false, 1);
  platform::push_mouse(WM_MOUSEMOVE, 450, 410);
  EXPECT_FALSE(callButton());
  EXPECT_TRUE(Start::UI);
  EXPECT_FALSE(drawnGrown()) << "the call that takes the message still draws it small";
  EXPECT_EQ(platform::pixel(360, 410), kButtonFill);

  cleardevice();
  EXPECT_FALSE(callButton());
  EXPECT_TRUE(drawnGrown());

  cleardevice();
  platform::push_mouse(WM_MOUSEMOVE, 10, 10);
  EXPECT_FALSE(callButton());
  EXPECT_FALSE(Start::UI);
  EXPECT_TRUE(drawnGrown()) << "and shrinks one call late";
  cleardevice();
  callButton();
  EXPECT_FALSE(drawnGrown());
}

TEST(StartButton, ReleaseStartsTheBattleOnlyOverTheButton) {
  struct Case { const char* what; bool ui; int uia; int x, y; bool starts; } cases[] = {
      {"middle", false, 1, 450, 410, true},
      {"right edge", false, 1, 550, 410, true},
      {"bottom edge", false, 1, 450, 440, true},
      {"top-left corner", false, 1, 350, 380, true},
      {"just right", false, 1, 551, 410, false},
      {"just below", false, 1, 450, 441, false},
      {"outside, pointer was in, counter 0: the blind read", true, 0, 10, 10, true},
      {"outside, pointer was in, counter 75: the blind read", true, 75, 10, 10, true},
      {"outside, pointer was in, counter 5", true, 5, 10, 10, false},
  };
  for (const Case& c : cases) {
    resetButton(c.ui, c.uia);
    platform::push_mouse(WM_LBUTTONUP, c.x, c.y);
    EXPECT_EQ(callButton(), c.starts) << c.what;
    if (c.starts) {
      EXPECT_EQ(Start::UIa, c.uia) << c.what << ": a starting call leaves the counter";
    }
  }
}

TEST(StartButton, CounterRunsFrom0To75) {
  resetButton(false, 74);
  callButton();
  EXPECT_EQ(Start::UIa, 75);
  callButton();
  EXPECT_EQ(Start::UIa, 0);
}

TEST(StartButton, PressAndReleaseInOneFrameStartTheBattleAndTheHoverSurvives) {
  resetButton(false, 1);
  Start::Screen screen = Start::openScreen();
  platform::push_mouse(WM_LBUTTONDOWN, 450, 410);
  platform::push_mouse(WM_LBUTTONUP, 450, 410);
  EXPECT_TRUE(Start::runFrame(screen)) << "the word field takes the press, the button the release";
  EXPECT_TRUE(Start::UI);

  // The next start screen draws the button grown from its first frame.
  Start::Screen next = Start::openScreen();
  EXPECT_FALSE(Start::runFrame(next));
  EXPECT_TRUE(drawnGrown());
}

TEST(StartButton, ReleaseTakenByTheWordFieldIsLostForTheButton) {
  resetButton(false, 1);
  Start::Screen screen = Start::openScreen();
  platform::push_mouse(WM_LBUTTONUP, 450, 410);
  EXPECT_FALSE(Start::runFrame(screen));
  EXPECT_EQ(platform::mouse_queue_size(), 0u);
}

TEST(StartButton, AClickAfterAWheelFloodStartsTheBattleWithinASecondOfFrames) {
  resetButton(false, 1);
  Start::Screen screen = Start::openScreen();
  for (int i = 0; i < 1000; ++i) platform::push_mouse(WM_MOUSEWHEEL, 450, 410, -120);
  platform::push_mouse(WM_LBUTTONDOWN, 450, 410);
  platform::push_mouse(WM_LBUTTONUP, 450, 410);
  int frames = 1;
  while (!Start::runFrame(screen) && frames < 60) ++frames;
  EXPECT_LT(frames, 60) << "START still not answered after 60 frames (one second)";
}

// The keyboard's state is asked of the system once for all the key reads between two presents,
// waits or mouse reads, however slow the answer: a battle frame reads six keys.
#include <gtest/gtest.h>

#include <chrono>

#include "graphics.h"
#include "platform.h"
#include "stand_in_backend.h"

namespace {
// A battle frame's key reads: fire, four arrows, Esc.
void readBattleKeys() {
  for (int vk : {VK_SPACE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_ESCAPE}) GetAsyncKeyState(vk);
}
}  // namespace

TEST(KeyQuestions, OneQuestionServesEveryReadUntilThePresentWaitOrMouseRead) {
  standin::open(60, 80, 1);
  BeginBatchDraw();
  struct Step {
    const char* what;
    void (*between)();  // what the game does between two frames' key reads
    int questions;      // asked for the two frames' reads
  } steps[] = {
      {"two frames' reads with nothing between", [] {}, 1},
      {"a present between", [] { FlushBatchDraw(); }, 2},
      {"a wait between", [] { Sleep(1); }, 2},
      {"a mouse look between", [] { MouseHit(); }, 2},
      {"a mouse message read between", [] { GetMouseMsg(); }, 2},
      {"a drawing between", [] { solidrectangle(0, 0, 5, 5); }, 1},
  };
  for (const Step& step : steps) {
    FlushBatchDraw();
    standin::keyQuestions = 0;
    readBattleKeys();
    step.between();
    readBattleKeys();
    EXPECT_EQ(standin::keyQuestions, step.questions) << step.what;
  }
  EndBatchDraw();
}

TEST(KeyQuestions, ALoopThatOnlyReadsKeysSeesThemChange) {
  standin::open(60, 80, 1);
  standin::keysDown[VK_ESCAPE] = false;
  GetAsyncKeyState(VK_ESCAPE);
  standin::keysDown[VK_ESCAPE] = true;
  // Nothing presented, waited for or read from the mouse: the loop asks again after a while.
  auto began = std::chrono::steady_clock::now();
  while (GetAsyncKeyState(VK_ESCAPE) >= 0 &&
         std::chrono::steady_clock::now() - began < std::chrono::seconds(2)) {
  }
  EXPECT_LT(GetAsyncKeyState(VK_ESCAPE), 0) << "the key never read as held";
  standin::keysDown[VK_ESCAPE] = false;
}

TEST(KeyQuestions, AClickCarriesTheKeysAndItsAnswerServesTheFrame) {
  standin::open(60, 80, 1);
  BeginBatchDraw();
  standin::keysDown[VK_SHIFT] = true;
  MouseHit();
  standin::keyQuestions = 0;
  platform::push_mouse(WM_LBUTTONDOWN, 5, 5);  // as the backend's event pump pushes it
  readBattleKeys();
  EXPECT_EQ(standin::keyQuestions, 1);
  // A key let go shows at the next frame's reads, not before.
  standin::keysDown[VK_SHIFT] = false;
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT), 0) << "the frame's answer still holds";
  FlushBatchDraw();
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_EQ(standin::keyQuestions, 2);
  EXPECT_TRUE(GetMouseMsg().mkShift) << "the click carries the keys held when it came";
  EndBatchDraw();
}

// Leaving full screen makes the canvas again at the window's scale while a scene runs. The frame
// in which that happens was drawn, in part or whole, at the full-screen scale: it must not be
// shown nor give a digest, and the next frame must be exactly the one a window would have shown
// all along (a recording made that way still verifies).
#include <functional>

#include "game.h"
#include "headless.h"
#include "platform/stand_in_backend.h"
#include "start.h"

namespace {
// A scene as the game runs it: a frame is drawn, then shown (the battle's draw shows it itself).
struct Frame {
  std::function<void()> draw, show;
};
struct Scene {
  const char* name;
  int width, height;
  std::function<Frame()> open;
};

// The digests of frames 1..count, the window at `scale` until `leaveAt` (0: never), where the
// scale becomes 1 as the frame is shown (after all of it was drawn at the old scale, the worst
// case); a frame that gives no digest is 0. Also counts the
// frames the backend was handed.
std::vector<unsigned long long> digests(const Scene& scene, double scale, int leaveAt, int count,
                                        int* presented) {
  standin::open(scene.width, scene.height, scale);
  BeginBatchDraw();
  crt_srand(7);
  Frame frame = scene.open();
  std::vector<unsigned long long> out;
  int before = standin::presents;
  for (int i = 1; i <= count; ++i) {
    frame.draw();
    if (i == leaveAt) standin::rescaleAtNextPoll = 1;
    frame.show();
    unsigned long long digest = 0;
    out.push_back(platform::canvas_digest(&digest) ? digest : 0);
  }
  *presented = standin::presents - before;
  EndBatchDraw();
  return out;
}
}  // namespace

TEST(ScaleChange, TheFrameAfterLeavingFullScreenIsTheWindowsOwnAndTheOneBeforeIsNotShown) {
  Start::Screen start;
  Game battle;
  const Scene scenes[] = {
      {"start screen", 900, 600,
       [&] {
         start = Start::openScreen();
         return Frame{[&] { Start::runFrame(start); }, [] { FlushBatchDraw(); }};
       }},
      {"battle", 600, 800,
       [&] {
         battle = Game();
         return Frame{[&] { battle.update(); }, [&] { battle.draw(); }};
       }},
  };
  constexpr int kFrames = 5, kLeave = 3;
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    int presented = 0;
    std::vector<unsigned long long> windowed = digests(scene, 1, 0, kFrames, &presented);
    EXPECT_EQ(presented, kFrames);
    std::vector<unsigned long long> left = digests(scene, 2, kLeave, kFrames, &presented);
    EXPECT_EQ(presented, kFrames - 1) << "the frame drawn at two scales is not shown";
    for (int i = 0; i < kFrames; ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      EXPECT_NE(windowed[i], 0u);
      if (i + 1 <= kLeave)
        EXPECT_EQ(left[i], 0u) << "a full-screen frame, or the one drawn at two scales, gives no digest";
      else
        EXPECT_EQ(left[i], windowed[i]) << "after leaving full screen the frames are the window's";
    }
  }
  platform::use_backend("headless");
}

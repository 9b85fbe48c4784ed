// The keyboard's state followed from raw key events: a level read when asked, taken afresh from
// the server where events may have been missed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sdl/raw_keys.h"

namespace {
constexpr int kEsc = 9, kLeft = 113, kSpace = 65;  // X key codes of a PC keyboard

// The 32 bytes XQueryKeymap gives with these keys down.
struct Keymap {
  char keys[32] = {};
  Keymap(std::initializer_list<int> down) {
    for (int code : down) keys[code / 8] = static_cast<char>(keys[code / 8] | (1 << (code % 8)));
  }
};
}  // namespace

TEST(RawKeyState, FollowsEventsAndTakesTheServersStateWhenStale) {
  using rawkeys::RawKeyState;
  enum Kind { Press, Release, Server, Read };
  struct Step {
    Kind kind = Read;
    int code = 0;                                   // Press, Release
    Keymap server;                                  // Server: the keyboard as the server tells it
    bool esc = false, left = false, space = false;  // Read: what is down
  } steps[] = {
      // Held before the game followed any event (Esc across the START click): the first state
      // taken from the server has it.
      {Server, 0, {kEsc}, false, false, false},
      {Read, 0, {}, true, false, false},
      {Release, kEsc, {}, false, false, false},
      {Read, 0, {}, false, false, false},
      // Pressed and let go between two reads: a level, not seen.
      {Press, kSpace, {}, false, false, false},
      {Release, kSpace, {}, false, false, false},
      {Read, 0, {}, false, false, false},
      // Held across reads, and across a new window whose state is taken afresh.
      {Press, kLeft, {}, false, false, false},
      {Read, 0, {}, false, true, false},
      {Server, 0, {kLeft}, false, false, false},
      {Read, 0, {}, false, true, false},
      // Let go unseen (while another program held a grab): the server's state corrects it.
      {Server, 0, {kSpace}, false, false, false},
      {Read, 0, {}, false, false, true},
      // Codes outside X's range change nothing.
      {Press, 300, {}, false, false, false},
      {Release, -1, {}, false, false, false},
      {Read, 0, {}, false, false, true},
  };
  RawKeyState state;
  EXPECT_TRUE(state.stale) << "a new state is taken from the server before it is read";
  int index = 0;
  for (const Step& step : steps) {
    std::string where = "step " + std::to_string(index++);
    switch (step.kind) {
      case Press: rawkeys::note_raw_key(state, step.code, true); break;
      case Release: rawkeys::note_raw_key(state, step.code, false); break;
      case Server:
        state.stale = true;
        rawkeys::take_keymap(state, step.server.keys);
        EXPECT_FALSE(state.stale) << where;
        break;
      case Read:
        EXPECT_EQ(rawkeys::raw_key_down(state, kEsc), step.esc) << where;
        EXPECT_EQ(rawkeys::raw_key_down(state, kLeft), step.left) << where;
        EXPECT_EQ(rawkeys::raw_key_down(state, kSpace), step.space) << where;
        EXPECT_FALSE(rawkeys::raw_key_down(state, 300)) << where;
        break;
    }
  }
}

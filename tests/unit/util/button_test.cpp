// The button registry. The table is program-wide, so every test starts from a cleared one.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "easyxex.h"

namespace {

// A zeroed record counts as a free slot, so clearing the bytes empties the table. The pointer is
// reset too, since hit_button reads the global mouse.
class ButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(buttonData, 0, sizeof buttonData);
    mouse = POINT{0, 0};
  }
  // Clearing afterwards as well keeps buttons and pointer position from leaking into other tests
  // of the same program.
  void TearDown() override { SetUp(); }
};

// Field by field: the record has padding bytes, which a byte comparison would count.
bool same_button(const BUTTON_INFO& a, const BUTTON_INFO& b) {
  // The whole text array is compared, including bytes behind the terminator, so a stray write
  // there is noticed too.
  return a.state == b.state && a.command == b.command && std::memcmp(a.text, b.text, sizeof a.text) == 0 &&
         a.rect.left == b.rect.left && a.rect.top == b.rect.top && a.rect.right == b.rect.right &&
         a.rect.bottom == b.rect.bottom && a.visible == b.visible;
}
bool table_equals(const std::vector<BUTTON_INFO>& snapshot) {
  // The loop below indexes buttonData by the snapshot's size, so a different size has to be turned
  // away first.
  if (snapshot.size() != size_t(BUTTON_SLOTS)) return false;
  for (size_t i = 0; i < snapshot.size(); ++i)
    if (!same_button(snapshot[i], buttonData[i])) return false;
  return true;
}
std::vector<BUTTON_INFO> snapshot() {
  return std::vector<BUTTON_INFO>(buttonData, buttonData + BUTTON_SLOTS);
}

bool rect_is(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
  return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}

TEST_F(ButtonTest, FreshTableHasOnlyFreeSlots) {
  // -7 is no named state; asking for it has to behave like asking for a state without buttons.
  for (GAME_STATE s : {STATE_MENU, STATE_PLAYING, STATE_GAME_OVER, GAME_STATE(-7)}) {
    EXPECT_EQ(button_count(s), 0) << s;
    EXPECT_EQ(button_index(s, 0), 0) << s;
    EXPECT_EQ(hit_button(s), 0) << s;
  }
  // Free slots are counted and indexed like any other state. Handles start at 1 while n starts at
  // 0, so n 1023 gives handle 1024, and 0 means there is none.
  EXPECT_EQ(button_count(STATE_FREE), 1024);
  EXPECT_EQ(button_index(STATE_FREE, 0), 1);
  EXPECT_EQ(button_index(STATE_FREE, 1023), 1024);
  EXPECT_EQ(button_index(STATE_FREE, 1024), 0);
}

TEST_F(ButtonTest, AddFillsTheFirstFreeSlot) {
  EXPECT_EQ(add_button(STATE_MENU, 7, "Start", 10, 20, 30, 40), 1);
  EXPECT_EQ(add_button(STATE_PLAYING, -3, "Quit", -5, -6, 0, 0), 2);
  const BUTTON_INFO& b = buttonData[0];
  EXPECT_EQ(b.state, STATE_MENU);
  EXPECT_EQ(b.command, 7);
  EXPECT_STREQ(b.text, "Start");
  // Width and height are stored as right and bottom edges: 10 + 30 = 40 and 20 + 40 = 60.
  EXPECT_TRUE(rect_is(b.rect, 10, 20, 40, 60));
  EXPECT_TRUE(b.visible);
  EXPECT_TRUE(rect_is(buttonData[1].rect, -5, -6, -5, -6));
  EXPECT_EQ(button_count(STATE_MENU), 1);
  EXPECT_EQ(button_count(STATE_FREE), 1022);

  // A slot freed through button_info is taken again by the next add.
  button_info(1)->state = STATE_FREE;
  // Slot 3 is free as well, so getting 1 shows that the search begins at the front and not behind
  // the last button added.
  EXPECT_EQ(add_button(STATE_OPTIONS, 1, "Again", 0, 0, 1, 1), 1);
}

TEST_F(ButtonTest, FullTableRefusesAndStaysUnchanged) {
  // Stopping at the first wrong handle matters, because the checks below rely on a completely
  // filled table.
  for (int i = 1; i <= 1024; ++i) ASSERT_EQ(add_button(STATE_MENU, i, "b", i, 0, 1, 1), i);
  auto before = snapshot();
  EXPECT_EQ(add_button(STATE_PLAYING, 99, "late", 0, 0, 5, 5), 0);
  EXPECT_TRUE(table_equals(before));
  EXPECT_EQ(button_count(STATE_MENU), 1024);
  EXPECT_EQ(button_count(STATE_FREE), 0);
  EXPECT_EQ(button_command(1024), 1024);
}

TEST_F(ButtonTest, AddUnderStateZeroLeavesTheSlotFree) {
  // The record is written and handle 1 returned, but its state still reads as free, so the next
  // add overwrites it.
  EXPECT_EQ(add_button(STATE_FREE, 5, "ghost", 0, 0, 10, 10), 1);
  EXPECT_EQ(button_count(STATE_FREE), 1024);
  EXPECT_EQ(add_button(STATE_MENU, 6, "real", 0, 0, 10, 10), 1);
  EXPECT_EQ(button_command(1), 6);
  EXPECT_STREQ(button_text(1), "real");
}

TEST_F(ButtonTest, InvalidHandlesGiveNeutralValues) {
  add_button(STATE_MENU, 5, "only", 1, 2, 3, 4);
  // Valid handles are 1 to 1024. Besides both neighbours, the extremes are tried: subtracting 1
  // from INT_MIN before the range check would overflow.
  for (int handle : {0, -1, 1025, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(button_info(handle), nullptr);
    EXPECT_EQ(button_command(handle), 0);
    EXPECT_STREQ(button_text(handle), "");
    EXPECT_TRUE(rect_is(button_bounds(handle), 0, 0, 0, 0));
    EXPECT_FALSE(button_visible(handle));
    auto before = snapshot();
    show_button(handle, true);
    show_button(handle, false);
    EXPECT_TRUE(table_equals(before));
  }
}

TEST_F(ButtonTest, ValidHandlesReachTheirSlot) {
  add_button(STATE_MENU, 5, "first", 1, 2, 3, 4);
  EXPECT_EQ(button_info(1), &buttonData[0]);
  EXPECT_EQ(button_command(1), 5);
  EXPECT_STREQ(button_text(1), "first");
  EXPECT_TRUE(rect_is(button_bounds(1), 1, 2, 4, 6));
  EXPECT_TRUE(button_visible(1));

  // Handle 1024 is valid even though its slot was never filled.
  EXPECT_EQ(button_info(1024), &buttonData[1023]);
  // These are simply the zeros of the cleared record. They look like the answers for an invalid
  // handle, so button_info is what tells the two apart.
  EXPECT_EQ(button_command(1024), 0);
  EXPECT_STREQ(button_text(1024), "");
  EXPECT_TRUE(rect_is(button_bounds(1024), 0, 0, 0, 0));
  EXPECT_FALSE(button_visible(1024));
  show_button(1024, true);
  EXPECT_TRUE(buttonData[1023].visible);
}

TEST_F(ButtonTest, IndexCountsInSlotOrder) {
  add_button(STATE_MENU, 0, "", 0, 0, 1, 1);     // 1
  add_button(STATE_PLAYING, 0, "", 0, 0, 1, 1);  // 2
  add_button(STATE_MENU, 0, "", 0, 0, 1, 1);     // 3
  add_button(STATE_MENU, 0, "", 0, 0, 1, 1);     // 4
  show_button(3, false);                         // hidden buttons still count
  struct Case {
    GAME_STATE state;
    int n;
    int handle;
  };
  // Handles 1, 3 and 4 belong to the menu, so n 2 gives 4 and n 3 gives 0. The first free slot
  // after four adds is 5.
  const Case cases[] = {
      {STATE_MENU, 0, 1},  {STATE_MENU, 1, 3},       {STATE_MENU, 2, 4},    {STATE_MENU, 3, 0},
      {STATE_MENU, -1, 0}, {STATE_PLAYING, 0, 2},    {STATE_PLAYING, 1, 0}, {STATE_PAUSED, 0, 0},
      {STATE_FREE, 0, 5},  {STATE_MENU, INT_MIN, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(button_index(c.state, c.n), c.handle) << "state " << c.state << " n " << c.n;
  }
  EXPECT_EQ(button_count(STATE_MENU), 3);
  // n has to stay below the count; the count itself is already one past the end.
  EXPECT_EQ(button_index(STATE_MENU, button_count(STATE_MENU)), 0);
}

TEST_F(ButtonTest, HitTestsTheLeftAndTopEdgesOnly) {
  int h = add_button(STATE_MENU, 1, "box", 10, 20, 30, 40);  // x 10..39, y 20..59
  struct Case {
    LONG x, y;
    int hit;
  };
  // A point is inside when left <= x < right and top <= y < bottom. With right at 40, x 39 hits
  // and x 40 does not.
  const Case cases[] = {
      {10, 20, h}, {39, 59, h}, {25, 40, h},  // corners and middle
      {40, 20, 0}, {10, 60, 0}, {40, 60, 0},  // right and bottom edges are outside
      {9, 20, 0},  {10, 19, 0}, {0, 0, 0},
  };
  for (const Case& c : cases) {
    mouse = POINT{c.x, c.y};
    EXPECT_EQ(hit_button(STATE_MENU), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(hit_button(STATE_PLAYING), 0) << c.x << "," << c.y;
  }
}

TEST_F(ButtonTest, EmptyButtonsAreNeverHit) {
  struct Case {
    int w, h;
  };
  // A width of 0 leaves no x with 5 <= x < 5. A width of -10 puts the right edge at -5, left of
  // the left edge, so no x fits either.
  for (const Case& c : {Case{0, 10}, Case{10, 0}, Case{0, 0}, Case{-10, 10}, Case{10, -10}}) {
    // Without this the earlier shapes would stay in the table and a hit could come from one of
    // them.
    SetUp();
    add_button(STATE_MENU, 1, "flat", 5, 5, c.w, c.h);
    // The range reaches past both -5 and 5, so a rectangle whose edges had been swapped into order
    // would be hit.
    for (LONG x = -10; x <= 20; ++x) {
      for (LONG y = -10; y <= 20; ++y) {
        mouse = POINT{x, y};
        ASSERT_EQ(hit_button(STATE_MENU), 0) << c.w << "x" << c.h << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(ButtonTest, HiddenButtonsAreSkippedAndLowestHandleWins) {
  int under = add_button(STATE_MENU, 1, "under", 0, 0, 100, 100);
  int over = add_button(STATE_MENU, 2, "over", 0, 0, 50, 50);
  mouse = POINT{10, 10};
  EXPECT_EQ(hit_button(STATE_MENU), under);
  show_button(under, false);
  EXPECT_FALSE(button_visible(under));
  EXPECT_EQ(hit_button(STATE_MENU), over);
  // Hiding affects hit testing alone: the button keeps its slot, its count and its index.
  EXPECT_EQ(button_count(STATE_MENU), 2);
  EXPECT_EQ(button_index(STATE_MENU, 0), under);
  show_button(over, false);
  EXPECT_EQ(hit_button(STATE_MENU), 0);
  show_button(under, true);
  EXPECT_EQ(hit_button(STATE_MENU), under);
}

TEST_F(ButtonTest, LabelsAreCutTo63Characters) {
  for (size_t length : {0, 1, 62, 63, 64, 65, 200}) {
    SetUp();
    // The slot still counts as free, since only the text is filled. Without this the tail would be
    // zero already and the check below would prove nothing.
    std::memset(buttonData[0].text, 'x', sizeof buttonData[0].text);  // garbage to overwrite
    std::string label(length, 'L');
    ASSERT_EQ(add_button(STATE_MENU, 0, label.c_str(), 0, 0, 1, 1), 1);
    // One byte is kept for the terminator, so 63 characters survive whole and a label of 64 loses
    // its last one.
    size_t kept = length < 63 ? length : 63;
    EXPECT_EQ(std::string(button_text(1)), label.substr(0, kept)) << length;
    for (size_t i = kept; i < sizeof buttonData[0].text; ++i) {
      ASSERT_EQ(buttonData[0].text[i], '\0') << "length " << length << " byte " << i;
    }
  }
  SetUp();
  EXPECT_EQ(add_button(STATE_MENU, 0, nullptr, 0, 0, 1, 1), 1);
  EXPECT_STREQ(button_text(1), "");
}

TEST_F(ButtonTest, ExtremeBoundsWrapWithoutOverflow) {
  add_button(STATE_MENU, 0, "far", INT_MAX, INT_MIN, 1, -1);
  // INT_MAX + 1 wraps to INT_MIN, and INT_MIN - 1 wraps to INT_MAX.
  EXPECT_TRUE(rect_is(button_bounds(1), INT_MAX, INT_MIN, INT_MIN, INT_MAX));
  mouse = POINT{INT_MAX, INT_MIN};
  // The right edge has wrapped to INT_MIN, so no x lies below it, and the pointer on the top left
  // corner misses.
  EXPECT_EQ(hit_button(STATE_MENU), 0);
}

}  // namespace

// The generator every random draw comes from: the Windows C runtime's sequence, on any system.
#include <gtest/gtest.h>

#include <algorithm>

#include "easyxex.h"
#include "winshim.h"

TEST(CrtRand, GivesThePublishedSequenceAndReseedingRestartsIt) {
  const int afterSeed1[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int round = 0; round < 2; ++round) {
    crt_srand(1);
    for (int expected : afterSeed1) ASSERT_EQ(crt_rand(), expected) << "round " << round;
  }
}

TEST(CrtRand, ValuesAndRandomDrawsStayWithin15Bits) {
  crt_srand(2024);
  int lowest = CRT_RAND_MAX, highest = 0;
  for (int i = 0; i < 200000; ++i) {
    int v = crt_rand();
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 32767);

  int largest = 0;
  for (int i = 0; i < 200000; ++i) largest = std::max(largest, random(100000));
  EXPECT_EQ(largest, 32767) << "random(n) of a large n is a 15-bit draw";
}

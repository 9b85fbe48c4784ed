// Key state, random draws, directions and vectors, against the values they must give.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>

#include "easyxex.h"
#include "platform.h"

namespace {

constexpr float kPi = 3.14159265f;

TEST(MathKeyStateTest, FollowsTheKeyDownAndUp) {
  platform::use_backend("headless");
  // Key state belongs to the platform layer and outlives a test, so it is cleared here and again
  // at the end.
  platform::release_all_keys();
  platform::set_key('A', true);
  EXPECT_TRUE(keystate('A'));
  EXPECT_FALSE(keystate('B'));
  platform::set_key('A', false);
  EXPECT_FALSE(keystate('A'));  // pressed and released before the call: not down
  platform::set_key(VK_SPACE, true);
  platform::set_key(VK_SPACE, false);
  EXPECT_FALSE(keystate(VK_SPACE));
  // Codes outside the key table have to answer "not down" rather than read beyond it.
  EXPECT_FALSE(keystate(-1));
  EXPECT_FALSE(keystate(300));
  platform::release_all_keys();
}

TEST(MathRandomTest, OneArgumentDrawsMatchRandModN) {
  // In C++ a remainder takes the sign of the dividend, so n = -5 gives 0 to 4, just as 5 does. For
  // INT_MAX and INT_MIN the draw comes back unchanged. Zero is left out because % 0 is undefined;
  // random(0) is checked further down.
  for (int n : {1, 2, 5, -5, 7, 32768, INT_MAX, INT_MIN}) {
    for (unsigned seed : {1u, 2u, 99u}) {
      crt_srand(seed);
      int expected[20];
      for (int& e : expected) e = crt_rand() % n;
      crt_srand(seed);
      for (int e : expected) ASSERT_EQ(random(n), e) << "n " << n << " seed " << seed;
    }
  }
}

TEST(MathRandomTest, RangesOfDraws) {
  struct Case {
    int low, high;  // arguments of random(low, high)
    int min, max;   // every draw lies in [min, max]
  };
  // The span is high - low. For (10, 5) it is -5, whose remainders 0 to 4 give 10 to 14. Equal
  // arguments have a span of 0 and return low. For (0, 100000) one draw cannot exceed
  // CRT_RAND_MAX, so the upper part of the range is not reached.
  const Case cases[] = {
      {5, 6, 5, 5},
      {10, 5, 10, 14},
      {-10, 10, -10, 9},
      {0, 3, 0, 2},
      {7, 7, 7, 7},
      {-3, -3, -3, -3},
      {0, 0, 0, 0},
      {0, 100000, 0, CRT_RAND_MAX},
      {INT_MIN, INT_MAX, INT_MIN, int((long long)INT_MIN + CRT_RAND_MAX)},  // the span overflows an int
  };
  crt_srand(4242);
  for (const Case& c : cases) {
    // These are bounds on sampled draws; the loop does not require that either end is actually
    // hit.
    for (int i = 0; i < 500; ++i) {
      int v = random(c.low, c.high);
      ASSERT_GE(v, c.min) << c.low << ".." << c.high;
      ASSERT_LE(v, c.max) << c.low << ".." << c.high;
    }
  }
  for (int i = 0; i < 200; ++i) ASSERT_EQ(random(1), 0);
  for (int i = 0; i < 200; ++i) ASSERT_GE(random(-5), 0);
  EXPECT_EQ(random(0), 0);
}

TEST(MathRandomTest, TwoArgumentDrawsAddRandModSpan) {
  crt_srand(77);
  int expected[10];
  // One draw per call, with 150 - 100 = 50 as the span; an extra draw inside random would shift
  // the sequence after the first value.
  for (int& e : expected) e = 100 + crt_rand() % 50;
  crt_srand(77);
  for (int e : expected) ASSERT_EQ(random(100, 150), e);
}

TEST(MathAngleTest, DirectionsInRadiansAndDegrees) {
  struct Case {
    float x, y;
    float radians, degrees;
  };
  // Angles run from 0 up to 360 degrees, so (0, -1) gives 270 and not -90. Whenever y is 0 the
  // result is 0, even for (-1, 0), where atan2 would give 180 degrees.
  const Case cases[] = {
      {1, 1, kPi / 4, 45},
      {-1, 1, 3 * kPi / 4, 135},
      {0, -1, 3 * kPi / 2, 270},
      {1, -1, 7 * kPi / 4, 315},
      {0, 1, kPi / 2, 90},
      {-1, -1, 5 * kPi / 4, 225},
      {3, 4, 0.92729521f, 53.1301f},
      {1, 0, 0, 0},
      {-1, 0, 0, 0},
      {0, 0, 0, 0},
      {-1e6f, 0, 0, 0},
      {5, -0.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    EXPECT_NEAR(radian(c.x, c.y), c.radians, 1e-6f);
    EXPECT_NEAR(angle(c.x, c.y), c.degrees, 1e-4f);
    EXPECT_EQ(angle(vec2{c.x, c.y}), angle(c.x, c.y));
  }
}

TEST(MathVectorTest, RotationIsInSinglePrecision) {
  struct Case {
    vec2 v;
    float degrees;
    vec2 expected;
  };
  // In float, 90 degrees is slightly more than a quarter turn, so its cosine is -4.37e-8 and not
  // 0. EXPECT_FLOAT_EQ allows 4 units in the last place, so neither an exact 0 nor the much
  // smaller remainder of a double calculation would pass.
  const Case cases[] = {
      {{1, 0}, 90, {-4.3711388e-8f, 1}},
      {{1, 0}, 180, {-1, -8.7422777e-8f}},
      {{2, 0}, 360, {2, 3.4969111e-7f}},
      {{0, 1}, 90, {-1, -4.3711388e-8f}},
      {{3, 4}, 0, {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.v.x << ", " << c.v.y << ") by " << c.degrees);
    vec2 r = rotate(c.v, c.degrees);
    EXPECT_FLOAT_EQ(r.x, c.expected.x);
    EXPECT_FLOAT_EQ(r.y, c.expected.y);
  }
}

TEST(MathVectorTest, ArithmeticLengthAndDistance) {
  vec2 a{2, 3}, b{4, 5};
  vec2 s = add(a, b), d = sub(a, b), m = mul(a, b);
  EXPECT_EQ(s.x, 6);
  EXPECT_EQ(s.y, 8);
  EXPECT_EQ(d.x, -2);
  EXPECT_EQ(d.y, -2);
  EXPECT_EQ(m.x, 8);  // component by component
  EXPECT_EQ(m.y, 15);

  struct Case {
    vec2 from, to;
    float distance;
  };
  const Case cases[] = {
      {{0, 0}, {3, 4}, 5},
      {{1, 1}, {1, 1}, 0},
      {{-1, -1}, {2, 3}, 5},
      {{0, 0}, {1, 1}, 1.4142135f},
  };
  // Both distance overloads and the length of the difference have to agree: from (-1, -1) to (2,
  // 3) the difference is (3, 4), so 5.
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(distance(c.from, c.to), c.distance);
    EXPECT_FLOAT_EQ(distance(c.from.x, c.from.y, c.to.x, c.to.y), c.distance);
    EXPECT_FLOAT_EQ(length(sub(c.to, c.from)), c.distance);
  }
}

TEST(MathVectorTest, Normalize) {
  struct Case {
    vec2 v, expected;
  };
  // (3, 4) has length 5 and becomes (0.6, 0.8). A vector whose computed length is 0 comes back
  // unchanged, which avoids dividing by zero. The square of 1e-30 is 1e-60, below the smallest
  // float.
  const Case cases[] = {
      {{3, 4}, {0.6f, 0.8f}}, {{0, 0}, {0, 0}},           {{-2, 0}, {-1, 0}},
      {{0, 0.5f}, {0, 1}},    {{1e-30f, 0}, {1e-30f, 0}},  // its squared length underflows to 0: returned as
                                                           // it is
  };
  for (const Case& c : cases) {
    vec2 n = normalize(c.v);
    EXPECT_FLOAT_EQ(n.x, c.expected.x) << c.v.x << "," << c.v.y;
    EXPECT_FLOAT_EQ(n.y, c.expected.y) << c.v.x << "," << c.v.y;
  }
}

}  // namespace

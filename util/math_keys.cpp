// Key state, random integers, directions and the 2-D vector helpers. The mix of single and
// double precision below is deliberate: it fixes the exact float each function returns.
#include <cmath>
#include <cstdlib>

#include "easyxex.h"

namespace {
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr float kRadiansPerDegree = 0.017453292f;

// The direction of (x, y) in radians, before the final rounding to float. y must not be 0.
double direction(float x, float y) {
  float slope = x / y;
  double d = kHalfPi - std::atan(double(slope));
  if (y < 0) d += kPi;
  return d;
}

float root(float sum) { return float(std::sqrt(double(sum))); }
}  // namespace

bool keystate(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

int random(int n) {
  if (n == 0) return 0;
  return crt_rand() % n;
}

int random(int low, int high) {
  if (high == low) return low;
  // The span in 64 bits: high - low can overflow an int.
  long long span = (long long)high - low;
  return int((long long)low + crt_rand() % span);
}

float radian(float x, float y) {
  if (y == 0) return 0;
  return float(direction(x, y));
}

float angle(float x, float y) {
  if (y == 0) return 0;
  float radians = float(direction(x, y));
  return float(double(radians) * kDegreesPerRadian);
}

float distance(float x1, float y1, float x2, float y2) {
  float dx = x2 - x1;
  float dy = y2 - y1;
  return root(dx * dx + dy * dy);
}

vec2 add(const vec2& a, const vec2& b) { return vec2{a.x + b.x, a.y + b.y}; }
vec2 sub(const vec2& a, const vec2& b) { return vec2{a.x - b.x, a.y - b.y}; }
vec2 mul(const vec2& a, const vec2& b) { return vec2{a.x * b.x, a.y * b.y}; }

vec2 rotate(const vec2& v, float degrees) {
  float r = degrees * kRadiansPerDegree;
  float s = float(std::sin(double(r)));
  float c = float(std::cos(double(r)));
  return vec2{v.x * c - v.y * s, v.y * c + v.x * s};
}

float length(const vec2& v) { return root(v.x * v.x + v.y * v.y); }

float distance(const vec2& a, const vec2& b) { return distance(a.x, a.y, b.x, b.y); }

vec2 normalize(const vec2& v) {
  float len = length(v);
  if (len == 0) return v;
  float k = 1 / len;
  return vec2{v.x * k, v.y * k};
}

float angle(const vec2& v) { return angle(v.x, v.y); }

// Sprite drawing through the window canvas's world transform and alpha blending.
#include "sprite_draw.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// The blend function passed as one 32-bit value: 0x01000000 + constant alpha * 0x10000 means
// source-over with the source's per-pixel alpha, scaled by that constant.
BLENDFUNCTION blend_with_opacity(unsigned char opacity) {
  uint32_t packed = 0x01000000u + opacity * 0x10000u;
  BLENDFUNCTION blend{};
  std::memcpy(&blend, &packed, sizeof blend);
  return blend;
}

void append(XFORM& m, const XFORM& next) { CombineTransform(&m, &m, &next); }
}  // namespace

void identity(XFORM& m) { m = XFORM{1, 0, 0, 1, 0, 0}; }

void translate(XFORM& m, float dx, float dy) { append(m, XFORM{1, 0, 0, 1, dx, dy}); }

void rotate(XFORM& m, double degrees) {
  double theta = degrees * kRadiansPerDegree;
  float c = static_cast<float>(std::cos(theta)), s = static_cast<float>(std::sin(theta));
  append(m, XFORM{c, s, -s, c, 0, 0});
}

void scale(XFORM& m, float sx, float sy) { append(m, XFORM{sx, 0, 0, sy, 0, 0}); }

XFORM getmat(HDC hdc) {
  XFORM m{1, 0, 0, 1, 0, 0};
  GetWorldTransform(hdc, &m);
  return m;
}

void setmat(HDC hdc, XFORM& m) { SetWorldTransform(hdc, &m); }

void rotate_draw(IMAGE& image, int ax, int ay, int x, int y, int w, int h, int srcX, int srcY, int srcW,
                 int srcH, float degrees) {
  HDC target = GetImageHDC(nullptr);
  XFORM saved = getmat(target);
  float mx = w < 0 ? -1.0f : 1.0f, my = h < 0 ? -1.0f : 1.0f;
  w = std::abs(w);
  h = std::abs(h);
  // Mirror and turn about the anchor, which sits at the world origin, then move it to (x, y).
  XFORM m{};
  identity(m);
  scale(m, mx, my);
  rotate(m, static_cast<double>(degrees));
  translate(m, static_cast<float>(x), static_cast<float>(y));
  setmat(target, m);
  AlphaBlend(target, -ax, -ay, w, h, GetImageHDC(&image), srcX, srcY, srcW, srcH, blend_with_opacity(255));
  setmat(target, saved);
}

void draw_image(IMAGE& image, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH,
                unsigned char opacity) {
  HDC target = GetImageHDC(nullptr);
  BLENDFUNCTION blend = blend_with_opacity(opacity);
  if (w >= 0 && h >= 0) {
    AlphaBlend(target, x, y, w, h, GetImageHDC(&image), srcX, srcY, srcW, srcH, blend);
    return;
  }
  float mx = w < 0 ? -1.0f : 1.0f, my = h < 0 ? -1.0f : 1.0f;
  w = std::abs(w);
  h = std::abs(h);
  XFORM saved = getmat(target);
  XFORM m{};
  identity(m);
  scale(m, mx, my);
  translate(m, static_cast<float>(x), static_cast<float>(y));
  setmat(target, m);
  AlphaBlend(target, 0, 0, w, h, GetImageHDC(&image), srcX, srcY, srcW, srcH, blend);
  setmat(target, saved);
}

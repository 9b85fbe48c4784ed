// The Windows drawing calls the helper library uses: device contexts with world transforms,
// transform algebra and alpha blending, on cairo.
#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "device.h"
#include "full_rows.h"

HDC GetImageHDC(IMAGE* image) {
  IMAGE& target = image ? *image : core::canvas();
  if (!target.dc) target.dc = core::make_dc(target.width, target.height);
  return target.dc;
}

int SetGraphicsMode(HDC hdc, int mode) {
  if (!hdc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
  int old = hdc->graphicsMode;
  hdc->graphicsMode = mode;
  return old;
}

BOOL GetWorldTransform(HDC hdc, XFORM* out) {
  if (!hdc || !out) return FALSE;
  *out = hdc->transform;
  return TRUE;
}

BOOL SetWorldTransform(HDC hdc, const XFORM* xf) {
  // As on Windows, only a context in the advanced mode takes a world transform.
  if (!hdc || !xf || hdc->graphicsMode != GM_ADVANCED) return FALSE;
  hdc->transform = *xf;
  return TRUE;
}

BOOL CombineTransform(XFORM* out, const XFORM* a, const XFORM* b) {
  if (!out || !a || !b) return FALSE;
  XFORM r{};  // computed aside: out may be a or b
  r.eM11 = a->eM11 * b->eM11 + a->eM12 * b->eM21;
  r.eM12 = a->eM11 * b->eM12 + a->eM12 * b->eM22;
  r.eM21 = a->eM21 * b->eM11 + a->eM22 * b->eM21;
  r.eM22 = a->eM21 * b->eM12 + a->eM22 * b->eM22;
  r.eDx = a->eDx * b->eM11 + a->eDy * b->eM21 + b->eDx;
  r.eDy = a->eDx * b->eM12 + a->eDy * b->eM22 + b->eDy;
  *out = r;
  return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT pt) {
  return rect && pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top && pt.y < rect->bottom;
}

BOOL AlphaBlend(HDC dst, int xDst, int yDst, int wDst, int hDst, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, BLENDFUNCTION blend) {
  if (!dst || !src || !dst->surface || !src->surface || !dst->cr) return FALSE;
  core::settle_full_rows();  // the canvas may be either side
  if (wDst <= 0 || hDst <= 0 || wSrc <= 0 || hSrc <= 0 || blend.BlendOp != AC_SRC_OVER) return FALSE;
  if (xSrc < 0 || ySrc < 0 || xSrc + wSrc > core::dc_width(src) || ySrc + hSrc > core::dc_height(src))
    return FALSE;

  cairo_surface_flush(src->surface);
  cairo_surface_t* pixels = src->surface;
  cairo_surface_t* opaqueView = nullptr;
  if (!(blend.AlphaFormat & AC_SRC_ALPHA)) {
    // Without per-pixel alpha the source counts as opaque: read the same bytes as RGB24.
    opaqueView = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(src->surface), CAIRO_FORMAT_RGB24, core::dc_width(src),
        core::dc_height(src), cairo_image_surface_get_stride(src->surface));
    pixels = opaqueView;
  }

  cairo_t* cr = dst->cr;
  cairo_save(cr);
  if (dst->graphicsMode == GM_ADVANCED) {
    const XFORM& t = dst->transform;
    cairo_matrix_t world;
    cairo_matrix_init(&world, t.eM11, t.eM12, t.eM21, t.eM22, t.eDx, t.eDy);
    cairo_set_matrix(cr, &world);
  }
  cairo_rectangle(cr, xDst, yDst, wDst, hDst);
  cairo_clip(cr);

  // Map the destination rectangle onto the source rectangle: user space -> source pixels.
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(pixels);
  cairo_matrix_t map;
  cairo_matrix_init_translate(&map, xSrc, ySrc);
  cairo_matrix_scale(&map, double(wSrc) / wDst, double(hSrc) / hDst);
  cairo_matrix_translate(&map, -xDst, -yDst);
  cairo_pattern_set_matrix(pattern, &map);
  // Pixel for pixel in the game's coordinates; on a scaled window the sprite is enlarged
  // smoothly instead of in blocks.
  double deviceScale = 1, unused = 1;
  cairo_surface_get_device_scale(dst->surface, &deviceScale, &unused);
  cairo_pattern_set_filter(pattern, deviceScale == 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_set_source(cr, pattern);
  if (blend.SourceConstantAlpha == 255)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, blend.SourceConstantAlpha / 255.0);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
  if (opaqueView) cairo_surface_destroy(opaqueView);

  if (dst == core::canvas().dc) {
    // What changed: the destination rectangle's corners through the world transform, boxed, with
    // a pixel to spare.
    XFORM t{1, 0, 0, 1, 0, 0};
    if (dst->graphicsMode == GM_ADVANCED) t = dst->transform;
    double xs[2] = {double(xDst), double(xDst) + wDst}, ys[2] = {double(yDst), double(yDst) + hDst};
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (double x : xs)
      for (double y : ys) {
        double px = t.eM11 * x + t.eM21 * y + t.eDx, py = t.eM12 * x + t.eM22 * y + t.eDy;
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
      }
    const double limit = 1e9;  // a transform that throws the picture far away touches nothing nearer
    if (left > -limit && top > -limit && right < limit && bottom < limit)
      core::canvas_changed(int(std::floor(left)) - 1, int(std::floor(top)) - 1, int(std::ceil(right)) + 1,
                           int(std::ceil(bottom)) + 1);
    else
      core::canvas_changed();
  }
  return TRUE;
}

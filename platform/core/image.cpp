// Images and their device contexts: creation, copying, PNG loading.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "device.h"
#include "full_rows.h"
#include "gbk.h"
#include "messages.h"
#include "png_file.h"

namespace core {

DeviceContext* make_dc(int width, int height) {
  DeviceContext* dc = new DeviceContext;
  if (width > 0 && height > 0)
    replace_surface(dc, cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  return dc;
}

void replace_surface(DeviceContext* dc, cairo_surface_t* surface) {
  if (dc->cr) cairo_destroy(dc->cr);
  if (dc->surface) cairo_surface_destroy(dc->surface);
  dc->surface = surface;
  dc->cr = nullptr;
  if (surface) {
    dc->cr = cairo_create(surface);
    // The kit draws shapes without antialiasing, so that every pixel has an exact colour.
    cairo_set_antialias(dc->cr, CAIRO_ANTIALIAS_NONE);
  }
}

void free_dc(DeviceContext* dc) {
  if (!dc) return;
  replace_surface(dc, nullptr);
  delete dc;
}

int dc_width(const DeviceContext* dc) {
  return dc && dc->surface ? cairo_image_surface_get_width(dc->surface) : 0;
}
int dc_height(const DeviceContext* dc) {
  return dc && dc->surface ? cairo_image_surface_get_height(dc->surface) : 0;
}

}  // namespace core

using namespace core;

IMAGE::IMAGE(int w, int h) : dc(nullptr), width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
  if (width > 0 && height > 0) dc = make_dc(width, height);
  if (dc && !dc->surface) width = height = 0;
}

IMAGE::IMAGE(const IMAGE& other) : dc(nullptr), width(0), height(0) { *this = other; }

IMAGE& IMAGE::operator=(const IMAGE& other) {
  if (this == &other) return *this;
  settle_full_rows();  // either side may be the canvas
  free_dc(dc);
  dc = nullptr;
  width = other.width;
  height = other.height;
  if (other.dc && other.dc->surface) {
    dc = make_dc(width, height);
    cairo_surface_flush(other.dc->surface);
    cairo_t* cr = cairo_create(dc->surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, other.dc->surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    dc->transform = other.dc->transform;
    dc->graphicsMode = other.dc->graphicsMode;
  }
  return *this;
}

IMAGE::~IMAGE() { free_dc(dc); }

int IMAGE::getwidth() const { return width; }
int IMAGE::getheight() const { return height; }

namespace {

// Says once a run, for each file, why it gave no picture: a sprite that silently fails to load
// leaves the game drawing nothing where it should be.
void report_unloadable(const std::string& path, const std::string& why) {
  static std::set<std::string> reported;
  if (!reported.insert(path).second) return;
  const char* program = program_invocation_short_name ? program_invocation_short_name : "glossavo";
  std::fprintf(stderr, tr("%s: cannot load the picture %s: %s\n"), program, path.c_str(), why.c_str());
}

// Paints `source` into a new ARGB32 surface of the given size, stretched to fill it.
cairo_surface_t* to_argb(cairo_surface_t* source, int width, int height) {
  int sw = cairo_image_surface_get_width(source), sh = cairo_image_surface_get_height(source);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(out);
  cairo_scale(cr, double(width) / sw, double(height) / sh);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return out;
}
}  // namespace

int loadimage(IMAGE* image, const char* file, int width, int height, bool /*resize*/) {
  if (!image || !file) return 1;
  std::string path = gbk_to_utf8(file);
  std::string why;
  cairo_surface_t* picture = load_png(path, &why);
  if (!picture) {
    report_unloadable(path, why);
    return 1;  // the image keeps what it held
  }
  int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
  // Width and height of 0 ask for the picture's own size; both given stretch it to that size.
  if (width > 0 && height > 0) {
    w = width;
    h = height;
  }
  cairo_surface_t* pixels = picture;
  if (w != cairo_image_surface_get_width(picture) || h != cairo_image_surface_get_height(picture)) {
    pixels = to_argb(picture, w, h);
    cairo_surface_destroy(picture);
  }
  if (!image->dc) image->dc = make_dc(0, 0);
  replace_surface(image->dc, pixels);
  image->width = w;
  image->height = h;
  return 0;
}

// Images and their device contexts: creation, copying, PNG loading.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "device.h"
#include "full_rows.h"
#include "gbk.h"

namespace core {

DeviceContext* make_dc(int width, int height) {
  DeviceContext* dc = new DeviceContext;
  if (width > 0 && height > 0) replace_surface(dc, cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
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

int dc_width(const DeviceContext* dc) { return dc && dc->surface ? cairo_image_surface_get_width(dc->surface) : 0; }
int dc_height(const DeviceContext* dc) { return dc && dc->surface ? cairo_image_surface_get_height(dc->surface) : 0; }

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

// Pictures larger than this are refused before decoding: a PNG header can claim any size.
constexpr unsigned kMaxSide = 16384;
constexpr unsigned long long kMaxPixels = 64ull * 1024 * 1024;

bool png_size_is_sane(FILE* file) {
  unsigned char header[24];
  if (std::fread(header, 1, sizeof header, file) != sizeof header) return false;
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(header, signature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) return false;
  auto be32 = [](const unsigned char* p) { return (unsigned(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; };
  unsigned w = be32(header + 16), h = be32(header + 20);
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && 1ull * w * h <= kMaxPixels;
}

cairo_status_t read_from_file(void* closure, unsigned char* data, unsigned int length) {
  return std::fread(data, 1, length, static_cast<FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                           : CAIRO_STATUS_READ_ERROR;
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
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 1;
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return 1;
  cairo_surface_t* picture = nullptr;
  if (png_size_is_sane(in)) {
    std::rewind(in);
    picture = cairo_image_surface_create_from_png_stream(read_from_file, in);
  }
  std::fclose(in);
  if (!picture || cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
    if (picture) cairo_surface_destroy(picture);
    return 1;  // the image keeps what it held
  }
  int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
  // Width and height of 0 ask for the picture's own size; both given stretch it to that size.
  if (width > 0 && height > 0) {
    w = width;
    h = height;
  }
  cairo_surface_t* pixels = picture;
  if (cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32 || w != cairo_image_surface_get_width(picture) ||
      h != cairo_image_surface_get_height(picture)) {
    pixels = to_argb(picture, w, h);
    cairo_surface_destroy(picture);
  }
  if (!image->dc) image->dc = make_dc(0, 0);
  replace_surface(image->dc, pixels);
  image->width = w;
  image->height = h;
  return 0;
}

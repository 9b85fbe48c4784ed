// Reads a PNG file chunk by chunk with libpng, handing it only the chunks it needs and seeking
// past the rest, so that neither the file's size nor its ancillary chunks decide how much memory
// or time a load takes.
#include "png_file.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace core {

namespace {

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

unsigned be32(const unsigned char* p) {
  return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]);
}

bool is_type(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

bool is_needed(const unsigned char* type) {
  return is_type(type, "IHDR") || is_type(type, "PLTE") || is_type(type, "tRNS") || is_type(type, "IDAT") ||
         is_type(type, "IEND");
}

// The longest a kept chunk other than the pixel data may be: a palette is at most 256 entries.
unsigned longest_allowed(const unsigned char* type) {
  if (is_type(type, "IHDR")) return 13;
  if (is_type(type, "PLTE")) return 3 * 256;
  if (is_type(type, "tRNS")) return 256;
  return 0;  // IEND
}

// The most pixel data a picture can need: its rows, each with its filter byte (an interlaced
// picture's seven passes have at most three rows for every two of the picture), stored
// uncompressed in deflate's blocks of at most 65535 bytes with 5 bytes of framing each.
unsigned long long most_pixel_data(unsigned width, unsigned height, unsigned bitsPerPixel) {
  unsigned long long rowBytes = (1ull * width * bitsPerPixel + 7) / 8;
  unsigned long long raw = 3 * (rowBytes + 2) * height / 2 + 7;
  return raw + 5 * (raw / 65535 + 1) + 6;
}

unsigned bits_per_pixel(unsigned bitDepth, unsigned colourType) {
  switch (colourType) {
    case 2: return 3 * bitDepth;  // RGB
    case 4: return 2 * bitDepth;  // grey and alpha
    case 6: return 4 * bitDepth;  // RGBA
    default: return bitDepth;     // grey, palette
  }
}

// Feeds libpng the kept chunks of a file whose signature was read, skipping the others.
struct Reader {
  FILE* in = nullptr;
  long long fileSize = 0;
  long long offset = 8;  // of the next byte in the file
  unsigned char head[8] = {};
  unsigned headLeft = 0;        // bytes of the current chunk's length and type still to hand over
  unsigned long long left = 0;  // bytes of its data and checksum still to hand over
  bool first = true;
  unsigned long long pixelData = 0, mostPixelData = 0;
  char why[160] = "";  // plain characters: libpng leaves by longjmp, past any destructor
};

// Fails the decode, saying why (the first reason given is kept).
[[noreturn]] void refuse(png_structp png, Reader* r, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void refuse(png_structp png, Reader* r, const char* format, ...) {
  if (!r->why[0]) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(r->why, sizeof r->why, format, arguments);
    va_end(arguments);
  }
  png_error(png, r->why);
}

// Reads chunk heads until one that libpng is to see, checking it against the limits.
void next_kept_chunk(png_structp png, Reader* r) {
  for (;;) {
    if (std::fread(r->head, 1, 8, r->in) != 8) refuse(png, r, "the file ends early");
    r->offset += 8;
    unsigned length = be32(r->head);
    const unsigned char* type = r->head + 4;
    if (length > 0x7FFFFFFFu || length + 4ll > r->fileSize - r->offset)
      refuse(png, r, "a chunk claims more bytes than the file holds");
    if (r->first != is_type(type, "IHDR")) refuse(png, r, "the file does not start with a PNG header");
    if (!is_needed(type)) {
      if ((type[0] & 0x20) == 0) refuse(png, r, "it needs a chunk this reader does not decode (%.4s)", type);
      if (std::fseek(r->in, long(length) + 4, SEEK_CUR) != 0) refuse(png, r, "the file cannot be read");
      r->offset += length + 4ll;
      continue;
    }
    if (is_type(type, "IDAT")) {
      r->pixelData += length;
      if (r->pixelData > r->mostPixelData)
        refuse(png, r, "it holds more pixel data than its picture can need");
    } else if (length > longest_allowed(type)) {
      refuse(png, r, "its %.4s chunk is too long", type);
    }
    r->headLeft = 8;
    r->left = length + 4ull;
    r->offset += length + 4ll;
    return;
  }
}

// The header, checked before libpng sees it: a picture beyond the limits goes no further.
void check_header(png_structp png, Reader* r, const unsigned char* data) {
  unsigned width = be32(data), height = be32(data + 4), depth = data[8], colourType = data[9];
  if (width == 0 || height == 0) refuse(png, r, "it claims an empty picture");
  if (width > kMaxPngSide || height > kMaxPngSide)
    refuse(png, r, "%u x %u pixels, more than %u a side", width, height, kMaxPngSide);
  if (1ull * width * height > kMaxPngPixels)
    refuse(png, r, "%u x %u pixels, more than %llu in all", width, height, kMaxPngPixels);
  if (depth > 16) refuse(png, r, "a bit depth PNG does not have");
  r->mostPixelData = most_pixel_data(width, height, bits_per_pixel(depth, colourType));
}

void read_kept(png_structp png, png_bytep out, size_t length) {
  Reader* r = static_cast<Reader*>(png_get_io_ptr(png));
  while (length > 0) {
    if (r->headLeft == 0 && r->left == 0) next_kept_chunk(png, r);
    if (r->headLeft > 0) {
      size_t n = length < r->headLeft ? length : r->headLeft;
      std::memcpy(out, r->head + 8 - r->headLeft, n);
      r->headLeft -= unsigned(n);
      out += n;
      length -= n;
      continue;
    }
    size_t n = length < r->left ? length : size_t(r->left);
    if (std::fread(out, 1, n, r->in) != n) refuse(png, r, "the file ends early");
    if (r->first) {
      if (n < 13) refuse(png, r, "its header cannot be read");
      check_header(png, r, out);
    }
    r->first = false;
    r->left -= n;
    out += n;
    length -= n;
  }
}

void on_error(png_structp png, png_const_charp message) {
  Reader* r = static_cast<Reader*>(png_get_error_ptr(png));
  if (!r->why[0]) std::snprintf(r->why, sizeof r->why, "damaged: %s", message);
  std::longjmp(png_jmpbuf(png), 1);
}
void on_warning(png_structp, png_const_charp) {}

// Premultiplies a row of RGBA bytes into ARGB32 pixels, rounding as cairo does.
void to_argb32(const unsigned char* rgba, uint32_t* out, int width) {
  for (int x = 0; x < width; ++x, rgba += 4) {
    uint32_t a = rgba[3];
    auto times_alpha = [a](uint32_t c) {
      uint32_t t = a * c + 0x80;
      return (t + (t >> 8)) >> 8;
    };
    if (a == 0)
      out[x] = 0;
    else if (a == 255)
      out[x] = 0xFF000000u | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
    else
      out[x] = a << 24 | times_alpha(rgba[0]) << 16 | times_alpha(rgba[1]) << 8 | times_alpha(rgba[2]);
  }
}

struct Decode {
  png_structp png = nullptr;
  png_infop info = nullptr;
  cairo_surface_t* surface = nullptr;
  png_bytepp rows = nullptr;
};

// libpng leaves by longjmp on any error: this frame holds nothing that needs a destructor.
bool decode(Decode* d, Reader* reader) {
  if (setjmp(png_jmpbuf(d->png))) return false;
  png_set_read_fn(d->png, reader, read_kept);
  png_set_sig_bytes(d->png, 8);
  png_read_info(d->png, d->info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0;
  png_get_IHDR(d->png, d->info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
  // Everything becomes 8-bit RGBA, as cairo's own loader makes it.
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(d->png);
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(d->png);
  if (png_get_valid(d->png, d->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(d->png);
  if (depth == 16) png_set_strip_16(d->png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(d->png);
  png_set_filler(d->png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(d->png);
  png_read_update_info(d->png, d->info);
  if (png_get_rowbytes(d->png, d->info) != 4 * size_t(width)) png_error(d->png, "unexpected row layout");
  d->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
  if (cairo_surface_status(d->surface) != CAIRO_STATUS_SUCCESS) png_error(d->png, "out of memory");
  unsigned char* data = cairo_image_surface_get_data(d->surface);
  int stride = cairo_image_surface_get_stride(d->surface);
  d->rows = static_cast<png_bytepp>(png_malloc(d->png, sizeof(png_bytep) * height));
  for (png_uint_32 y = 0; y < height; ++y) d->rows[y] = data + size_t(y) * stride;
  // The RGBA rows land in the surface's own rows (both four bytes a pixel), and are turned into
  // cairo's premultiplied pixels in place.
  png_read_image(d->png, d->rows);
  for (png_uint_32 y = 0; y < height; ++y)
    to_argb32(d->rows[y], reinterpret_cast<uint32_t*>(d->rows[y]), int(width));
  cairo_surface_mark_dirty(d->surface);
  return true;
}
}  // namespace

cairo_surface_t* load_png(const std::string& path, std::string* why) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    *why = std::strerror(errno);
    return nullptr;
  }
  if (!S_ISREG(status.st_mode)) {
    *why = "not a file";
    return nullptr;
  }
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    *why = std::strerror(errno);
    return nullptr;
  }
  unsigned char signature[8];
  if (std::fread(signature, 1, 8, in) != 8 || std::memcmp(signature, kSignature, 8) != 0) {
    std::fclose(in);
    *why = status.st_size == 0 ? "the file is empty" : "not a PNG file";
    return nullptr;
  }
  Reader reader;
  reader.in = in;
  reader.fileSize = status.st_size;
  Decode d;
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, on_error, on_warning);
  d.info = d.png ? png_create_info_struct(d.png) : nullptr;
  bool ok = d.info && decode(&d, &reader);
  if (d.rows) png_free(d.png, d.rows);
  png_destroy_read_struct(&d.png, &d.info, nullptr);
  std::fclose(in);
  if (!ok) {
    if (d.surface) cairo_surface_destroy(d.surface);
    *why = reader.why[0] ? reader.why : "out of memory";
    return nullptr;
  }
  return d.surface;
}

}  // namespace core

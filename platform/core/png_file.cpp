// Decodes a PNG sprite file with libspng, within fixed bounds. The file is read whole through
// read_regular_file (at most kMaxPngFileBytes); its chunk headers are walked first, so that a
// lying length, a chunk other than pixel data past kMaxPngChunkBytes, or more pixel data than
// the picture can need is refused before anything is inflated. The pixels come out as cairo's own loader
// gives them (16-bit samples cut to their high byte, no gamma, transparency applied, premultiplied alpha).
#include "png_file.h"

#include <spng.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "regular_file.h"

namespace core {

namespace {

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t be32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The most pixel data a picture can need: its rows, each with its filter byte (an interlaced
// picture's seven passes have at most three rows for every two of the picture), stored
// uncompressed in deflate's blocks of at most 65535 bytes with 5 bytes of framing each.
unsigned long long most_pixel_data(uint32_t width, uint32_t height, unsigned bitsPerPixel) {
  unsigned long long rowBytes = (1ull * width * bitsPerPixel + 7) / 8;
  unsigned long long raw = 3 * (rowBytes + 2) * height / 2 + 7;
  return raw + 5 * (raw / 65535 + 1) + 6;
}

unsigned channels(unsigned colourType) {
  return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
}

// The header's size within the limits, and the chunks' lengths within the file and the chunk
// limit, their pixel data within what the picture can need: "" when so, else why not.
std::string check_chunks(const std::string& file) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  size_t size = file.size(), at = 8;
  if (size < 8 + 8 + 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0 || be32(bytes + 8) != 13)
    return size < 8 + 8 + 13 ? "the file ends early" : "damaged: its header is not a PNG header";
  uint32_t width = be32(bytes + 16), height = be32(bytes + 20);
  char line[160];
  if (width == 0 || height == 0) return "it claims an empty picture";
  if (width > kMaxPngSide || height > kMaxPngSide) {
    std::snprintf(line, sizeof line, "%u x %u pixels, more than %u a side", width, height, kMaxPngSide);
    return line;
  }
  if (1ull * width * height > kMaxPngPixels) {
    std::snprintf(line, sizeof line, "%u x %u pixels, more than %llu in all", width, height, kMaxPngPixels);
    return line;
  }
  unsigned long long pixelData = 0, most = most_pixel_data(width, height, channels(bytes[25]) * bytes[24]);
  while (at + 8 <= size) {
    uint32_t length = be32(bytes + at);
    const char* type = reinterpret_cast<const char*>(bytes + at + 4);
    if (length > 0x7FFFFFFFu || length + 12ull > size - at)
      return "a chunk claims more bytes than the file holds";
    bool pixels = std::memcmp(type, "IDAT", 4) == 0;
    if (length > kMaxPngChunkBytes && !pixels) {
      std::snprintf(line, sizeof line, "its %.4s chunk is too long", type);
      return line;
    }
    if (pixels && (pixelData += length) > most) return "it holds more pixel data than its picture can need";
    if (std::memcmp(type, "IEND", 4) == 0) return "";
    at += 12ull + length;
  }
  return "the file ends early";
}

// libspng's refusal in the same words as the rest.
std::string reason(int error) {
  switch (error) {
    case SPNG_EIO:
    case SPNG_EOF: return "the file ends early";
    case SPNG_ECHUNK_CRC:
    case SPNG_ECHUNK_STDLEN: return "damaged: a chunk's checksum is wrong";
    case SPNG_EIDAT_TOO_SHORT: return "damaged: too little pixel data";
    case SPNG_EIDAT_STREAM:
    case SPNG_EZLIB: return "damaged: its pixel data does not inflate";
    case SPNG_EFILTER: return "damaged: a row has an unknown filter";
    case SPNG_ECHUNK_LIMITS: return "one of its chunks is too long";
    case SPNG_ECHUNK_UNKNOWN_CRITICAL: return "it needs a chunk this reader does not decode";
    case SPNG_ENOPLTE: return "damaged: it has no palette";
    case SPNG_EMEM: return "out of memory";
    default: break;
  }
  if (error >= SPNG_EWIDTH && error <= SPNG_EINTERLACE_METHOD)
    return "damaged: its header is not a PNG header";
  return std::string("damaged: ") + spng_strerror(error);
}

// RGBA, 8 bits a sample, straight alpha -> cairo's premultiplied ARGB32, in place.
void premultiply(uint32_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    unsigned char p[4];
    std::memcpy(p, &pixels[i], 4);
    unsigned r = p[0], g = p[1], b = p[2], a = p[3];
    auto times_alpha = [a](unsigned v) {  // v * a / 255, rounded, as cairo's loader does it
      unsigned t = a * v + 0x80;
      return (t + (t >> 8)) >> 8;
    };
    if (a == 255)
      pixels[i] = 0xFF000000u | r << 16 | g << 8 | b;
    else if (a == 0)
      pixels[i] = 0;
    else
      pixels[i] = a << 24 | times_alpha(r) << 16 | times_alpha(g) << 8 | times_alpha(b);
  }
}

struct FreeContext {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
}  // namespace

cairo_surface_t* load_png(const std::string& path, std::string* why) {
  std::string file;
  FileRefusal refusal = FileRefusal::none;
  if (!read_regular_file(path.c_str(), kMaxPngFileBytes, &file, &refusal)) {
    *why = describe(refusal);
    return nullptr;
  }
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
    *why = file.empty() ? "the file is empty" : "not a PNG file";
    return nullptr;
  }
  *why = check_chunks(file);
  if (!why->empty()) return nullptr;
  std::unique_ptr<spng_ctx, FreeContext> ctx(spng_ctx_new(0));
  if (!ctx) {
    *why = "out of memory";
    return nullptr;
  }
  spng_set_image_limits(ctx.get(), kMaxPngSide, kMaxPngSide);
  spng_set_chunk_limits(ctx.get(), kMaxPngChunkBytes, kMaxPngChunkBytes);
  spng_set_png_buffer(ctx.get(), file.data(), file.size());
  spng_ihdr header{};
  size_t bytes = 0;
  int error = spng_get_ihdr(ctx.get(), &header);
  if (!error) error = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &bytes);
  if (error) {
    *why = reason(error);
    return nullptr;
  }
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(header.width), int(header.height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    *why = "out of memory";
    return nullptr;
  }
  // cairo's rows are exactly 4 bytes a pixel at any width: the picture decodes straight into them.
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  error = size_t(cairo_image_surface_get_stride(surface)) == 4ull * header.width
              ? spng_decode_image(ctx.get(), pixels, bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)
              : SPNG_EINTERNAL;
  if (error) {
    cairo_surface_destroy(surface);
    *why = reason(error);
    return nullptr;
  }
  premultiply(reinterpret_cast<uint32_t*>(pixels), bytes / 4);
  cairo_surface_mark_dirty(surface);
  return surface;
}

}  // namespace core

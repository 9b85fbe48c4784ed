// Reads a PNG file chunk by chunk, seeking past the chunks the picture does not need, inflating
// the pixel data row by row straight into the picture, so that neither the file's size nor its
// ancillary chunks decide how much memory or time a load takes. The pixels come out as cairo's
// own loader gives them (16-bit samples cut to their high byte, no gamma, premultiplied alpha),
// and undoing the row filters costs a fraction of what libpng's general code does.
#include "png_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "regular_file.h"

namespace core {

namespace {

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

unsigned be32(const unsigned char* p) {
  return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]);
}

bool is_type(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

struct Header {
  unsigned width = 0, height = 0, depth = 0, colourType = 0;
  bool interlaced = false;
  unsigned channels() const { return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1; }
  unsigned bitsPerPixel() const { return channels() * depth; }
};

// What the picture's pixels need besides their samples.
struct Colours {
  unsigned char palette[256][4] = {};  // RGBA; entries the file does not give are opaque black
  bool hasKey = false;                 // a grey or RGB sample value that is transparent (tRNS)
  unsigned key[3] = {};
};

// The most pixel data a picture can need: its rows, each with its filter byte (an interlaced
// picture's seven passes have at most three rows for every two of the picture), stored
// uncompressed in deflate's blocks of at most 65535 bytes with 5 bytes of framing each.
unsigned long long most_pixel_data(const Header& h) {
  unsigned long long rowBytes = (1ull * h.width * h.bitsPerPixel() + 7) / 8;
  unsigned long long raw = 3 * (rowBytes + 2) * h.height / 2 + 7;
  return raw + 5 * (raw / 65535 + 1) + 6;
}

bool valid_depth(unsigned colourType, unsigned depth) {
  switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

// One row of samples, unfiltered, -> premultiplied ARGB32 pixels at out[0], out[step], ...
void to_argb32(const unsigned char* row, const Header& h, const Colours& c, unsigned count, uint32_t* out,
               unsigned step) {
  auto put = [](uint32_t* at, unsigned r, unsigned g, unsigned b, unsigned a) {
    if (a == 255) {
      *at = 0xFF000000u | r << 16 | g << 8 | b;
    } else if (a == 0) {
      *at = 0;
    } else {
      auto times_alpha = [a](unsigned v) {  // v * a / 255, rounded, as cairo's loader does it
        unsigned t = a * v + 0x80;
        return (t + (t >> 8)) >> 8;
      };
      *at = a << 24 | times_alpha(r) << 16 | times_alpha(g) << 8 | times_alpha(b);
    }
  };
  unsigned bytes = h.depth == 16 ? 2 : 1;  // a sample's bytes, from 8 bits up
  auto sample = [&](unsigned x, unsigned channel) -> unsigned {
    if (h.depth < 8) {
      unsigned perByte = 8 / h.depth, shift = 8 - h.depth * (x % perByte + 1);
      return (row[x / perByte] >> shift) & ((1u << h.depth) - 1);
    }
    const unsigned char* p = row + (size_t(x) * h.channels() + channel) * bytes;
    return bytes == 2 ? unsigned(p[0]) << 8 | p[1] : p[0];
  };
  auto to8 = [&](unsigned v) -> unsigned {  // a sample at the picture's depth -> 8 bits
    switch (h.depth) {
      case 1: return v * 255;
      case 2: return v * 0x55;
      case 4: return v * 0x11;
      case 16: return v >> 8;
      default: return v;
    }
  };
  for (unsigned x = 0; x < count; ++x, out += step) {
    switch (h.colourType) {
      case 0: {
        unsigned v = sample(x, 0), g = to8(v);
        put(out, g, g, g, c.hasKey && v == c.key[0] ? 0 : 255);
        break;
      }
      case 2: {
        unsigned r = sample(x, 0), g = sample(x, 1), b = sample(x, 2);
        bool key = c.hasKey && r == c.key[0] && g == c.key[1] && b == c.key[2];
        put(out, to8(r), to8(g), to8(b), key ? 0 : 255);
        break;
      }
      case 3: {
        const unsigned char* e = c.palette[sample(x, 0)];
        put(out, e[0], e[1], e[2], e[3]);
        break;
      }
      case 4: {
        unsigned g = to8(sample(x, 0));
        put(out, g, g, g, to8(sample(x, 1)));
        break;
      }
      default: put(out, to8(sample(x, 0)), to8(sample(x, 1)), to8(sample(x, 2)), to8(sample(x, 3))); break;
    }
  }
}

inline unsigned paeth(unsigned a, unsigned b, unsigned c) {
  int pa = int(b) - int(c), pb = int(a) - int(c), pc = pa + pb;
  pa = pa < 0 ? -pa : pa;
  pb = pb < 0 ? -pb : pb;
  pc = pc < 0 ? -pc : pc;
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

#ifdef __SSE2__
// Each byte of a row depends on the byte one pixel to its left, so a byte-at-a-time loop waits
// on the byte it just wrote. A pixel at a time, its 3 to 8 bytes side by side in 16-bit lanes,
// the wait is shared by the whole pixel: the largest pictures decode several times faster.
inline __m128i load_pixel(const unsigned char* p, size_t bpp) {
  uint64_t v = 0;
  std::memcpy(&v, p, bpp);
  return _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(v)), _mm_setzero_si128());
}
inline void store_pixel(unsigned char* p, __m128i x, size_t bpp) {
  uint64_t v = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(x, x)));
  std::memcpy(p, &v, bpp);
}
inline __m128i abs16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }
inline __m128i select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Filters 1 (left), 3 (average) and 4 (Paeth) for pixels of 3 to 8 bytes: `predict` gives a
// pixel's prediction from the pixels to its left (a), above (b) and above-left (c).
template <size_t bpp, typename Predict>
void unfilter_by_pixel(unsigned char* row, const unsigned char* previous, size_t length, Predict predict) {
  const __m128i low = _mm_set1_epi16(0xFF);
  __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
  for (size_t i = 0; i + bpp <= length; i += bpp) {
    __m128i x = load_pixel(row + i, bpp), b = load_pixel(previous + i, bpp);
    a = _mm_and_si128(_mm_add_epi16(x, predict(a, b, c)), low);
    store_pixel(row + i, a, bpp);
    c = b;
  }
}

template <size_t bpp>
void unfilter_by_pixel(unsigned type, unsigned char* row, const unsigned char* previous, size_t length) {
  if (type == 1) {
    unfilter_by_pixel<bpp>(row, previous, length, [](__m128i a, __m128i, __m128i) { return a; });
  } else if (type == 3) {
    unfilter_by_pixel<bpp>(row, previous, length, [](__m128i a, __m128i b, __m128i) {
      return _mm_srli_epi16(_mm_add_epi16(a, b), 1);
    });
  } else {
    unfilter_by_pixel<bpp>(row, previous, length, [](__m128i a, __m128i b, __m128i c) {
      __m128i pa = abs16(_mm_sub_epi16(b, c)), pb = abs16(_mm_sub_epi16(a, c));
      __m128i pc = abs16(_mm_add_epi16(_mm_sub_epi16(b, c), _mm_sub_epi16(a, c)));
      __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
      return select(notA, select(_mm_cmpgt_epi16(pb, pc), c, b), a);
    });
  }
}

// False for a pixel size done a byte at a time.
bool unfilter_by_pixel(unsigned type, unsigned char* row, const unsigned char* previous, size_t length,
                       size_t bpp) {
  switch (bpp) {
    case 3: unfilter_by_pixel<3>(type, row, previous, length); return true;
    case 4: unfilter_by_pixel<4>(type, row, previous, length); return true;
    case 6: unfilter_by_pixel<6>(type, row, previous, length); return true;
    case 8: unfilter_by_pixel<8>(type, row, previous, length); return true;
    default: return false;
  }
}
#endif

// Undoes a row's filter in place; `previous` is the row above, unfiltered (zeros for the first).
bool unfilter(unsigned type, unsigned char* row, const unsigned char* previous, size_t length, size_t bpp) {
  if (type > 4) return false;
#ifdef __SSE2__
  if ((type == 1 || type == 3 || type == 4) && unfilter_by_pixel(type, row, previous, length, bpp))
    return true;
#endif
  switch (type) {
    case 1:
      for (size_t i = bpp; i < length; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - bpp]);
      break;
    case 2:
      for (size_t i = 0; i < length; ++i) row[i] = static_cast<unsigned char>(row[i] + previous[i]);
      break;
    case 3:
      for (size_t i = 0; i < bpp && i < length; ++i)
        row[i] = static_cast<unsigned char>(row[i] + previous[i] / 2);
      for (size_t i = bpp; i < length; ++i)
        row[i] = static_cast<unsigned char>(row[i] + (unsigned(row[i - bpp]) + previous[i]) / 2);
      break;
    case 4:
      for (size_t i = 0; i < bpp && i < length; ++i)
        row[i] = static_cast<unsigned char>(row[i] + previous[i]);
      for (size_t i = bpp; i < length; ++i)
        row[i] = static_cast<unsigned char>(row[i] + paeth(row[i - bpp], previous[i], previous[i - bpp]));
      break;
    default: break;
  }
  return true;
}

// The seven passes of an interlaced picture: first column and row, and the steps between.
const unsigned kPassX[7] = {0, 4, 0, 2, 0, 1, 0}, kPassY[7] = {0, 0, 4, 0, 2, 0, 1};
const unsigned kPassDx[7] = {8, 8, 4, 4, 2, 2, 1}, kPassDy[7] = {8, 8, 8, 4, 4, 2, 2};

// Takes the inflated pixel data as it comes, row by row, into the picture.
struct Rows {
  Header h;
  const Colours* colours = nullptr;
  uint32_t* pixels = nullptr;
  size_t stride = 0;  // in pixels
  unsigned pass = 0, passes = 1, passWidth = 0, passHeight = 0, y = 0;
  size_t rowBytes = 0, bpp = 1, filled = 0;
  std::vector<unsigned char> row, previous;  // each with the filter byte in front
  bool done = false;

  void start_pass() {
    for (; pass < passes; ++pass) {
      unsigned x0 = h.interlaced ? kPassX[pass] : 0, y0 = h.interlaced ? kPassY[pass] : 0;
      unsigned dx = h.interlaced ? kPassDx[pass] : 1, dy = h.interlaced ? kPassDy[pass] : 1;
      passWidth = h.width > x0 ? (h.width - x0 + dx - 1) / dx : 0;
      passHeight = h.height > y0 ? (h.height - y0 + dy - 1) / dy : 0;
      if (passWidth && passHeight) break;
    }
    if (pass == passes) {
      done = true;
      return;
    }
    rowBytes = (size_t(passWidth) * h.bitsPerPixel() + 7) / 8;
    std::fill(previous.begin(), previous.end(), 0);
    y = 0;
    filled = 0;
  }

  // The free room of the row being filled.
  unsigned char* room() { return row.data() + filled; }
  size_t room_size() const { return 1 + rowBytes - filled; }

  // `n` more bytes went into the row; false for a filter the file cannot have.
  bool took(size_t n) {
    filled += n;
    if (filled < 1 + rowBytes) return true;
    if (!unfilter(row[0], row.data() + 1, previous.data() + 1, rowBytes, bpp)) return false;
    unsigned x0 = h.interlaced ? kPassX[pass] : 0, y0 = h.interlaced ? kPassY[pass] : 0;
    unsigned dx = h.interlaced ? kPassDx[pass] : 1, dy = h.interlaced ? kPassDy[pass] : 1;
    to_argb32(row.data() + 1, h, *colours, passWidth, pixels + (size_t(y0) + size_t(y) * dy) * stride + x0,
              dx);
    row.swap(previous);
    filled = 0;
    if (++y == passHeight) {
      ++pass;
      start_pass();
    }
    return true;
  }
};

struct Reader {
  FILE* in = nullptr;
  long long fileSize = 0;
  long long offset = 8;  // of the next byte in the file
  char why[160] = "";
};

bool fail(Reader* r, const char* why) {
  std::snprintf(r->why, sizeof r->why, "%s", why);
  return false;
}

// Reads `length` bytes of a chunk's data and checks the chunk's checksum (`crc` so far covers
// its type).
bool read_checked(Reader* r, unsigned char* out, size_t length, uLong crc) {
  unsigned char sum[4];
  if (std::fread(out, 1, length, r->in) != length || std::fread(sum, 1, 4, r->in) != 4)
    return fail(r, "the file ends early");
  r->offset += static_cast<long long>(length) + 4;
  if (crc32(crc, out, uInt(length)) != be32(sum)) return fail(r, "damaged: a chunk's checksum is wrong");
  return true;
}

bool read_header(Reader* r, const unsigned char* data, Header* h) {
  h->width = be32(data);
  h->height = be32(data + 4);
  h->depth = data[8];
  h->colourType = data[9];
  h->interlaced = data[12] == 1;
  if (h->width == 0 || h->height == 0) return fail(r, "it claims an empty picture");
  if (h->width > kMaxPngSide || h->height > kMaxPngSide) {
    std::snprintf(r->why, sizeof r->why, "%u x %u pixels, more than %u a side", h->width, h->height,
                  kMaxPngSide);
    return false;
  }
  if (1ull * h->width * h->height > kMaxPngPixels) {
    std::snprintf(r->why, sizeof r->why, "%u x %u pixels, more than %llu in all", h->width, h->height,
                  kMaxPngPixels);
    return false;
  }
  if (!valid_depth(h->colourType, h->depth) || data[10] != 0 || data[11] != 0 || data[12] > 1)
    return fail(r, "damaged: its header is not a PNG header");
  return true;
}

// Inflates one chunk of pixel data into the rows, reading it in pieces.
bool inflate_chunk(Reader* r, z_stream* z, Rows* rows, unsigned length, uLong crc) {
  static unsigned char piece[64 * 1024];
  while (length > 0) {
    size_t n = length < sizeof piece ? length : sizeof piece;
    if (std::fread(piece, 1, n, r->in) != n) return fail(r, "the file ends early");
    crc = crc32(crc, piece, uInt(n));
    length -= unsigned(n);
    z->next_in = piece;
    z->avail_in = uInt(n);
    while (z->avail_in > 0 && !rows->done) {
      z->next_out = rows->room();
      z->avail_out = uInt(rows->room_size());
      int status = inflate(z, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
        return fail(r, "damaged: its pixel data does not inflate");
      size_t produced = rows->room_size() - z->avail_out;
      if (produced && !rows->took(produced)) return fail(r, "damaged: a row has an unknown filter");
      if (status == Z_STREAM_END && !rows->done) return fail(r, "damaged: too little pixel data");
      if (status == Z_BUF_ERROR && produced == 0) break;
    }
  }
  unsigned char sum[4];
  if (std::fread(sum, 1, 4, r->in) != 4) return fail(r, "the file ends early");
  if (crc != be32(sum)) return fail(r, "damaged: a chunk's checksum is wrong");
  return true;
}

// What has been read of a file so far.
struct Png {
  Header h;
  Colours colours;
  bool haveHeader = false, havePalette = false;
  unsigned long long pixelData = 0, mostPixelData = 0;
  z_stream z{};
  bool inflating = false;
  Rows rows;
  cairo_surface_t* surface = nullptr;
};

// A palette (PLTE) or transparency (tRNS) chunk.
bool read_colours(Reader* r, Png* png, const unsigned char* type, unsigned length, uLong crc) {
  unsigned char data[3 * 256];
  bool palette = is_type(type, "PLTE");
  if (length > (palette ? 3 * 256u : 256u) || (palette && length % 3 != 0)) {
    std::snprintf(r->why, sizeof r->why, "its %.4s chunk is too long", reinterpret_cast<const char*>(type));
    return false;
  }
  if (!read_checked(r, data, length, crc)) return false;
  Colours& c = png->colours;
  if (palette) {
    png->havePalette = true;
    for (size_t i = 0; i < length / 3; ++i) std::memcpy(c.palette[i], data + 3 * i, 3);
  } else if (png->h.colourType == 3) {
    for (size_t i = 0; i < length; ++i) c.palette[i][3] = data[i];
  } else if ((png->h.colourType == 0 && length == 2) || (png->h.colourType == 2 && length == 6)) {
    c.hasKey = true;
    for (size_t i = 0; i < length / 2; ++i) c.key[i] = unsigned(data[2 * i]) << 8 | data[2 * i + 1];
  }
  return true;
}

// Before the first pixel data: the picture and the inflater.
bool start_pixels(Reader* r, Png* png) {
  const Header& h = png->h;
  if (h.colourType == 3 && !png->havePalette) return fail(r, "damaged: it has no palette");
  if (inflateInit(&png->z) != Z_OK) return fail(r, "out of memory");
  png->inflating = true;
  png->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(h.width), int(h.height));
  if (cairo_surface_status(png->surface) != CAIRO_STATUS_SUCCESS) return fail(r, "out of memory");
  Rows& rows = png->rows;
  rows.h = h;
  rows.colours = &png->colours;
  rows.pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(png->surface));
  rows.stride = size_t(cairo_image_surface_get_stride(png->surface)) / 4;
  rows.passes = h.interlaced ? 7 : 1;
  rows.bpp = h.bitsPerPixel() >= 8 ? h.bitsPerPixel() / 8 : 1;
  size_t widest = 1 + (size_t(h.width) * h.bitsPerPixel() + 7) / 8 + rows.bpp;
  rows.row.assign(widest, 0);
  rows.previous.assign(widest, 0);
  rows.start_pass();
  return true;
}

// A chunk of pixel data (IDAT).
bool read_pixels(Reader* r, Png* png, unsigned length, uLong crc) {
  png->pixelData += length;
  if (png->pixelData > png->mostPixelData)
    return fail(r, "it holds more pixel data than its picture can need");
  if (!png->inflating && !start_pixels(r, png)) return false;
  if (png->rows.done) {  // what follows the last row is not needed
    if (std::fseek(r->in, long(length) + 4, SEEK_CUR) != 0) return fail(r, "the file cannot be read");
  } else if (!inflate_chunk(r, &png->z, &png->rows, length, crc)) {
    return false;
  }
  r->offset += length + 4ll;
  return true;
}

// Reads one chunk; false when reading stops, with `finished` set for a whole picture.
bool read_chunk(Reader* r, Png* png, bool* finished) {
  unsigned char head[8];
  if (std::fread(head, 1, 8, r->in) != 8) return fail(r, "the file ends early");
  r->offset += 8;
  unsigned length = be32(head);
  const unsigned char* type = head + 4;
  uLong crc = crc32(crc32(0, nullptr, 0), type, 4);
  if (length > 0x7FFFFFFFu || length + 4ll > r->fileSize - r->offset)
    return fail(r, "a chunk claims more bytes than the file holds");
  if (png->haveHeader == is_type(type, "IHDR")) {
    return fail(
        r, png->haveHeader ? "damaged: it has two headers" : "the file does not start with a PNG header");
  }
  if (is_type(type, "IHDR")) {
    unsigned char data[13];
    if (length != 13) return fail(r, "damaged: its header is not a PNG header");
    if (!read_checked(r, data, 13, crc) || !read_header(r, data, &png->h)) return false;
    png->haveHeader = true;
    png->mostPixelData = most_pixel_data(png->h);
    return true;
  }
  if (is_type(type, "PLTE") || is_type(type, "tRNS")) return read_colours(r, png, type, length, crc);
  if (is_type(type, "IDAT")) return read_pixels(r, png, length, crc);
  if (is_type(type, "IEND")) {
    *finished = png->rows.done;
    return png->rows.done ? false : fail(r, "damaged: too little pixel data");
  }
  if ((type[0] & 0x20) == 0) {
    std::snprintf(r->why, sizeof r->why, "it needs a chunk this reader does not decode (%.4s)",
                  reinterpret_cast<const char*>(type));
    return false;
  }
  // A chunk the picture does not need, of whatever size: passed over unread.
  if (std::fseek(r->in, long(length) + 4, SEEK_CUR) != 0) return fail(r, "the file cannot be read");
  r->offset += length + 4ll;
  return true;
}

// Reads the chunks after the signature; the picture, or null.
cairo_surface_t* read_png(Reader* r) {
  Png png;
  for (auto& entry : png.colours.palette) entry[3] = 255;
  bool finished = false;
  while (read_chunk(r, &png, &finished)) {
  }
  if (png.inflating) inflateEnd(&png.z);
  if (!finished) {
    if (png.surface) cairo_surface_destroy(png.surface);
    return nullptr;
  }
  cairo_surface_mark_dirty(png.surface);
  return png.surface;
}
}  // namespace

cairo_surface_t* load_png(const std::string& path, std::string* why) {
  // Opened once, without blocking, and checked on the descriptor: a FIFO or a device swapped in
  // for a sprite is refused at once instead of hanging the battle's start. Any size: the reader
  // skips what it does not need and bounds what it keeps.
  FileRefusal refusal = FileRefusal::none;
  int fd = open_regular_file(path.c_str(), SIZE_MAX, &refusal);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0) {
    bool openFailed = refusal == FileRefusal::missing || refusal == FileRefusal::unreadable;
    *why = openFailed ? std::strerror(errno) : describe(refusal);
    if (fd >= 0) close(fd);
    return nullptr;
  }
  FILE* in = fdopen(fd, "rb");
  if (!in) {
    *why = std::strerror(errno);
    close(fd);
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
  cairo_surface_t* surface = read_png(&reader);
  std::fclose(in);
  if (!surface) {
    *why = reader.why[0] ? reader.why : "the file cannot be read";
    return nullptr;
  }
  return surface;
}

}  // namespace core

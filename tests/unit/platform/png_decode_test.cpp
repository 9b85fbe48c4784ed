// Sprite files as people make them load, and give the pixels cairo's own PNG loader gives: every
// colour type and depth, interlaced or not, pictures up to the size limits, and chunks of any
// size that the picture does not need.
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/device.h"
#include "core/gbk.h"
#include "core/png_file.h"
#include "headless.h"
#include "regular_file.h"

namespace {

// Describes a PNG for writePng to make; the same fields then serve as the size a loader must
// report.
struct Fixture {
  const char* what;
  int width, height, colourType, depth;
  bool interlaced;
  size_t privateChunk;  // bytes of a private ancillary chunk before the pixel data
};

// Writes a PNG of random samples (a palette of 16 colours with partial transparency for the
// palette type, a transparent colour for grey and RGB), with a private chunk of `privateChunk`
// bytes after the header.
std::string writePng(const Fixture& f, const std::string& name) {
  std::string path = testing::TempDir() + name;
  FILE* out = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, out);
  // Level 1 is quick, and random samples hardly shrink at any level.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, f.width, f.height, f.depth, f.colourType,
               f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The seed comes from the size alone, so a fixture gives the same samples on every run.
  std::mt19937 random(f.width * 31 + f.height);
  if (f.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[16];
    png_byte alpha[16];
    for (int i = 0; i < 16; ++i) {
      palette[i] = {png_byte(random()), png_byte(random()), png_byte(random())};
      // Steps of 17 spread the alphas evenly from 0 (entry 0) to 255 (entry 15).
      alpha[i] = png_byte(i * 17);
    }
    png_set_PLTE(png, info, palette, 16);
    png_set_tRNS(png, info, alpha, 16, nullptr);
  }
  int channels = f.colourType == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
                 : f.colourType == PNG_COLOR_TYPE_RGB        ? 3
                 : f.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                             : 1;
  // Rounds a row up to whole bytes: 41 pixels of 1 bit take (41 + 7) / 8 = 6 bytes, the last one
  // holding a single pixel.
  size_t rowBytes = (size_t(f.width) * channels * f.depth + 7) / 8;
  std::vector<png_byte> pixels(rowBytes * f.height);
  for (png_byte& b : pixels) b = png_byte(random());
  // An 8-bit index could point past the 16 palette entries, so it is cut to 0..15. A 4-bit index
  // cannot exceed 15 and needs no cut.
  if (f.colourType == PNG_COLOR_TYPE_PALETTE && f.depth == 8)
    for (png_byte& b : pixels) b &= 15;
  // Grey and RGB pictures of 8 bits and more mark one colour transparent: the first pixel's.
  if ((f.colourType == PNG_COLOR_TYPE_GRAY || f.colourType == PNG_COLOR_TYPE_RGB) && f.depth >= 8) {
    // Gives sample i, counted in channels rather than pixels. PNG stores 16-bit samples high byte
    // first, hence the shift.
    auto at = [&](size_t i) {
      return f.depth == 16 ? png_uint_16(pixels[2 * i] << 8 | pixels[2 * i + 1]) : pixels[i];
    };
    // Taking the key from the first pixel makes sure that at least one pixel matches it; random
    // samples might otherwise never hit a fixed colour.
    png_color_16 key{};
    if (f.colourType == PNG_COLOR_TYPE_GRAY) {
      key.gray = at(0);
    } else {
      key.red = at(0), key.green = at(1), key.blue = at(2);
    }
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  // Writes the header, palette and transparency set above, so those calls must come first. A chunk
  // written after this and before the image lands ahead of the pixel data.
  png_write_info(png, info);
  if (f.privateChunk) {
    std::vector<png_byte> data(f.privateChunk, 0x5A);
    // The case of the letters carries meaning in PNG: a small first letter marks the chunk as
    // ancillary, so a decoder that does not know it may skip it, and a small second letter marks
    // it as private.
    png_byte name4[5] = "prIv";
    png_write_chunk(png, name4, data.data(), data.size());
  }
  std::vector<png_bytep> rows(f.height);
  for (int y = 0; y < f.height; ++y) rows[y] = pixels.data() + rowBytes * y;
  // Takes the whole picture at once and makes the Adam7 passes itself when the header asks for
  // interlacing.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the file, which must be complete before the path is handed to a loader.
  std::fclose(out);
  return path;
}

// The file as cairo's own loader gives it, in ARGB32.
std::vector<uint32_t> cairoPixels(const std::string& path) {
  cairo_surface_t* loaded = cairo_image_surface_create_from_png(path.c_str());
  int w = cairo_image_surface_get_width(loaded), h = cairo_image_surface_get_height(loaded);
  // Cairo's loader may pick another format, for instance one without alpha for an opaque picture.
  // Painting it into ARGB32 gives pixels that can be compared word by word.
  cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(argb);
  // SOURCE copies colour and alpha as they are, with no blending.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, loaded, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(argb);
  std::vector<uint32_t> out;
  for (int y = 0; y < h; ++y) {
    // Rows are copied one at a time because the stride may be wider than the pixels.
    auto row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(argb) +
                                                 size_t(y) * cairo_image_surface_get_stride(argb));
    out.insert(out.end(), row, row + w);
  }
  cairo_surface_destroy(argb);
  cairo_surface_destroy(loaded);
  return out;
}

// Reads the image's surface directly as 32-bit pixels, in the same row order as cairoPixels, so
// the two vectors compare with ==.
std::vector<uint32_t> imagePixels(const IMAGE& image) {
  cairo_surface_t* s = image.dc->surface;
  std::vector<uint32_t> out;
  for (int y = 0; y < image.getheight(); ++y) {
    auto row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                 size_t(y) * cairo_image_surface_get_stride(s));
    out.insert(out.end(), row, row + image.getwidth());
  }
  return out;
}
}  // namespace

TEST(PngDecode, EveryKindOfPictureGivesCairosPixels) {
  openHeadless(10, 10);
  // Odd widths make packed rows end inside a byte. In the 3 x 2 interlaced picture some passes are
  // empty: the second starts at column 4 and the third at row 4, both outside it.
  const Fixture fixtures[] = {
      {"RGBA", 37, 21, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0},
      {"RGB", 33, 17, PNG_COLOR_TYPE_RGB, 8, false, 0},
      {"palette with transparency", 29, 13, PNG_COLOR_TYPE_PALETTE, 8, false, 0},
      {"4-bit palette", 29, 13, PNG_COLOR_TYPE_PALETTE, 4, false, 0},
      {"1-bit grey", 41, 9, PNG_COLOR_TYPE_GRAY, 1, false, 0},
      {"2-bit grey", 41, 9, PNG_COLOR_TYPE_GRAY, 2, false, 0},
      {"grey and alpha", 19, 23, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 0},
      {"16-bit RGBA", 27, 19, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 0},
      {"16-bit grey", 27, 19, PNG_COLOR_TYPE_GRAY, 16, false, 0},
      {"interlaced RGBA", 37, 21, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, 0},
      {"interlaced 2-bit grey", 37, 21, PNG_COLOR_TYPE_GRAY, 2, true, 0},
      {"interlaced 16-bit RGB", 23, 11, PNG_COLOR_TYPE_RGB, 16, true, 0},
      {"interlaced 4-bit palette, narrower than a pass", 3, 2, PNG_COLOR_TYPE_PALETTE, 4, true, 0},
  };
  for (const Fixture& f : fixtures) {
    std::string path = writePng(f, "kind.png");
    // Starts at another size, so the load has to replace the surface and not just fill it.
    IMAGE image(3, 5);
    ASSERT_EQ(loadimage(&image, path.c_str()), 0) << f.what;
    ASSERT_EQ(image.getwidth(), f.width) << f.what;
    ASSERT_EQ(image.getheight(), f.height) << f.what;
    // Compares inside EXPECT_TRUE so that a failure prints the kind of picture, not thousands of
    // pixel values.
    EXPECT_TRUE(imagePixels(image) == cairoPixels(path)) << f.what << ": pixels differ from cairo's";
  }
  // The game's own sprites too (their names are GBK bytes in the program, as the game's are).
  for (const char* sprite : {"plan.png", "guai1.png", "guai2.png", "子弹.png"}) {
    std::string path = std::string(GLOSSAVO_BINARY_DIR) + "/" + sprite;
    IMAGE image;
    ASSERT_EQ(loadimage(&image, path.c_str()), 0) << sprite;
    // loadimage takes the GBK path, but cairo opens the name as it is given, so its path is
    // converted to UTF-8 first.
    EXPECT_TRUE(imagePixels(image) == cairoPixels(core::gbk_to_utf8(path.c_str())))
        << sprite << ": pixels differ from cairo's";
  }
}

TEST(PngDecode, PicturesPeopleMakeLoadAndThoseBeyondTheLimitsAreRefusedWithAReason) {
  openHeadless(10, 10);
  struct Case {
    Fixture f;
    bool loads;
    const char* reason;  // part of the reason given, for a refusal
  } cases[] = {
      {{"1100 x 1000 RGBA", 1100, 1000, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0}, true, ""},
      {{"2048 x 600 RGBA", 2048, 600, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0}, true, ""},
      {{"800 x 800 at 16 bits", 800, 800, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 0}, true, ""},
      {{"60 x 60 with a 17 MiB private chunk", 60, 60, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 17u << 20},
       true,
       ""},
      {{"4096 a side", 4096, 16, PNG_COLOR_TYPE_GRAY, 1, false, 0}, true, ""},
      {{"4097 wide", 4097, 1, PNG_COLOR_TYPE_GRAY, 1, false, 0}, false, "4096 a side"},
      {{"4097 high", 1, 4097, PNG_COLOR_TYPE_GRAY, 1, false, 0}, false, "4096 a side"},
      {{"16 000 000 pixels", 4000, 4000, PNG_COLOR_TYPE_GRAY, 1, false, 0}, true, ""},
      {{"16 003 072 pixels", 4096, 3907, PNG_COLOR_TYPE_GRAY, 1, false, 0}, false, "16000000 in all"},
  };
  for (const Case& c : cases) {
    std::string path = writePng(c.f, "made.png");
    std::string why;
    cairo_surface_t* picture = core::load_png(path, &why);
    if (c.loads) {
      ASSERT_NE(picture, nullptr) << c.f.what << ": " << why;
      EXPECT_EQ(cairo_image_surface_get_width(picture), c.f.width) << c.f.what;
      EXPECT_EQ(cairo_image_surface_get_height(picture), c.f.height) << c.f.what;
      cairo_surface_destroy(picture);
    } else {
      EXPECT_EQ(picture, nullptr) << c.f.what;
      EXPECT_NE(why.find(c.reason), std::string::npos) << c.f.what << ": " << why;
    }
  }
  // A refused file and a missing one are each named once on stderr, with the reason, however
  // often they are asked for.
  std::string refused = writePng(cases[5].f, "refused-once.png");
  std::string missing = testing::TempDir() + "missing-once.png";
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) {
    IMAGE image;
    EXPECT_NE(loadimage(&image, refused.c_str()), 0);
    EXPECT_NE(loadimage(&image, missing.c_str()), 0);
  }
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "glossavo_tests: cannot load the picture " + refused +
                      ": 4097 x 1 pixels, more than 4096 a side\n" +
                      "glossavo_tests: cannot load the picture " + missing + ": " +
                      describe(FileRefusal::missing) + "\n");
  std::remove(refused.c_str());
  std::remove((testing::TempDir() + "made.png").c_str());
}

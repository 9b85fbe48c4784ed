// Hostile sprite files: private chunks are passed over up to the chunk limit, larger ones and huge
// claimed sizes refused before they cost memory or time, and a refused file leaves the image as
// it was.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "core/png_file.h"
#include "headless.h"

namespace {

std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string chunk(const char* type, const std::string& data) {
  std::string body = std::string(type, 4) + data;
  uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
  return be32(uint32_t(data.size())) + body + be32(crc);
}

// A grey PNG (one bit a pixel unless told) of the given size, every pixel white: small on disk
// whatever size it claims. Every chunk is well formed; with fewer rows encoded than the height,
// the pixel data ends early.
std::string whitePng(uint32_t width, uint32_t height, uint32_t rowsEncoded, int bits = 1) {
  std::string header = be32(width) + be32(height) + char(bits) + std::string(4, '\0');
  std::string row(1 + (uint64_t(width) * bits + 7) / 8, '\xFF');
  row[0] = 0;  // filter type: none
  std::string raw;
  raw.reserve(row.size() * height);
  for (uint32_t y = 0; y < rowsEncoded; ++y) raw += row;
  uLongf packedSize = compressBound(raw.size());
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
           raw.size());
  packed.resize(packedSize);
  return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) +
         chunk("IEND", "");
}
std::string whitePng(uint32_t width, uint32_t height) { return whitePng(width, height, height); }

// `png` with a private chunk ("prIv") of `size` zero bytes after its header.
std::string withPrivateChunk(const std::string& png, size_t size) {
  return png.substr(0, 33) + chunk("prIv", std::string(size, '\0')) + png.substr(33);
}

std::string writeFile(const std::string& name, const std::string& bytes) {
  std::string path = testing::TempDir() + name;
  FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  return path;
}

// A 2 x 2 PNG padded, after its header, by a private chunk of `size` bytes that takes no disk
// space: the file is sparse. Its checksum is wrong, which matters only if anything reads it.
std::string writeSparsePadded(const std::string& name, uint32_t size) {
  std::string png = whitePng(2, 2);
  std::string path = testing::TempDir() + name;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string head = png.substr(0, 33) + be32(size) + "prIv";
  std::string tail = be32(0) + png.substr(33);
  EXPECT_EQ(write(fd, head.data(), head.size()), ssize_t(head.size()));
  EXPECT_EQ(pwrite(fd, tail.data(), tail.size(), off_t(head.size()) + size), ssize_t(tail.size()));
  close(fd);
  return path;
}

// Loads `path` into an image holding a 3 x 5 picture; returns loadimage's result and the size after.
struct Outcome {
  int result, width, height;
};
Outcome loadOver3x5(const std::string& path) {
  IMAGE image(3, 5);
  int result = loadimage(&image, path.c_str());
  return {result, image.getwidth(), image.getheight()};
}
}  // namespace

TEST(HostilePng, HugeClaimedSizesAreRefusedAndTheImageKeepsItsPicture) {
  openHeadless(10, 10);
  struct Case {
    uint32_t width, height;
    int bits;
    bool loads;
  } cases[] = {
      {4000, 4000, 1, true},                               // the most pixels accepted
      {4096, 16, 8, true},                                 // the widest accepted
      {4096, 3907, 1, false},                              // more pixels than accepted
      {4097, 1, 1, false},                                 // wider than any side accepted
      {2000, 2000, 16, true},                              // 16 bits a sample
      {8192, 8192, 1, false}, {100000, 100000, 1, false},  // 64 M and 10 G pixels
  };
  for (const Case& c : cases) {
    // The largest is too big to encode here: only its first row is, which only a decoder notices.
    std::string png =
        whitePng(c.width, c.height, c.width * uint64_t(c.height) <= 8192ull * 8192 ? c.height : 1, c.bits);
    Outcome got = loadOver3x5(writeFile("big.png", png));
    std::string what = std::to_string(c.width) + " x " + std::to_string(c.height) + " at " +
                       std::to_string(c.bits) + " bits";
    if (c.loads) {
      EXPECT_EQ(got.result, 0) << what;
      EXPECT_EQ(got.width, int(c.width)) << what;
      EXPECT_EQ(got.height, int(c.height)) << what;
    } else {
      EXPECT_NE(got.result, 0) << what;
      EXPECT_EQ(got.width, 3) << what;
      EXPECT_EQ(got.height, 5) << what;
    }
  }
}

namespace {
// Bytes this process has read from files so far.
long long bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value)
    if (name == "rchar:") return value;
  return -1;
}
}  // namespace

TEST(HostilePng, PrivateChunksUpToTheChunkLimitArePassedOverAndLargerOnesRefused) {
  openHeadless(10, 10);
  // Private chunks up to the chunk limit are passed over: the picture loads, white.
  for (size_t padding : {size_t(0), size_t(1000), size_t(17) << 20}) {
    IMAGE image(3, 5);
    ASSERT_EQ(loadimage(&image, writeFile("padded.png", withPrivateChunk(whitePng(2, 2), padding)).c_str()),
              0)
        << padding << " bytes of private chunk";
    EXPECT_EQ(image.getwidth(), 2);
    cleardevice();
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(GetImageHDC(nullptr), 0, 0, 2, 2, GetImageHDC(&image), 0, 0, 2, 2, blend);
    EXPECT_EQ(rgbAt(1, 1), (Rgb{255, 255, 255})) << padding << " bytes of private chunk";
  }
  // A chunk past the limit is refused, the image keeping its picture; a file past the file limit
  // (a chunk of up to 2 GiB less a byte, on paper only: the file is sparse) before a byte of it
  // is read.
  Outcome pastChunkLimit =
      loadOver3x5(writeSparsePadded("sparse.png", uint32_t(core::kMaxPngChunkBytes + 1)));
  EXPECT_NE(pastChunkLimit.result, 0);
  EXPECT_EQ(pastChunkLimit.width, 3);
  for (uint32_t padding : {uint32_t(core::kMaxPngFileBytes), 1u << 30, 0x7FFFFFFFu}) {
    std::string path = writeSparsePadded("sparse.png", padding);
    long long before = bytesRead();
    Outcome got = loadOver3x5(path);
    long long read = bytesRead() - before;
    EXPECT_NE(got.result, 0) << padding;
    EXPECT_EQ(got.width, 3) << padding;
    EXPECT_LT(read, 64 * 1024) << padding << " bytes of chunk: " << read << " bytes read";
  }
  // A chunk longer than a PNG chunk can be, or than the file holds, is refused.
  Outcome tooLong = loadOver3x5(writeSparsePadded("sparse.png", 0xFFFFFF00u));
  EXPECT_NE(tooLong.result, 0);
  EXPECT_EQ(tooLong.width, 3);
  std::string lying = whitePng(2, 2);
  lying.replace(33, 4, be32(1000000));
  EXPECT_NE(loadOver3x5(writeFile("lying.png", lying)).result, 0);
  // Pixel data beyond what the picture can need, even stored uncompressed, is refused.
  std::string stuffed = whitePng(2, 2);
  stuffed = stuffed.substr(0, 33) + chunk("IDAT", std::string(1 << 20, '\0')) + stuffed.substr(33);
  EXPECT_NE(loadOver3x5(writeFile("stuffed.png", stuffed)).result, 0);
  for (const char* name : {"sparse.png", "padded.png", "lying.png", "stuffed.png"})
    unlink((testing::TempDir() + name).c_str());
}

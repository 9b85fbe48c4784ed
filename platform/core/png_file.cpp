// Reads a PNG file chunk by chunk, keeping what the decoder needs and skipping the rest, so that
// neither the file's size nor its ancillary chunks decide how much memory or time a load takes.
#include "png_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace core {

namespace {

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

unsigned be32(const unsigned char* p) {
  return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]);
}

bool is_type(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// The longest a kept chunk other than the pixel data may be: a palette is at most 256 entries.
unsigned longest_allowed(const unsigned char* type) {
  if (is_type(type, "IHDR")) return 13;
  if (is_type(type, "PLTE")) return 3 * 256;
  if (is_type(type, "tRNS")) return 256;
  if (is_type(type, "IEND")) return 0;
  return kMaxPngFileBytes;  // IDAT: bounded by the file's size
}

bool is_needed(const unsigned char* type) {
  return is_type(type, "IHDR") || is_type(type, "PLTE") || is_type(type, "tRNS") || is_type(type, "IDAT") ||
         is_type(type, "IEND");
}

bool read_chunks(FILE* in, long long fileSize, std::string* png) {
  unsigned char signature[8];
  if (std::fread(signature, 1, 8, in) != 8 || std::memcmp(signature, kSignature, 8) != 0) return false;
  png->assign(reinterpret_cast<const char*>(kSignature), 8);
  long long offset = 8;
  for (bool first = true;; first = false) {
    unsigned char head[8];  // length, type
    if (std::fread(head, 1, 8, in) != 8) return false;
    unsigned length = be32(head);
    const unsigned char* type = head + 4;
    offset += 8;
    if (length > fileSize - offset) return false;  // claims more than the file holds
    if (first != is_type(type, "IHDR")) return false;
    bool critical = (type[0] & 0x20) == 0;
    if (!is_needed(type)) {
      if (critical) return false;  // a critical chunk we cannot decode
      if (std::fseek(in, long(length) + 4, SEEK_CUR) != 0) return false;
      offset += length + 4;
      continue;
    }
    if (length > longest_allowed(type)) return false;
    size_t at = png->size();
    png->append(reinterpret_cast<const char*>(head), 8);
    png->resize(at + 8 + length + 4);
    if (std::fread(&(*png)[at + 8], 1, length + 4, in) != length + 4) return false;
    offset += length + 4;
    if (first) {
      const unsigned char* header = reinterpret_cast<const unsigned char*>(png->data()) + at + 8;
      unsigned w = be32(header), h = be32(header + 4), bitsPerSample = header[8];
      unsigned long long most = bitsPerSample == 16 ? kMaxPngPixels / 2 : kMaxPngPixels;
      if (w == 0 || h == 0 || w > kMaxPngSide || h > kMaxPngSide || 1ull * w * h > most) return false;
    }
    if (is_type(type, "IEND")) return true;
  }
}
}  // namespace

bool read_png_within_limits(const std::string& path, std::string* png) {
  png->clear();
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxPngFileBytes)
    return false;
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  bool ok = read_chunks(in, info.st_size, png);
  std::fclose(in);
  if (!ok) png->clear();
  return ok;
}

}  // namespace core

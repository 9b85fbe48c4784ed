#pragma once
// Reading a PNG file within fixed bounds, before any decoding: a sprite file can claim any size
// and carry any amount of data the picture does not need.
#include <string>

namespace core {

// A file larger than this is refused before a byte of it is read.
constexpr long long kMaxPngFileBytes = 16ll * 1024 * 1024;
// A header claiming more pixels than this (half as many at 16 bits a sample, which cairo decodes
// through floating point at three times the cost), or more than kMaxPngSide on either side, is
// refused before the pixels are decoded. The costliest file accepted takes about 0.15 s of CPU.
constexpr unsigned kMaxPngSide = 8192;
constexpr unsigned long long kMaxPngPixels = 1024ULL * 1024;

// The PNG at `path` with only the chunks that decoding needs (header, palette, transparency,
// pixel data, end), each chunk kept whole with its checksum; every other chunk is skipped
// unread. False (and `png` empty) for a file that is missing, too large, not a PNG, claims too
// many pixels or needs a chunk we do not know.
bool read_png_within_limits(const std::string& path, std::string* png);

}  // namespace core

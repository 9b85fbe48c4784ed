#pragma once
// Decoding a PNG sprite file (libspng) within fixed bounds. The file's size, every chunk's length
// and the picture's size are checked before a pixel is decoded; chunks the picture does not need
// (text, colour profiles, a drawing program's layers) are passed over, up to the chunk limit.
#include <cairo.h>

#include <cstddef>
#include <string>

namespace core {

// The largest picture accepted: 4096 pixels a side and 16 million pixels in all, at 1 to 16 bits a
// sample. Decoded, it takes 64 MB.
constexpr unsigned kMaxPngSide = 4096;
constexpr unsigned long long kMaxPngPixels = 16000000;
// No chunk but pixel data longer than 32 MiB (a larger one is refused at its header, before it
// is decoded), and no file larger than 200 MiB, refused before a byte is read: the most pixel
// data the largest accepted picture can need (16 million pixels at 64 bits, interlaced, stored
// uncompressed: 192 MiB), with room for its other chunks. The file is read whole: a load holds
// at most that besides the picture.
constexpr size_t kMaxPngChunkBytes = size_t(32) << 20;
constexpr size_t kMaxPngFileBytes = size_t(200) << 20;

// The picture in the PNG file at `path` as a new ARGB32 surface (premultiplied, as cairo's own
// loader gives it), or null with the reason in `why`: the file cannot be read, is no PNG, claims
// a picture beyond the limits, has a chunk beyond the chunk limit, carries more pixel data than
// its pixels can need even stored uncompressed, needs a chunk this reader does not decode, or is
// damaged.
cairo_surface_t* load_png(const std::string& path, std::string* why);

}  // namespace core

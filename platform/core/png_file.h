#pragma once
// Decoding a PNG sprite file within fixed bounds. The picture's size is checked before a pixel is
// decoded; chunks the picture does not need (text, colour profiles, a drawing program's layers)
// are skipped by seeking, whatever their size; only the pixel data is read and counted.
#include <cairo.h>

#include <string>

namespace core {

// The largest picture accepted: 4096 pixels a side and 16 million pixels in all, at 1 to 16 bits a
// sample. Decoded, it takes 64 MB.
constexpr unsigned kMaxPngSide = 4096;
constexpr unsigned long long kMaxPngPixels = 16000000;

// The picture in the PNG file at `path` as a new ARGB32 surface (premultiplied, as cairo's own
// loader gives it), or null with the reason in `why`: the file cannot be read, is no PNG, claims
// a picture beyond the limits, carries more pixel data than its pixels can need even stored
// uncompressed, needs a chunk this reader does not decode, or is damaged.
cairo_surface_t* load_png(const std::string& path, std::string* why);

}  // namespace core

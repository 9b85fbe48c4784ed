#pragma once
// Internal to the platform layer: full-width rows of one colour drawn one after another (a sky
// of horizontal lines, each 3 pixels thick, overlaps itself twice) are held back and written
// only when something else needs the canvas, so that each row is written once, in its last
// colour. The pixels come out exactly as if each line had been written at once.
#include <cstdint>

namespace core {
// Holds rows y0..y1 (clipped to the canvas) of the canvas as filled with one 32-bit pixel value
// (opaque_pixel of a colour; 0 for the all-zero black of a cleared canvas).
void hold_full_rows(int y0, int y1, uint32_t value);
// Writes the held rows into the canvas, once the window server has read the last present's
// pixels. Everything that draws on the canvas, reads it, shows it or replaces its pixels calls
// this first.
void settle_full_rows();
}  // namespace core

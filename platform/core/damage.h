#pragma once
// Internal to the platform layer: what drawing did to the canvas, in segments of one row
// kDamageSegment pixels wide. A segment is "touched" when something drew on it since the last
// present (a present compares only those with the frame shown), and "known" to hold one colour
// when a full-width row last painted it so and nothing drew on it since (painting it the same
// colour again can be skipped).
#include <cstdint>

namespace core {
constexpr int kDamageSegment = 64;

// Drawing touched the pixels x0..x1, y0..y1 (inclusive, clipped to the canvas); nothing is
// known about them any more.
void damage_box(int x0, int y0, int x1, int y1);
// Drawing touched the whole canvas, or the canvas is new.
void damage_all();
// Paints row y (its pixels at `row`) with one pixel value, skipping the segments known to hold it
// already. The caller flushes the surface before and marks it dirty after.
void paint_full_row(uint32_t* row, int y, uint32_t value);
// The same for segments s0..s1 of the row only.
void paint_row_segments(uint32_t* row, int y, uint32_t value, int s0, int s1);
// The touched segments, [y * segments across + segment], when the canvas is width x height; null
// (compare everything) otherwise.
const uint8_t* touched_segments(int width, int height);
// The frame went to the window: nothing is touched any more.
void damage_presented();
}  // namespace core

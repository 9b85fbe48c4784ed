#pragma once
// Text measured in the current font (settextstyle) without being drawn or kept: for checking many
// texts against a width, as a word list's entries are checked against the heads-up line.

namespace measure {
// What textwidth gives, in pixels.
int text_width(const char* gbk);
// The text's advance in 1/1024 pixel, unrounded: summed over characters, it gives a text's width
// to within a pixel where the font neither kerns nor joins them (Chinese, punctuation).
long text_advance(const char* gbk);
constexpr long kUnitsPerPixel = 1024;
}  // namespace measure

// LineBreaker: where the lines of a shaped paragraph end, for a box width.
//
// A line may end after a space (the spaces stay at the end of the line and
// add no width) and, in Chinese and Japanese, between any two characters,
// except before closing punctuation and small kana and after opening
// punctuation. Korean, like the alphabetic scripts, breaks only at spaces.
// Lines fill greedily: each takes as many break-separated pieces as fit. A
// word wider than the box breaks between its characters (never inside a
// cluster, so a ligature or a joined letter and its marks stay whole), and
// a line holds at least one cluster even when that is wider than the box.
//
//   std::vector<LineRange> lines = breakLines(*shaped, 200 * 64);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::text {

struct ShapedParagraph;

struct LineRange {
    size_t start = 0;        // first character (logical index)
    size_t end = 0;          // one past the last, trailing spaces included
    size_t visibleEnd = 0;   // one past the last character that is not a trailing space
};

// May a line break between text[position - 1] and text[position]? (0 < position < size)
bool mayBreakBefore(const std::u32string& text, size_t position);

// The paragraph's lines in logical order; one line when `maxWidth64` (26.6 pixels) is 0 or less.
std::vector<LineRange> breakLines(const ShapedParagraph& paragraph, int32_t maxWidth64);

}   // namespace engine::text

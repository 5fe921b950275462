// TextLayout: a whole text to lines of placed glyphs, ready to draw.
//
// The text is split into paragraphs at line feeds (a carriage return is
// dropped); each paragraph is shaped (TextShaper) and broken into lines for
// the box width (LineBreaker). Each line's runs are then put in visual
// order by the bidi rule that reverses every stretch at or above each odd
// level, so right-to-left words read right to left and embedded numbers
// and Latin words keep their own order. A line's width is its advances
// without its trailing spaces; its glyphs are placed from x = 0.
//
// Line metrics come from the first font: every line is `lineHeight` pixels
// high with its baseline `ascender` pixels below its top, whichever fonts
// its characters fall back to, so a label keeps its height across languages.
//
// Threading: engine thread only.
//
//   TextLayoutResult laid = layOutText(U"one two", fonts, 16 * 64, 0);
//   for (const LaidOutLine& line : laid.lines) { ... }
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::text {

struct Font;

struct PlacedGlyph {
    Font* font = nullptr;   // not owned
    uint32_t index = 0;     // glyph of the font
    int32_t x = 0;          // 26.6 pixels from the line's left edge
    int32_t y = 0;          // 26.6 pixels up from the baseline
};

struct LaidOutLine {
    std::vector<PlacedGlyph> glyphs;   // left to right
    int32_t width = 0;                 // 26.6 pixels
};

struct TextLayoutResult {
    std::vector<LaidOutLine> lines;   // top to bottom; at least one
    int lineHeight = 0;               // pixels
    int ascender = 0;                 // pixels from a line's top to its baseline
    bool cut = false;                 // true when lines past `maxLines` were left out
};

struct LineMetrics {
    int lineHeight = 0;   // pixels, at least 1
    int ascender = 0;     // pixels from a line's top to its baseline
};
// The metrics every line of a text in `font` at `pixelSize64` gets.
LineMetrics lineMetricsOf(Font* font, int pixelSize64);

// Lays `text` out with `fonts` (never empty; first choice first) at
// `pixelSize64` (26.6 pixels an em). `maxWidth64` 0: no wrapping. At most
// `maxLines` lines are laid out; the rest of the text is left out.
TextLayoutResult layOutText(const std::u32string& text, const std::vector<Font*>& fonts, int pixelSize64,
                            int32_t maxWidth64, size_t maxLines);

}   // namespace engine::text

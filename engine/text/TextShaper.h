// TextShaper: one paragraph of text to positioned glyphs, in runs of one font and direction.
//
// A paragraph (text without line feeds) is split into runs: the bidi
// levels come from FriBidi (the paragraph's direction is its first strong
// character's, left to right when it has none), the font is chosen per
// character from the given chain (the first font with a glyph; spaces,
// punctuation and combining marks stay with the font before them when it
// has them), and each run is shaped by HarfBuzz in its direction and
// script, which joins Arabic letters and applies kerning and ligatures.
// A character no font has is shaped with the first font's missing glyph.
//
// The result is kept in a cache keyed by the fonts, size and text, so a
// label set to a text it showed before is not shaped again. The cache
// holds at most a few hundred paragraphs and only short ones; it can be
// switched off to measure what it saves.
//
// Threading: engine thread only.
//
//   auto shaped = shapeParagraph(U"مرحبا", fonts, 32 * 64);
//   for (const ShapedRun& run : shaped->runs) { ... }   // logical order
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::text {

struct Font;

struct ShapedGlyph {
    Font* font = nullptr;   // not owned
    uint32_t index = 0;     // glyph of the font; 0 is its missing glyph
    int32_t advance = 0;    // 26.6 pixels
    int32_t offsetX = 0;    // 26.6 pixels from the pen
    int32_t offsetY = 0;    // 26.6 pixels, up
    uint32_t cluster = 0;   // index of the paragraph's first character this glyph shows
};

struct ShapedRun {
    size_t start = 0;                  // first character (logical index)
    size_t end = 0;                    // one past the last
    uint8_t level = 0;                 // bidi level: odd is right to left
    std::vector<ShapedGlyph> glyphs;   // in visual order, left to right
};

struct ShapedParagraph {
    std::u32string text;               // tabs as spaces
    std::vector<ShapedRun> runs;       // logical order
    std::vector<int32_t> advances;     // per character, 26.6: its cluster's advance, on the cluster's first character
    std::vector<bool> clusterStarts;   // per character and one past the end: may a line end here
};

// Shapes `paragraph` with `fonts` (never empty; first choice first) at `pixelSize64` (26.6 pixels an em).
std::shared_ptr<const ShapedParagraph> shapeParagraph(const std::u32string& paragraph, const std::vector<Font*>& fonts,
                                                      int pixelSize64);

// Switches the cache of shaped paragraphs; switching empties it.
void setShapeCacheEnabled(bool enabled);
// Forgets every shaped paragraph (the app ends).
void clearShapeCache();

}   // namespace engine::text

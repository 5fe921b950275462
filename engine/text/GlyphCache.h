// GlyphCache: rendered glyph bitmaps by font, glyph and size.
//
// A glyph is rendered by FreeType (outlines only, light hinting) into 8-bit
// coverage the first time a label needs it at a size, and kept: titles
// set again and again, and the same letters across labels, are rendered
// once. The cache holds at most a few megabytes of coverage and starts
// afresh when it would hold more; switched off, every glyph is rendered
// each time it is drawn (to measure what the cache saves).
//
// Threading: engine thread only.
//
//   const GlyphBitmap* bitmap = GlyphCache::shared().bitmap(font, glyphIndex, 24 * 64);
//   if (bitmap) blit(*bitmap, penX + bitmap->left, baseline - bitmap->top);   // good until the next call
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine::text {

struct Font;

struct GlyphBitmap {
    int left = 0;    // pixels from the pen to the bitmap's left edge
    int top = 0;     // pixels from the baseline up to the bitmap's top row
    int width = 0;   // pixels
    int rows = 0;
    std::vector<uint8_t> coverage;   // width x rows, rows from the top
};

class GlyphCache {
public:
    static GlyphCache& shared();

    // The glyph at `pixelSize64` (26.6 pixels an em); null when FreeType cannot render it.
    // Good until the next call.
    const GlyphBitmap* bitmap(Font* font, uint32_t glyphIndex, int pixelSize64);

    // Switching empties the cache.
    void setEnabled(bool enabled);
    // Forgets every rendered glyph (the app ends).
    void clear();

private:
    struct Key {
        const Font* font;
        uint32_t glyphIndex;
        int pixelSize64;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    bool render(Font* font, uint32_t glyphIndex, int pixelSize64, GlyphBitmap& out) const;

    bool m_bEnabled = true;                                      // true at first
    std::unordered_map<Key, GlyphBitmap, KeyHash> m_mapGlyphs;   // rendered glyphs
    size_t m_uCachedBytes = 0;                                   // coverage bytes held, 0 at first
    GlyphBitmap m_scratch;                                       // the last glyph when the cache is off
};

}   // namespace engine::text

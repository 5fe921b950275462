#include "engine/text/GlyphCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <functional>

#include "engine/text/FontLibrary.h"

namespace engine::text {

namespace {
constexpr size_t kMaxCachedBytes = 8 * 1024 * 1024;
// Outlines only (embedded bitmaps would come as one-bit masks), lightly hinted.
constexpr FT_Int32 kGlyphLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER;
}   // namespace

GlyphCache& GlyphCache::shared() {
    static GlyphCache cache;
    return cache;
}

size_t GlyphCache::KeyHash::operator()(const Key& key) const {
    size_t hash = std::hash<const void*>()(key.font);
    hash = hash * 31 + key.glyphIndex;
    return hash * 31 + static_cast<size_t>(key.pixelSize64);
}

bool GlyphCache::render(Font* font, uint32_t glyphIndex, int pixelSize64, GlyphBitmap& out) const {
    // FT_Load_Glyph renders at the face's current size, which another caller may have changed.
    if (!font->usePixelSize(pixelSize64)) return false;
    if (FT_Load_Glyph(font->ftFace, glyphIndex, kGlyphLoadFlags) != 0) return false;
    FT_GlyphSlot slot = font->ftFace->glyph;
    // The copy below takes one byte per pixel, which holds only for gray bitmaps.
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(slot->bitmap.width);
    out.rows = static_cast<int>(slot->bitmap.rows);
    out.coverage.resize(static_cast<size_t>(out.width) * out.rows);
    for (int row = 0; row < out.rows; ++row) {
        // Rows may be padded, so they are copied one by one. With width 5 and pitch 8, row 2 is
        // read from byte 16 and written at byte 10.
        const uint8_t* source = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(row) * slot->bitmap.pitch;
        std::copy(source, source + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(row) * out.width);
    }
    return true;
}

const GlyphBitmap* GlyphCache::bitmap(Font* font, uint32_t glyphIndex, int pixelSize64) {
    if (!m_bEnabled) return render(font, glyphIndex, pixelSize64, m_scratch) ? &m_scratch : nullptr;
    Key key{font, glyphIndex, pixelSize64};
    auto found = m_mapGlyphs.find(key);
    if (found != m_mapGlyphs.end()) return &found->second;
    GlyphBitmap rendered;
    // Failures are not stored, so such a glyph is tried again on each request.
    if (!render(font, glyphIndex, pixelSize64, rendered)) return nullptr;
    if (m_uCachedBytes + rendered.coverage.size() > kMaxCachedBytes) {   // bounded: start again
        // Frees every bitmap handed out before, which is why a result is good only until the next
        // call.
        m_mapGlyphs.clear();
        m_uCachedBytes = 0;
    }
    m_uCachedBytes += rendered.coverage.size();
    return &m_mapGlyphs.emplace(key, std::move(rendered)).first->second;
}

void GlyphCache::setEnabled(bool enabled) {
    m_bEnabled = enabled;
    clear();
}

void GlyphCache::clear() {
    m_mapGlyphs.clear();
    m_uCachedBytes = 0;
}

}   // namespace engine::text

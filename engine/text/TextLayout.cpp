#include "engine/text/TextLayout.h"

#include <hb.h>

#include <algorithm>
#include <memory>

#include "engine/text/FontLibrary.h"
#include "engine/text/LineBreaker.h"
#include "engine/text/TextShaper.h"

namespace engine::text {

namespace {

// Rounds up for values from zero: 64 gives 127 / 64 = 1 and 65 gives 128 / 64 = 2.
int ceilToPixels(int64_t value64) { return static_cast<int>((value64 + 63) / 64); }

// The glyphs of one run that show the line's characters, with the run's level.
struct LinePiece {
    uint8_t level = 0;
    std::vector<const ShapedGlyph*> glyphs;   // visual order
};

// Works in logical order and stops at visibleEnd, which is how trailing spaces end up neither
// placed nor counted in the width.
std::vector<LinePiece> piecesOf(const ShapedParagraph& paragraph, const LineRange& range) {
    std::vector<LinePiece> pieces;
    for (const ShapedRun& run : paragraph.runs) {
        if (run.end <= range.start || run.start >= range.visibleEnd) continue;
        LinePiece piece{run.level, {}};
        for (const ShapedGlyph& glyph : run.glyphs) {
            // Filtering keeps the run's visual order, so a right-to-left run that wraps gives each
            // line its own share already in order.
            if (glyph.cluster >= range.start && glyph.cluster < range.visibleEnd) piece.glyphs.push_back(&glyph);
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// From the highest level down to the lowest odd one, reverses every stretch
// of pieces at that level or above (rule L2 of the bidi algorithm).
void reorderVisually(std::vector<LinePiece>& pieces) {
    if (pieces.empty()) return;
    uint8_t highest = 0, lowestOdd = UINT8_MAX;
    for (const LinePiece& piece : pieces) {
        highest = std::max(highest, piece.level);
        if (piece.level % 2) lowestOdd = std::min(lowestOdd, piece.level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        size_t i = 0;
        while (i < pieces.size()) {
            if (pieces[i].level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < pieces.size() && pieces[end].level >= level) ++end;
            std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                         pieces.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
}

LaidOutLine placeLine(const ShapedParagraph& paragraph, const LineRange& range) {
    std::vector<LinePiece> pieces = piecesOf(paragraph, range);
    reorderVisually(pieces);
    LaidOutLine line;
    int64_t pen = 0;
    for (const LinePiece& piece : pieces) {
        for (const ShapedGlyph* glyph : piece.glyphs) {
            line.glyphs.push_back(
                {glyph->font, glyph->index, static_cast<int32_t>(pen + glyph->offsetX), glyph->offsetY});
            pen += glyph->advance;
        }
    }
    line.width = static_cast<int32_t>(std::clamp<int64_t>(pen, 0, INT32_MAX));
    return line;
}

// The first `most` paragraphs (at least one): a text of millions of line feeds
// costs no more than the lines that can be shown. `more`: paragraphs were left out.
std::vector<std::u32string> paragraphsOf(const std::u32string& text, size_t most, bool& more) {
    std::vector<std::u32string> paragraphs(1);
    more = false;
    for (char32_t character : text) {
        if (character == U'\n') {
            // Tested at the line feed, so with `most` at 2 "a\nb" is complete, while "a\nb\n" has
            // a third, empty paragraph and sets `more`.
            if (paragraphs.size() >= most) {
                more = true;
                break;
            }
            paragraphs.emplace_back();
        } else if (character != U'\r') {
            paragraphs.back() += character;
        }
    }
    return paragraphs;
}

}   // namespace

LineMetrics lineMetricsOf(Font* font, int pixelSize64) {
    // The font holds a single scale that shapeRun changes too, so it is set before each use.
    hb_font_set_scale(font->hbFont, pixelSize64, pixelSize64);
    hb_font_extents_t extents{};
    hb_font_get_h_extents(font->hbFont, &extents);
    // The descender is negative below the baseline, so subtracting it adds height: 900 and -200
    // without a gap make 1100, or 18 pixels.
    return {std::max(1, ceilToPixels(int64_t{extents.ascender} - extents.descender + extents.line_gap)),
            ceilToPixels(extents.ascender)};
}

TextLayoutResult layOutText(const std::u32string& text, const std::vector<Font*>& fonts, int pixelSize64,
                            int32_t maxWidth64, size_t maxLines) {
    TextLayoutResult result;
    LineMetrics metrics = lineMetricsOf(fonts.front(), pixelSize64);
    result.lineHeight = metrics.lineHeight;
    result.ascender = metrics.ascender;

    bool moreParagraphs = false;
    for (const std::u32string& paragraph : paragraphsOf(text, std::max<size_t>(maxLines, 1), moreParagraphs)) {
        if (result.lines.size() >= maxLines) {
            result.cut = true;
            break;
        }
        std::shared_ptr<const ShapedParagraph> shaped = shapeParagraph(paragraph, fonts, pixelSize64);
        for (const LineRange& range : breakLines(*shaped, maxWidth64)) {
            if (result.lines.size() >= maxLines) {
                result.cut = true;
                break;
            }
            result.lines.push_back(placeLine(*shaped, range));
        }
    }
    // Needed when the kept paragraphs fill maxLines exactly, because the loop then ends without
    // meeting a line too many.
    if (moreParagraphs) result.cut = true;
    // Reached with no lines only when maxLines is 0, since even an empty paragraph yields one
    // line.
    if (result.lines.empty()) result.lines.emplace_back();
    return result;
}

}   // namespace engine::text

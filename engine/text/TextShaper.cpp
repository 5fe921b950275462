#include "engine/text/TextShaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/text/FontLibrary.h"

namespace engine::text {

namespace {

constexpr size_t kMaxCachedParagraphs = 256;
constexpr size_t kMaxCachedLength = 512;   // longer paragraphs are shaped every time: they are rare and large

struct ShapeKey {
    std::vector<Font*> fonts;
    int pixelSize64 = 0;
    std::u32string text;
    // Fonts compare by address and in order, so the same fonts in another order make a separate
    // entry.
    bool operator<(const ShapeKey& other) const {
        return std::tie(pixelSize64, text, fonts) < std::tie(other.pixelSize64, other.text, other.fonts);
    }
};

struct ShapeCache {
    bool enabled = true;
    std::map<ShapeKey, std::shared_ptr<const ShapedParagraph>> entries;
};

ShapeCache& shapeCache() {
    static ShapeCache cache;
    return cache;
}

// Spaces, digits and most punctuation are COMMON and combining marks INHERITED: they say nothing
// about which script a run needs.
bool inheritsScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Left-to-right levels when FriBidi cannot give any.
std::vector<uint8_t> bidiLevels(const std::u32string& text) {
    // These zeros are also the answer when FriBidi fails, so the text is still shaped, left to
    // right.
    std::vector<uint8_t> levels(text.size(), 0);
    if (text.empty()) return levels;
    auto length = static_cast<FriBidiStrIndex>(text.size());
    // Both types are 32-bit code units, so the text is passed without a copy.
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> resolved(text.size());
    fribidi_get_bidi_types(chars, length, types.data());
    // The bracket lookup reads the types filled in just above, so the order matters.
    fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    // FriBidi returns the highest level plus one, which makes 0 its failure value.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, resolved.data()) == 0)
        return levels;
    for (size_t i = 0; i < text.size(); ++i) levels[i] = static_cast<uint8_t>(resolved[i]);
    return levels;
}

bool prefers(const Font* font, hb_script_t script) {
    return std::find(font->preferredScripts.begin(), font->preferredScripts.end(), script) !=
           font->preferredScripts.end();
}

// The label's own font when it has the glyph, then the system face made for the
// character's script, then the first font with the glyph; null when none has it.
Font* fontFor(char32_t character, hb_script_t script, const std::vector<Font*>& fonts) {
    Font* own = fonts.front();
    // A first font that is itself meant for certain scripts gets no head start and competes in the
    // loops below.
    if (own->preferredScripts.empty() && own->hasGlyphFor(character)) return own;
    for (Font* font : fonts) {
        if (prefers(font, script) && font->hasGlyphFor(character)) return font;
    }
    for (Font* font : fonts) {
        if (font->hasGlyphFor(character)) return font;
    }
    return nullptr;
}

struct CharacterStyle {
    Font* font = nullptr;
    hb_script_t script = HB_SCRIPT_COMMON;
};

// Each character's font and script; neutral characters take their neighbour's.
std::vector<CharacterStyle> characterStyles(const std::u32string& text, const std::vector<Font*>& fonts) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<CharacterStyle> styles(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        hb_script_t script = hb_unicode_script(unicode, text[i]);
        // The pointer stays valid because the vector has its full size from the start. Every
        // earlier style already has a font, so the test below needs no null check.
        const CharacterStyle* before = i > 0 ? &styles[i - 1] : nullptr;
        if (inheritsScript(script) && before && before->font->hasGlyphFor(text[i])) {
            // Copying both font and script keeps the run going: "ab, cd" is shaped as one run, not
            // split at the comma and space.
            styles[i] = *before;
            continue;
        }
        Font* font = fontFor(text[i], script, fonts);
        // When no font has the character, the previous character's font supplies the missing
        // glyph; the first font does so only at the start of the text.
        if (!font) font = before ? before->font : fonts.front();
        styles[i] = {font, inheritsScript(script) && before ? before->script : script};
    }
    // Neutral characters at the start take the script of the first that has one.
    size_t firstScripted = 0;
    while (firstScripted < text.size() && inheritsScript(styles[firstScripted].script)) ++firstScripted;
    // In "(abc" the parenthesis takes the script of "a", so all four characters can share a run.
    // With a different font the run would split anyway, so the script is left alone. A text of
    // neutral characters only keeps what it has.
    if (firstScripted < text.size()) {
        for (size_t i = 0; i < firstScripted; ++i) {
            if (styles[i].font == styles[firstScripted].font) styles[i].script = styles[firstScripted].script;
        }
    }
    return styles;
}

void shapeRun(const ShapedParagraph& paragraph, hb_script_t script, int pixelSize64, ShapedRun& run, Font* font) {
    static hb_buffer_t* buffer = hb_buffer_create();   // reused: shaping happens on the engine thread only
    // Also resets the direction and script the previous run left behind.
    hb_buffer_clear_contents(buffer);
    // The whole paragraph is passed with the run's offset and length: HarfBuzz sees the
    // neighbouring characters as context, and clusters come back as paragraph indices, not run
    // indices.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(paragraph.text.data()),
                        static_cast<int>(paragraph.text.size()), static_cast<unsigned>(run.start),
                        static_cast<int>(run.end - run.start));
    hb_buffer_set_direction(buffer, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (!inheritsScript(script)) hb_buffer_set_script(buffer, script);
    // Fills in only what is still unset, such as the script of a run of neutral characters; the
    // direction set above stays.
    hb_buffer_guess_segment_properties(buffer);
    hb_font_set_scale(font->hbFont, pixelSize64, pixelSize64);
    hb_shape(font->hbFont, buffer, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    run.glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, `codepoint` holds a glyph index, not a character. Right-to-left runs
        // arrive already in visual order.
        run.glyphs.push_back({font, infos[i].codepoint, positions[i].x_advance, positions[i].x_offset,
                              positions[i].y_offset, infos[i].cluster});
    }
}

std::shared_ptr<ShapedParagraph> shapeUncached(const std::u32string& text, const std::vector<Font*>& fonts,
                                               int pixelSize64) {
    auto paragraph = std::make_shared<ShapedParagraph>();
    paragraph->text = text;
    for (char32_t& character : paragraph->text) {
        // One character replaces one, so indices still match the caller's text.
        if (character == U'\t') character = U' ';   // a tab shows as a space
    }
    const std::u32string& chars = paragraph->text;
    paragraph->advances.assign(chars.size(), 0);
    paragraph->clusterStarts.assign(chars.size() + 1, false);
    // The end always counts as a cluster start, so a search for the next start cannot run past the
    // text.
    paragraph->clusterStarts[chars.size()] = true;

    std::vector<uint8_t> levels = bidiLevels(chars);
    std::vector<CharacterStyle> styles = characterStyles(chars, fonts);
    size_t start = 0;
    while (start < chars.size()) {
        // Extends the run until level, font or script changes: levels 0 0 0 1 1 in one font and
        // script give the runs 0 to 3 and 3 to 5.
        size_t end = start + 1;
        while (end < chars.size() && levels[end] == levels[start] && styles[end].font == styles[start].font &&
               styles[end].script == styles[start].script)
            ++end;
        ShapedRun run{start, end, levels[start], {}};
        shapeRun(*paragraph, styles[start].script, pixelSize64, run, styles[start].font);
        // Marked even if no glyph reports this cluster, since separately shaped runs can be parted
        // here.
        paragraph->clusterStarts[start] = true;
        for (const ShapedGlyph& glyph : run.glyphs) {
            // Glyphs of one cluster add up on its first character. A ligature over characters 4
            // and 5 with advance 640 gives advances 640 and 0, and 5 stays unmarked, so no line
            // ends inside it.
            paragraph->advances[glyph.cluster] += glyph.advance;
            paragraph->clusterStarts[glyph.cluster] = true;
        }
        paragraph->runs.push_back(std::move(run));
        start = end;
    }
    return paragraph;
}

}   // namespace

std::shared_ptr<const ShapedParagraph> shapeParagraph(const std::u32string& paragraph, const std::vector<Font*>& fonts,
                                                      int pixelSize64) {
    ShapeCache& cache = shapeCache();
    if (!cache.enabled || paragraph.size() > kMaxCachedLength) return shapeUncached(paragraph, fonts, pixelSize64);
    ShapeKey key{fonts, pixelSize64, paragraph};
    auto found = cache.entries.find(key);
    if (found != cache.entries.end()) return found->second;
    // Paragraphs already handed out survive this, because callers share ownership of them.
    if (cache.entries.size() >= kMaxCachedParagraphs) cache.entries.clear();   // bounded: start again
    std::shared_ptr<const ShapedParagraph> shaped = shapeUncached(paragraph, fonts, pixelSize64);
    cache.entries.emplace(std::move(key), shaped);
    return shaped;
}

void setShapeCacheEnabled(bool enabled) {
    shapeCache().enabled = enabled;
    clearShapeCache();
}

void clearShapeCache() { shapeCache().entries.clear(); }

}   // namespace engine::text

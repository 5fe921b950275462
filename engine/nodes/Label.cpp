#include "engine/nodes/Label.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

constexpr const char* kSystemFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSystemFontName = "system";

// Outlines only: embedded bitmaps would come as one-bit masks.
constexpr FT_Int32 kGlyphLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;

// FreeType measures in 26.6 fixed point: 64 units per pixel.
int ceilToPixels(FT_Pos value) { return static_cast<int>((value + 63) / 64); }
int roundToPixels(FT_Pos value) { return static_cast<int>(std::lround(value / 64.0)); }
FT_Pos fromPixels(int pixels) { return static_cast<FT_Pos>(pixels) * 64; }

// Font faces by full path, loaded on first use and kept for the process.
class FontCache {
public:
    static FontCache& shared() {
        static FontCache cache;
        return cache;
    }

    // Null when the file cannot be opened or is not a font.
    FT_Face face(const std::string& path) {
        auto found = m_mapFaces.find(path);
        if (found != m_mapFaces.end()) return found->second;
        FT_Face face = nullptr;
        if (!m_library || FT_New_Face(m_library, path.c_str(), 0, &face) != 0) return nullptr;
        m_mapFaces.emplace(path, face);
        return face;
    }

private:
    FontCache() {
        if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
    }
    ~FontCache() {
        for (auto& entry : m_mapFaces) FT_Done_Face(entry.second);
        if (m_library) FT_Done_FreeType(m_library);
    }

    FT_Library m_library = nullptr;            // owned; null when FreeType failed to start
    std::map<std::string, FT_Face> m_mapFaces; // owned faces by full path
};

FT_Face systemFace() {
    FT_Face face = FontCache::shared().face(kSystemFontPath);
    if (!face) ENGINE_LOGE("Label", "%s: the system font cannot be loaded; labels show no text", kSystemFontPath);
    return face;
}

bool isFontFileName(const std::string& name) {
    static const std::string kSuffix = ".ttf";
    return name.size() > kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

FT_Face faceForFontName(const std::string& fontName) {
    if (fontName.empty() || fontName == kSystemFontName) return systemFace();
    if (isFontFileName(fontName)) {
        ResolvedPath file = FileUtils::shared().resolve(fontName);
        if (FT_Face face = file.found ? FontCache::shared().face(file.path) : nullptr) return face;
        ENGINE_LOGW("Label", "%s: font file not found or not a font; using the system font", fontName.c_str());
    } else {
        ENGINE_LOGW("Label", "font \"%s\" is not available; using the system font", fontName.c_str());
    }
    return systemFace();
}

// The smallest code point a UTF-8 sequence with this many continuation
// bytes may carry; anything below is an overlong (malformed) encoding.
constexpr char32_t kSmallestForContinuations[] = {0, 0x80, 0x800, 0x10000};

// Code points of a UTF-8 text; each malformed sequence becomes U+FFFD.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += lead;
            ++i;
            continue;
        }
        size_t extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
        char32_t code = lead & (0x7F >> (extra + 1));
        size_t next = i + 1;
        while (next < text.size() && next <= i + extra && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
            code = (code << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
            ++next;
        }
        bool valid = extra > 0 && next == i + 1 + extra && code >= kSmallestForContinuations[extra] && code <= 0x10FFFF &&
                     (code < 0xD800 || code > 0xDFFF);
        out += valid ? code : U'\uFFFD';
        i = next;
    }
    return out;
}

struct PlacedGlyph {
    FT_UInt index = 0;          // glyph of the face
    FT_Pos pen = 0;             // 26.6 pixels from the line's start
    FT_Pos extent = 0;          // 26.6: pen plus the further of the advance and the ink's right edge
    bool whitespace = false;    // a space: where a line may break; adds no width
};

struct TextLine {
    std::vector<PlacedGlyph> glyphs;
    FT_Pos pen = 0;             // 26.6: where the next glyph goes

    FT_Pos width() const {
        FT_Pos width = 0;
        for (const PlacedGlyph& glyph : glyphs) {
            if (!glyph.whitespace) width = std::max(width, glyph.extent);
        }
        return width;
    }
};

// Places glyphs on lines; with a maximum width, wraps greedily at the last
// space of the line, or before the glyph when the line has no space.
class LineBreaker {
public:
    LineBreaker(FT_Face face, FT_Pos maxWidth) : m_face(face), m_maxWidth(maxWidth), m_vecLines(1) {}

    void add(char32_t character) {
        if (character == U'\n') {
            m_vecLines.emplace_back();
            return;
        }
        if (character == U'\r') return;
        bool whitespace = character == U' ' || character == U'\t';   // a tab shows as a space
        FT_UInt index = FT_Get_Char_Index(m_face, whitespace ? U' ' : character);
        if (FT_Load_Glyph(m_face, index, kGlyphLoadFlags) != 0) return;
        FT_Pos advance = m_face->glyph->advance.x;
        FT_Pos reach = std::max(advance, m_face->glyph->metrics.horiBearingX + m_face->glyph->metrics.width);

        PlacedGlyph glyph{index, 0, 0, whitespace};
        do {
            glyph.pen = m_vecLines.back().pen + kerningBefore(m_vecLines.back(), index);
            glyph.extent = glyph.pen + reach;
        } while (!whitespace && overflows(glyph.extent) && wrap());
        m_vecLines.back().glyphs.push_back(glyph);
        m_vecLines.back().pen = glyph.pen + advance;
    }

    std::vector<TextLine> takeLines() { return std::move(m_vecLines); }

private:
    bool overflows(FT_Pos extent) const { return m_maxWidth > 0 && extent > m_maxWidth; }

    FT_Pos kerningBefore(const TextLine& line, FT_UInt index) const {
        if (line.glyphs.empty() || !FT_HAS_KERNING(m_face)) return 0;
        FT_Vector delta{};
        FT_Get_Kerning(m_face, line.glyphs.back().index, index, FT_KERNING_DEFAULT, &delta);
        return delta.x;
    }

    // Moves the word after the line's last space (or nothing, when there is
    // no space) to a new line. False when the line is empty: a glyph wider
    // than the box then stays where it is.
    bool wrap() {
        TextLine& line = m_vecLines.back();
        if (line.glyphs.empty()) return false;
        auto lastSpace = std::find_if(line.glyphs.rbegin(), line.glyphs.rend(),
                                      [](const PlacedGlyph& glyph) { return glyph.whitespace; });
        size_t firstMoved = lastSpace == line.glyphs.rend() ? line.glyphs.size()
                                                             : static_cast<size_t>(line.glyphs.rend() - lastSpace);
        FT_Pos start = firstMoved < line.glyphs.size() ? line.glyphs[firstMoved].pen : line.pen;
        TextLine next;
        for (size_t i = firstMoved; i < line.glyphs.size(); ++i) {
            PlacedGlyph moved = line.glyphs[i];
            moved.pen -= start;
            moved.extent -= start;
            next.glyphs.push_back(moved);
        }
        next.pen = line.pen - start;
        line.glyphs.resize(firstMoved);
        m_vecLines.push_back(std::move(next));
        return true;
    }

    FT_Face m_face;                     // not owned
    FT_Pos m_maxWidth;                  // 26.6; 0 for no wrapping
    std::vector<TextLine> m_vecLines;   // never empty
};

// Glyph coverage, one byte per pixel, rows from the top.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> values;

    // Where glyphs overlap, the stronger coverage wins.
    void blit(const FT_Bitmap& bitmap, int left, int top) {
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            int y = top + static_cast<int>(row);
            if (y < 0 || y >= height) continue;
            const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                int x = left + static_cast<int>(column);
                if (x < 0 || x >= width) continue;
                uint8_t& target = values[static_cast<size_t>(y) * width + x];
                target = std::max(target, source[column]);
            }
        }
    }
};

float shareOfSpareRoom(TextHAlignment alignment) {
    switch (alignment) {
        case TextHAlignment::Left: return 0.0f;
        case TextHAlignment::Centre: return 0.5f;
        case TextHAlignment::Right: return 1.0f;
    }
    return 0.0f;
}

float shareOfSpareRoom(TextVAlignment alignment) {
    switch (alignment) {
        case TextVAlignment::Top: return 0.0f;
        case TextVAlignment::Centre: return 0.5f;
        case TextVAlignment::Bottom: return 1.0f;
    }
    return 0.0f;
}

int alignedOffset(int room, int used, float share) {
    return static_cast<int>(std::floor((room - used) * share));
}

void renderLine(FT_Face face, const TextLine& line, int originX, int baseline, Coverage& out) {
    for (const PlacedGlyph& glyph : line.glyphs) {
        if (glyph.whitespace) continue;
        if (FT_Load_Glyph(face, glyph.index, kGlyphLoadFlags | FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
        out.blit(slot->bitmap, originX + roundToPixels(glyph.pen) + slot->bitmap_left, baseline - slot->bitmap_top);
    }
}

// Lays out and renders `text` with the face already set to its size. Box
// sides of zero follow the text.
Coverage renderText(FT_Face face, const std::u32string& text, const Size& box, TextHAlignment hAlignment,
                    TextVAlignment vAlignment) {
    int boxWidth = static_cast<int>(std::ceil(box.width));
    int boxHeight = static_cast<int>(std::ceil(box.height));
    LineBreaker breaker(face, boxWidth > 0 ? fromPixels(boxWidth) : 0);
    for (char32_t character : text) breaker.add(character);
    std::vector<TextLine> lines = breaker.takeLines();

    int lineHeight = ceilToPixels(face->size->metrics.height);
    int ascender = ceilToPixels(face->size->metrics.ascender);
    std::vector<int> lineWidths;
    for (const TextLine& line : lines) lineWidths.push_back(ceilToPixels(line.width()));
    int textWidth = *std::max_element(lineWidths.begin(), lineWidths.end());
    int textHeight = static_cast<int>(lines.size()) * lineHeight;

    Coverage coverage;
    coverage.width = boxWidth > 0 ? boxWidth : textWidth;
    coverage.height = boxHeight > 0 ? boxHeight : textHeight;
    coverage.values.assign(static_cast<size_t>(coverage.width) * coverage.height, 0);
    int top = alignedOffset(coverage.height, textHeight, shareOfSpareRoom(vAlignment));
    for (size_t i = 0; i < lines.size(); ++i) {
        int originX = alignedOffset(coverage.width, lineWidths[i], shareOfSpareRoom(hAlignment));
        int baseline = top + ascender + static_cast<int>(i) * lineHeight;
        renderLine(face, lines[i], originX, baseline, coverage);
    }
    return coverage;
}

// Premultiplied white at each pixel's coverage; null when there are no pixels.
Texture2D* textureFromCoverage(const Coverage& coverage) {
    if (coverage.width <= 0 || coverage.height <= 0) return nullptr;
    std::vector<uint8_t> rgba;
    rgba.reserve(coverage.values.size() * 4);
    for (uint8_t value : coverage.values) rgba.insert(rgba.end(), {value, value, value, value});
    Image* image = Image::createWithRawData(rgba.data(), coverage.width, coverage.height, true);
    return image ? Texture2D::createWithImage(image) : nullptr;
}

}  // namespace

namespace {
std::vector<Label*> g_vecLiveLabels;   // every label that exists, for reloadAllLabels
}

Label::Label() { g_vecLiveLabels.push_back(this); }

Label::~Label() { std::erase(g_vecLiveLabels, this); }

void Label::reloadAllLabels() {
    for (Label* label : std::vector<Label*>(g_vecLiveLabels)) label->updateTexture();
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createWith(&Label::initWithString, text, fontName, fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Sprite::init()) return false;
    m_strText = text;
    m_strFontName = fontName;
    m_pFace = faceForFontName(fontName);
    m_fFontSize = fontSize;
    m_dimensions = dimensions;
    m_eHAlignment = hAlignment;
    m_eVAlignment = vAlignment;
    updateTexture();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == m_strText) return;
    m_strText = text;
    updateTexture();
}

void Label::setFontName(const std::string& fontName) {
    if (fontName == m_strFontName) return;
    m_strFontName = fontName;
    m_pFace = faceForFontName(fontName);
    updateTexture();
}

void Label::setFontSize(float fontSize) {
    if (fontSize == m_fFontSize) return;
    m_fFontSize = fontSize;
    updateTexture();
}

void Label::setDimensions(const Size& dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    updateTexture();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == m_eHAlignment) return;
    m_eHAlignment = alignment;
    updateTexture();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == m_eVAlignment) return;
    m_eVAlignment = alignment;
    updateTexture();
}

void Label::updateTexture() {
    if (m_strText.empty() || !m_pFace) {
        showTexture(nullptr, Size());
        return;
    }
    if (!(m_fFontSize > 0) ||
        FT_Set_Char_Size(m_pFace, 0, static_cast<FT_F26Dot6>(std::lround(m_fFontSize * 64)), 72, 72) != 0) {
        ENGINE_LOGW("Label", "\"%s\": font size %g cannot be used; the text is not drawn", m_strText.c_str(),
                    m_fFontSize);
        showTexture(nullptr, Size());
        return;
    }
    Coverage coverage = renderText(m_pFace, decodeUtf8(m_strText), m_dimensions, m_eHAlignment, m_eVAlignment);
    showTexture(textureFromCoverage(coverage), Size(static_cast<float>(coverage.width), static_cast<float>(coverage.height)));
}

void Label::showTexture(Texture2D* texture, const Size& size) {
    BlendFunc blend = m_tBlendFunc;   // a new texture would reset it
    setTexture(texture);
    m_tBlendFunc = blend;
    setTextureRect(Rect(Point(), size));
}

}  // namespace engine

#include "engine/nodes/Label.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/StringFormat.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Unicode.h"

namespace engine {

namespace {

constexpr const char* kSystemFontName = "system";
constexpr int kLabelTextureLimit = 4096;    // pixels a side: 64 MB of RGBA at the most
constexpr float kLargestEmPixels = 512;     // larger font sizes are rendered at this and scaled up
constexpr size_t kPreviewCharacters = 24;   // of the text, in diagnostics

// ---- fonts ----------------------------------------------------------------------------

// The first face of the system chain (DejaVu Sans when it is installed).
text::Font* systemFont() {
    const std::vector<text::Font*>& chain = text::FontLibrary::shared().systemChain();
    static bool s_bToldNoFont = false;   // said once: every label would say it again
    if (chain.empty() && !s_bToldNoFont) {
        s_bToldNoFont = true;
        ENGINE_LOGE("Label", "no system font can be loaded; labels show no text");
    }
    return chain.empty() ? nullptr : chain.front();
}

bool isFontFileName(const std::string& name) {
    static const std::string kSuffix = ".ttf";
    return name.size() > kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

text::Font* fontForName(const std::string& fontName) {
    if (fontName.empty() || fontName == kSystemFontName) return systemFont();
    if (isFontFileName(fontName)) {
        ResolvedPath file = FileUtils::shared().resolve(fontName);
        if (text::Font* font = file.found ? text::FontLibrary::shared().fontAt(file.path) : nullptr) return font;
        ENGINE_LOGW("Label", "%s: font file not found or not a font; using the system font", fontName.c_str());
    } else {
        ENGINE_LOGW("Label", "font \"%s\" is not available; using the system font", fontName.c_str());
    }
    return systemFont();
}

// The label's font first, then the system chain for the characters it lacks.
std::vector<text::Font*> fallbackChain(text::Font* primary) {
    std::vector<text::Font*> chain{primary};
    for (text::Font* font : text::FontLibrary::shared().systemChain()) {
        if (font != primary) chain.push_back(font);
    }
    return chain;
}

// ---- limits ---------------------------------------------------------------------------

std::string note(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string note(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = formatString(format, arguments);
    va_end(arguments);
    return text;
}

int textureSideLimit() {
    GLint glLimit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glLimit);
    return glLimit > 0 ? std::min(static_cast<int>(glLimit), kLabelTextureLimit) : kLabelTextureLimit;
}

bool isUsableDensity(float density) { return std::isfinite(density) && density > 0; }

// A box side in points: what is not a finite positive size follows the text.
float usableBoxSide(float side) { return std::isfinite(side) && side > 0 ? side : 0; }

// What one render draws at, in pixels, once the limits are applied.
struct RenderPlan {
    float density = 1;     // pixels per point
    int pixelSize64 = 0;   // 26.6 pixels an em
    Size box;              // points; zero sides follow the text
    int boxWidth = 0;      // pixels; 0 follows the text
    int boxHeight = 0;
    int sideLimit = kLabelTextureLimit;   // pixels
    std::vector<std::string> notes;       // what the limits changed, for the one diagnostic
};

// Pixels of a side of `points` at `density`, forgiving float noise (70 points at 1.4 are 98 pixels, not 99).
int pixelsFor(float points, float density) { return static_cast<int>(std::ceil(points * density - 0.01f)); }

RenderPlan planRender(float fontSize, float density, const Size& dimensions) {
    RenderPlan plan;
    plan.sideLimit = textureSideLimit();
    plan.density = density;
    if (fontSize * density > kLargestEmPixels) {
        plan.density = kLargestEmPixels / fontSize;
        plan.notes.push_back(
            note("font size %g is rendered at %g pixels an em and scaled up", fontSize, kLargestEmPixels));
    }
    plan.pixelSize64 = std::max(1, static_cast<int>(std::lround(fontSize * plan.density * 64)));
    plan.box = Size(usableBoxSide(dimensions.width), usableBoxSide(dimensions.height));
    const float largestSide = plan.sideLimit / plan.density;   // points
    if (plan.box.width > largestSide || plan.box.height > largestSide) {
        plan.notes.push_back(
            note("the box of %g x %g points is cut to %g points a side", plan.box.width, plan.box.height, largestSide));
        plan.box = Size(std::min(plan.box.width, largestSide), std::min(plan.box.height, largestSide));
    }
    plan.boxWidth = std::min(pixelsFor(plan.box.width, plan.density), plan.sideLimit);
    plan.boxHeight = std::min(pixelsFor(plan.box.height, plan.density), plan.sideLimit);
    return plan;
}

// ---- rendering ------------------------------------------------------------------------

// Glyph coverage, one byte per pixel, rows from the top.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> values;
    int textWidth = 0;    // pixels the laid-out text needs: its widest line
    int textHeight = 0;   // and its lines' height, inside the coverage or beyond it

    // Where glyphs overlap, the stronger coverage wins. The part outside is cut off.
    void blit(const text::GlyphBitmap& bitmap, int left, int top) {
        const int firstRow = std::max(0, -top), endRow = std::min(bitmap.rows, height - top);
        const int firstColumn = std::max(0, -left), endColumn = std::min(bitmap.width, width - left);
        for (int row = firstRow; row < endRow; ++row) {
            const uint8_t* source = bitmap.coverage.data() + static_cast<ptrdiff_t>(row) * bitmap.width;
            uint8_t* target = values.data() + static_cast<ptrdiff_t>(top + row) * width;
            for (int column = firstColumn; column < endColumn; ++column)
                target[left + column] = std::max(target[left + column], source[column]);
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

int alignedOffset(int room, int used, float share) { return static_cast<int>(std::floor((room - used) * share)); }

int roundToPixels(int32_t value64) { return static_cast<int>(std::lround(value64 / 64.0)); }

// The line's width in pixels: its advances, or its last glyph's ink where that reaches further.
int lineWidthInPixels(const text::LaidOutLine& line, int pixelSize64) {
    int width = (line.width + 63) / 64;
    if (line.glyphs.empty()) return width;
    const text::PlacedGlyph& last = line.glyphs.back();
    if (const text::GlyphBitmap* ink = text::GlyphCache::shared().bitmap(last.font, last.index, pixelSize64))
        width = std::max(width, roundToPixels(last.x) + ink->left + ink->width);
    return width;
}

void renderLine(const text::LaidOutLine& line, int pixelSize64, int originX, int baseline, Coverage& out) {
    for (const text::PlacedGlyph& glyph : line.glyphs) {
        int penX = originX + roundToPixels(glyph.x);
        if (penX >= out.width) break;   // glyphs go left to right: the rest is cut off too
        const text::GlyphBitmap* bitmap = text::GlyphCache::shared().bitmap(glyph.font, glyph.index, pixelSize64);
        if (bitmap && bitmap->width > 0)
            out.blit(*bitmap, penX + bitmap->left, baseline - roundToPixels(glyph.y) - bitmap->top);
    }
}

// Lays the text out and renders it as the plan says, adding a note for what the limits cut.
Coverage renderText(const std::string& utf8, const std::vector<text::Font*>& fonts, RenderPlan& plan,
                    TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // The lines past the texture limit are never laid out: a box would cut them off anyway.
    text::LineMetrics metrics = text::lineMetricsOf(fonts.front(), plan.pixelSize64);
    auto maxLines = static_cast<size_t>(std::max(1, plan.sideLimit / metrics.lineHeight));
    text::TextLayoutResult laid =
        text::layOutText(unicode::decodeUtf8(utf8), fonts, plan.pixelSize64, plan.boxWidth * 64, maxLines);
    if (laid.cut) {
        plan.notes.push_back(note("only the first %zu lines fit the largest label texture (%d pixels)",
                                  laid.lines.size(), plan.sideLimit));
    }
    std::vector<int> lineWidths;
    for (const text::LaidOutLine& line : laid.lines) lineWidths.push_back(lineWidthInPixels(line, plan.pixelSize64));
    int textWidth = *std::max_element(lineWidths.begin(), lineWidths.end());
    int textHeight = static_cast<int>(laid.lines.size()) * laid.lineHeight;
    if (plan.boxWidth == 0 && textWidth > plan.sideLimit) {
        plan.notes.push_back(
            note("a line of %d pixels is cut to the largest label texture (%d pixels)", textWidth, plan.sideLimit));
    }

    Coverage coverage;
    coverage.textWidth = textWidth;
    coverage.textHeight = textHeight;
    coverage.width = plan.boxWidth > 0 ? plan.boxWidth : std::min(textWidth, plan.sideLimit);
    coverage.height = plan.boxHeight > 0 ? plan.boxHeight : textHeight;
    coverage.values.assign(static_cast<size_t>(coverage.width) * coverage.height, 0);
    int top = alignedOffset(coverage.height, textHeight, shareOfSpareRoom(vAlignment));
    for (size_t i = 0; i < laid.lines.size(); ++i) {
        int originX =
            alignedOffset(coverage.width, std::min(lineWidths[i], coverage.width), shareOfSpareRoom(hAlignment));
        int baseline = top + laid.ascender + static_cast<int>(i) * laid.lineHeight;
        renderLine(laid.lines[i], plan.pixelSize64, originX, baseline, coverage);
    }
    return coverage;
}

// The label's texture: premultiplied white at each pixel's coverage, `density` pixels a
// point; null when there are no pixels. Every label texture is made here.
Texture2D* createTextTexture(const Coverage& coverage, float density) {
    if (coverage.width <= 0 || coverage.height <= 0) return nullptr;
    const size_t count = coverage.values.size();
    std::vector<uint8_t> rgba(count * 4);
    // Plain pointers in locals: stores through bytes could alias a vector's own fields otherwise.
    const uint8_t* source = coverage.values.data();
    uint8_t* target = rgba.data();
    for (size_t i = 0; i < count; ++i) {
        uint32_t white = source[i] * 0x01010101u;   // the value in all four channels
        std::memcpy(target + i * 4, &white, 4);
    }
    Image* image = Image::createWithRawData(rgba.data(), coverage.width, coverage.height, true);
    return image ? Texture2D::createWithImage(image, density) : nullptr;
}

// The label's size in points: the box's sides where it has them, else the texture's.
Size pointSizeOf(const Coverage& coverage, const RenderPlan& plan) {
    return Size(plan.box.width > 0 ? plan.box.width : coverage.width / plan.density,
                plan.box.height > 0 ? plan.box.height : coverage.height / plan.density);
}

}   // namespace

float Label::screenPixelDensity() {
    const Director& director = Director::shared();
    float density = director.getViewScale() * director.getContentScaleFactor();
    return isUsableDensity(density) ? density : 1.0f;
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createWith(&Label::initWithString, text, fontName, fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                           TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Sprite::init()) return false;
    m_strText = text;
    m_strFontName = fontName;
    m_pFont = fontForName(fontName);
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
    m_pFont = fontForName(fontName);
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

void Label::setPixelDensity(float pixelsPerPoint) {
    float setting = isUsableDensity(pixelsPerPoint) ? pixelsPerPoint : 0;
    if (setting == m_fPixelDensity) return;
    m_fPixelDensity = setting;
    updateTexture();
}

void Label::updateTexture() {
    m_textSize = Size();
    m_bTextFits = true;
    if (m_strText.empty() || !m_pFont) {
        showTexture(nullptr, Size());
        return;
    }
    std::string preview = unicode::shortPreview(m_strText, kPreviewCharacters);
    if (!std::isfinite(m_fFontSize) || !(m_fFontSize > 0)) {
        ENGINE_LOGW("Label", "\"%s\": font size %g cannot be used; the text is not drawn", preview.c_str(),
                    m_fFontSize);
        showTexture(nullptr, Size());
        return;
    }
    RenderPlan plan =
        planRender(m_fFontSize, m_fPixelDensity > 0 ? m_fPixelDensity : screenPixelDensity(), m_dimensions);
    Coverage coverage = renderText(m_strText, fallbackChain(m_pFont), plan, m_eHAlignment, m_eVAlignment);
    if (!plan.notes.empty()) {
        std::string notes;
        for (const std::string& note : plan.notes) notes += (notes.empty() ? "" : "; ") + note;
        ENGINE_LOGW("Label", "\"%s\": %s", preview.c_str(), notes.c_str());
    }
    m_textSize = Size(coverage.textWidth / plan.density, coverage.textHeight / plan.density);
    m_bTextFits = (plan.boxWidth == 0 || coverage.textWidth <= plan.boxWidth) &&
                  (plan.boxHeight == 0 || coverage.textHeight <= plan.boxHeight);
    showTexture(createTextTexture(coverage, plan.density), pointSizeOf(coverage, plan));
}

void Label::showTexture(Texture2D* texture, const Size& size) {
    BlendFunc blend = m_tBlendFunc;   // a new texture would reset it
    setTexture(texture);
    m_tBlendFunc = blend;
    setTextureRect(Rect(Point(), size));
}

}   // namespace engine

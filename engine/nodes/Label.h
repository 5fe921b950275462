// Label: a sprite that shows a text, in any of the app's languages.
//
// The text is UTF-8; a line feed starts a new line. Without a box (zero
// dimensions) the label is the size of its text: as wide as its widest line
// and one line height (from the font's metrics) per line. With a box width,
// lines break to the box where the script allows (after spaces; between
// the characters of Chinese and Japanese; a word wider than the box breaks
// between its characters) and the label is the box's width; with a box
// height, it is the box's height and text that does not fit is cut off.
// Inside the box each line is aligned left, centre or right, whatever its
// direction, and the block of lines top, centre or bottom. Spaces at the
// end of a line add no width. The font size is in points.
//
// Scripts: text is shaped with HarfBuzz (Arabic letters join, kerning and
// ligatures apply) and laid out right to left where it is right to left
// (FriBidi). A character the label's font lacks is drawn with the first
// face of the system chain that has it: Latin/Greek/Cyrillic, CJK, Arabic
// (engine/text/FontLibrary.h; docs/fonts.md).
//
// Pixel density: the texture is rendered at the label's pixel density,
// pixels per point, by default the screen's (the view scale times the
// content scale factor, read when the label renders), so text is crisp on a
// screen larger than the design; the content size stays in points.
//
// Limits: a texture side never exceeds the GL maximum, nor 4096 pixels.
// A font size beyond 512 pixels an em is rendered at 512 and scaled up; a
// text taller than the limit keeps the lines that fit, a line wider than it
// is cut at the limit, a box larger than it is cut to it. Each render that
// does any of this logs one diagnostic naming the text's start.
//
// The texture holds the glyph coverage as premultiplied white, so the node's
// colour and opacity tint the text. It is rendered again whenever the text,
// font, size, box, alignment or density changes to a different value, and
// kept otherwise. Shaped paragraphs and glyph bitmaps are cached across
// labels. An empty text gives a label of zero size that draws nothing.
// The blend function survives re-rendering.
//
// Fonts: "system" or an empty name is DejaVu Sans; a name ending in ".ttf"
// is a font file found through the file utilities (search paths apply). Any
// other name, or a file that is missing or not a font, falls back to the
// system font with one diagnostic naming it. Font files are loaded once and
// shared by every label.
//
// Threading: engine thread only.
//
//   Label* title = Label::create("Pick a picture", "system", 32);
//   title->setColor({40, 90, 200});
//   Label* note = Label::create(text, "fonts/round.ttf", 18, Size(300, 0),
//                               TextHAlignment::Centre, TextVAlignment::Top);
#pragma once

#include <string>

#include "engine/nodes/Sprite.h"

namespace engine {

namespace text {
struct Font;
}

enum class TextHAlignment { Left, Centre, Right };
enum class TextVAlignment { Top, Centre, Bottom };

class Label : public Sprite {
public:
    // No box: the label is the size of its text, lines aligned left.
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                         TextHAlignment hAlignment, TextVAlignment vAlignment);

    bool initWithString(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment);
    const std::string& getString() const { return m_strText; }
    void setString(const std::string& text);
    const std::string& getFontName() const { return m_strFontName; }
    void setFontName(const std::string& fontName);
    float getFontSize() const { return m_fFontSize; }
    void setFontSize(float fontSize);
    // Zero in a dimension: that side follows the text.
    const Size& getDimensions() const { return m_dimensions; }
    void setDimensions(const Size& dimensions);
    TextHAlignment getHorizontalAlignment() const { return m_eHAlignment; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_eVAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    // Pixels of texture per point; 0 (the default): the screen's, read at each render.
    float getPixelDensity() const { return m_fPixelDensity; }
    void setPixelDensity(float pixelsPerPoint);
    // The screen's pixels per design point: the view scale times the content scale factor (1 when unknown).
    static float screenPixelDensity();
    // The size in points the laid-out text needs, as of the last render: its widest line (with
    // its last glyph's ink) and its lines' height. Zero for no text. Larger than the box on a
    // side where the box cuts the text off (a line too long for a box width that breaks nowhere,
    // more lines than a box height holds).
    const Size& getTextSize() const { return m_textSize; }
    // Whether the whole text shows in the box: no box side (of the pixels it renders at) is
    // smaller than the text's. True without a box, and for no text.
    bool fitsItsBox() const { return m_bTextFits; }

private:
    // Lays the text out, renders it and shows the result.
    void updateTexture();
    // Shows `texture` (null: nothing) at `size` in points, keeping the blend function.
    void showTexture(Texture2D* texture, const Size& size);

    std::string m_strText;           // UTF-8, initially empty
    std::string m_strFontName;       // as given, e.g. "system" or "fonts/round.ttf"
    text::Font* m_pFont = nullptr;   // owned by the font library; null when no font loads
    float m_fFontSize = 0;           // points
    Size m_dimensions;               // the box in points; zero sides follow the text
    TextHAlignment m_eHAlignment = TextHAlignment::Left;
    TextVAlignment m_eVAlignment = TextVAlignment::Top;
    float m_fPixelDensity = 0;   // pixels per point; 0: the screen's
    Size m_textSize;             // points the laid-out text needs; zero until a text renders
    bool m_bTextFits = true;     // the text needs no more than the box; true without a box
};

}   // namespace engine

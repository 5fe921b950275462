#include "engine/text/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include "engine/base/Log.h"

namespace engine::text {

// Glyph index 0 is FreeType's answer for a character the face does not map.
bool Font::hasGlyphFor(char32_t character) const { return FT_Get_Char_Index(ftFace, character) != 0; }

bool Font::usePixelSize(int pixelSize64) {
    if (pixelSize64 == currentPixelSize64) return true;
    // At 72 dpi a point equals a pixel, so 1536 (24 * 64) gives an em of 24 pixels. The size
    // belongs to the shared face, so it must be set before each use; a failure leaves the
    // remembered size as it was.
    if (FT_Set_Char_Size(ftFace, 0, pixelSize64, 72, 72) != 0) return false;
    currentPixelSize64 = pixelSize64;
    return true;
}

FontLibrary& FontLibrary::shared() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&m_pLibrary) != 0) {
        m_pLibrary = nullptr;
        ENGINE_LOGE("Label", "FreeType cannot start; labels show no text");
    }
}

FontLibrary::~FontLibrary() {
    for (auto& entry : m_mapFonts) {
        if (!entry.second) continue;
        // Fonts and faces go before the library, because FT_Done_FreeType also destroys the faces
        // still open and would leave these pointers dangling.
        hb_font_destroy(entry.second->hbFont);
        FT_Done_Face(entry.second->ftFace);
    }
    if (m_pLibrary) FT_Done_FreeType(m_pLibrary);
}

Font* FontLibrary::fontAt(const std::string& path) {
    auto found = m_mapFonts.find(path);
    if (found != m_mapFonts.end()) return found->second.get();
    std::unique_ptr<Font>& font = m_mapFonts[path];   // a failed file stays null: it is not tried again
    FT_Face face = nullptr;
    if (!m_pLibrary || FT_New_Face(m_pLibrary, path.c_str(), 0, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face)) {   // a bitmap-only font cannot be drawn at any size
        // The map entry stays null, so the destructor would never release this face.
        FT_Done_Face(face);
        return nullptr;
    }
    font = std::make_unique<Font>();
    font->path = path;
    font->ftFace = face;
    // HarfBuzz reads the font's tables itself (its own OpenType functions), so
    // shaping does not depend on the size the FreeType face is set to.
    hb_face_t* hbFace = hb_ft_face_create_referenced(face);
    font->hbFont = hb_font_create(hbFace);
    // The HarfBuzz font holds its own reference to the face, so only the local one is dropped
    // here.
    hb_face_destroy(hbFace);
    return font.get();
}

std::vector<FaceRole> FontLibrary::systemRoles() {
    return {
        {"Latin",
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
         "fonts-dejavu-core",
         {HB_SCRIPT_LATIN, HB_SCRIPT_GREEK, HB_SCRIPT_CYRILLIC}},
        {"CJK",
         {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
          "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
         "fonts-wqy-microhei",
         {HB_SCRIPT_HAN, HB_SCRIPT_HIRAGANA, HB_SCRIPT_KATAKANA, HB_SCRIPT_HANGUL, HB_SCRIPT_BOPOMOFO}},
        {"Arabic", {"/usr/share/fonts/truetype/kacst-one/KacstOne.ttf"}, "fonts-kacst-one", {HB_SCRIPT_ARABIC}},
    };
}

Font* FontLibrary::findRoleFont(const FaceRole& role) {
    for (const std::string& path : role.candidatePaths) {
        if (Font* font = fontAt(path)) {
            // Written to the shared Font, so a label that loads the same path sees these scripts
            // too.
            font->preferredScripts = role.scripts;
            return font;
        }
    }
    std::string tried;
    for (const std::string& path : role.candidatePaths) tried += (tried.empty() ? "" : ", ") + path;
    ENGINE_LOGE("Label", "no %s face: none of %s loads (install %s); its characters show as missing glyphs",
                role.name.c_str(), tried.c_str(), role.package.c_str());
    return nullptr;
}

const std::vector<Font*>& FontLibrary::systemChain() {
    if (m_bSystemChainFound) return m_vecSystemChain;
    // Set before the search, so a role that fails is reported once and not on every call.
    m_bSystemChainFound = true;
    for (const FaceRole& role : systemRoles()) {
        if (Font* font = findRoleFont(role)) m_vecSystemChain.push_back(font);
    }
    return m_vecSystemChain;
}

}   // namespace engine::text

// FontLibrary: font files loaded once, and the system's fallback chain.
//
// A Font is one face of a font file, opened with FreeType (for glyph
// bitmaps) and HarfBuzz (for shaping). Fonts are loaded on first use and
// kept for the process; every label shares them.
//
// The system chain is where a character goes when the label's own font has
// no glyph for it. Each system face is chosen first for its own scripts
// (so Arabic letters are drawn by the Arabic face although DejaVu Sans has
// some too); other characters go to the first face that has them, in this
// order:
//   "Latin"  Latin, Greek and Cyrillic (DejaVu Sans)
//   "CJK"    Chinese (Simplified and Traditional), Japanese kana, Korean Hangul (WenQuanYi Micro Hei)
//   "Arabic" Arabic (KACST One)
// Each role is found in a fixed list of Debian font paths (scripts/install-deps
// installs the packages); a role none of whose files loads is left out of
// the chain with one diagnostic naming the role, the paths tried and the
// package to install. docs/fonts.md says why these faces.
//
// Ownership: the library owns every Font; pointers stay good for the process.
// Threading: engine thread only (FreeType faces are not thread-safe).
//
//   const Font* font = FontLibrary::shared().fontAt("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
//   for (const Font* fallback : FontLibrary::shared().systemChain()) { ... }
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct hb_font_t;

namespace engine::text {

struct Font {
    std::string path;                         // the font file
    FT_FaceRec_* ftFace = nullptr;            // owned by the library
    hb_font_t* hbFont = nullptr;              // owned by the library; its scale is set per use
    int currentPixelSize64 = 0;               // 26.6 pixels the FreeType face is set to; 0 when not yet set
    std::vector<uint32_t> preferredScripts;   // hb_script_t a system face is chosen first for; empty for others

    bool hasGlyphFor(char32_t character) const;
    // Sets the FreeType face to `pixelSize64` (26.6 pixels an em) unless it already is.
    bool usePixelSize(int pixelSize64);
};

// One place in the system chain: a name for diagnostics, where its files may be, and
// the Debian package that brings them.
struct FaceRole {
    std::string name;
    std::vector<std::string> candidatePaths;
    std::string package;
    std::vector<uint32_t> scripts;   // hb_script_t whose characters go to this face first
};

class FontLibrary {
public:
    static FontLibrary& shared();

    // The font of a file (face 0 of a collection); null when the file is missing or not a font.
    Font* fontAt(const std::string& path);

    // The Latin, CJK and Arabic faces that could be loaded, in that order. Found on first use.
    const std::vector<Font*>& systemChain();
    // The first loadable candidate of the role; null after one diagnostic when none loads.
    Font* findRoleFont(const FaceRole& role);
    static std::vector<FaceRole> systemRoles();

private:
    FontLibrary();
    ~FontLibrary();

    FT_LibraryRec_* m_pLibrary = nullptr;                      // owned; null when FreeType failed to start
    std::map<std::string, std::unique_ptr<Font>> m_mapFonts;   // by path; null entries are files that failed
    std::vector<Font*> m_vecSystemChain;                       // not owned
    bool m_bSystemChainFound = false;                          // false until the chain was looked for
};

}   // namespace engine::text

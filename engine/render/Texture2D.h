// Texture2D: an RGBA8 GL texture and its size in pixels and points.
//
// Made from an Image (usually premultiplied) or empty for a render target.
// The content size in points is the pixel size divided by the content scale
// (the scale of the folder the image was found in, or a render texture's
// pixel density). Sampling is antialiased (linear) or aliased (nearest);
// edges clamp.
//
// Lost contexts: a texture is a GLObject. It remembers where its pixels come
// from, so a new GL context gets the same picture: a texture made from an
// image loaded from a file reads that file again; any other keeps a copy of
// its pixels in memory (updates included); an empty one comes back empty (a
// render texture restores its own pixels). `getName` is 0 while the name
// belongs to a lost context, so nothing binds a name of the old context.
//
// Updates: `updateWithImage` replaces all the pixels or only a rectangle
// (glTexSubImage2D of the changed area only). Rectangles are in pixels, in
// image coordinates: (0, 0) is the top-left pixel of the picture, as in an
// Image. Every upload goes through one function.
//
// Changes: every change of the pixels (an upload, a render texture's pass) counts
// one version and remembers the rectangle it changed, so that the director redraws
// only the part of the screen that shows them (`changedSince`).
//
//   Texture2D* mask = Texture2D::createWithImage(maskImage);
//   mask->updateWithImage(filledArea, 120, 48);   // top-left of the area at (120, 48)
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/GLObjectRegistry.h"
#include "engine/render/GLState.h"

namespace engine {

class Image;

class Texture2D : public Ref, public GLObject {
public:
    static Texture2D* createWithImage(Image* image, float contentScale = 1.0f);
    // An uninitialised (transparent black) texture, e.g. for a render texture.
    static Texture2D* createEmpty(int pixelWidth, int pixelHeight, float contentScale = 1.0f);
    ~Texture2D() override;

    bool initWithImage(Image* image, float contentScale = 1.0f);
    bool initEmpty(int pixelWidth, int pixelHeight, float contentScale = 1.0f);

    // The GL texture name; 0 when there is none in the current GL context.
    GLuint getName() const;
    int getPixelsWide() const { return m_iPixelsWide; }
    int getPixelsHigh() const { return m_iPixelsHigh; }
    // Size in points.
    Size getContentSize() const { return Size(m_iPixelsWide / m_fContentScale, m_iPixelsHigh / m_fContentScale); }
    float getContentScale() const { return m_fContentScale; }

    bool hasPremultipliedAlpha() const { return m_bPremultiplied; }
    // Every pixel fully opaque: true only for a texture made from an image without a
    // transparent pixel and not changed since.
    bool isOpaque() const { return m_bOpaque; }
    void setPremultipliedAlpha(bool premultiplied) { m_bPremultiplied = premultiplied; }

    void setAntiAliasTexParameters();   // linear filtering
    void setAliasTexParameters();       // nearest filtering
    bool isAntiAliased() const { return m_bAntiAliased; }

    // Replaces the pixels with an image of the same size (the fill mask is rewritten this way).
    bool updateWithImage(Image* image);
    // Replaces the rectangle whose top-left pixel is (x, y) with the image, which must
    // lie inside the texture and match its premultiplication. False with a diagnostic
    // otherwise, the texture unchanged.
    bool updateWithImage(Image* image, int x, int y);
    // Makes the GL texture again with `image`'s pixels, where the texture does not keep
    // them itself (a render texture restoring what it read back before the context went).
    bool reloadWithImage(Image* image);

    // Takes `pixels` (the texture's own, in upload order: the first row is GL's row 0)
    // as the copy it is made again from after a lost context; the pixels in GL stay.
    // A render texture that goes while others still show its texture hands it over so.
    void keepPixels(const Image* pixels);

    // Makes the GL texture again from its file, its kept copy or empty.
    void recreateGLObjects() override;

    // The version of the pixels: it grows with every change, and no two textures share
    // one, so a texture made where another was is never taken for it.
    uint64_t getPixelsVersion() const { return m_uPixelsVersion; }
    // The rectangle of texels (x along a row, y along GL's rows) changed after `version`:
    // empty when nothing changed, the whole texture when that version is older than the
    // changes remembered.
    PixelRect changedSince(uint64_t version) const;
    // Counts a change of the texels in `area`; uploads call it,
    // render textures after each pass.
    void notePixelsChanged(const PixelRect& area);

private:
    bool isCurrent() const;
    bool checkUpdate(const Image* image, int x, int y) const;
    // Gives the texture a name in the current context and storage of this size.
    bool allocate(const uint8_t* rgba, int pixelWidth, int pixelHeight);
    // The one path pixels take to GL: new storage (glTexImage2D) or a rectangle of it.
    void upload(const uint8_t* rgba, int x, int y, int width, int height, bool newStorage);
    void keepRect(const uint8_t* rgba, int x, int y, int width, int height);
    void applyFilter();

    GLuint m_uName = 0;           // GL texture name, 0 when none
    unsigned m_uGeneration = 0;   // the GL context generation the name belongs to
    int m_iPixelsWide = 0;
    int m_iPixelsHigh = 0;
    float m_fContentScale = 1.0f;           // pixels per point
    bool m_bPremultiplied = true;           // colour already multiplied by alpha
    bool m_bAntiAliased = true;             // linear (true) or nearest (false) sampling
    bool m_bOpaque = false;                 // every pixel's alpha is 255; false until known
    std::string m_strSourceFile;            // full path the pixels are read again from; empty when not from a file
    std::vector<uint8_t> m_vecKeptPixels;   // RGBA rows from the top when not from a file; empty for an empty texture
    size_t m_uStorageBytes = 0;             // GL storage this texture adds to the live-texture figure
    struct Change {
        uint64_t version = 0;
        PixelRect area;
    };
    static constexpr size_t kRememberedChanges = 8;
    uint64_t m_uPixelsVersion = 0;
    Change m_aChanges[kRememberedChanges];   // the latest changes, oldest overwritten first
    size_t m_uChanges = 0;                   // changes counted so far
    uint64_t m_uForgottenVersion = 0;        // the newest change no longer remembered
};

}   // namespace engine

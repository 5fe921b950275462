// Texture2D: an RGBA8 GL texture and its size in pixels and points.
//
// Made from an Image (usually premultiplied) or empty for a render target.
// The content size in points is the pixel size divided by the content scale
// (the scale of the folder the image was found in). Sampling is
// antialiased (linear) or aliased (nearest); edges clamp.
#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    static Texture2D* createWithImage(Image* image, float contentScale = 1.0f);
    // An uninitialised (transparent black) texture, e.g. for a render texture.
    static Texture2D* createEmpty(int pixelWidth, int pixelHeight, float contentScale = 1.0f);
    ~Texture2D() override;

    bool initWithImage(Image* image, float contentScale = 1.0f);
    bool initEmpty(int pixelWidth, int pixelHeight, float contentScale = 1.0f);

    GLuint getName() const { return m_uName; }
    int getPixelsWide() const { return m_iPixelsWide; }
    int getPixelsHigh() const { return m_iPixelsHigh; }
    // Size in points.
    Size getContentSize() const { return Size(m_iPixelsWide / m_fContentScale, m_iPixelsHigh / m_fContentScale); }
    float getContentScale() const { return m_fContentScale; }

    bool hasPremultipliedAlpha() const { return m_bPremultiplied; }
    void setPremultipliedAlpha(bool premultiplied) { m_bPremultiplied = premultiplied; }

    void setAntiAliasTexParameters();   // linear filtering
    void setAliasTexParameters();       // nearest filtering
    bool isAntiAliased() const { return m_bAntiAliased; }

    // Replaces the pixels with an image of the same size (the fill mask is rewritten this way).
    bool updateWithImage(Image* image);
    // Creates the GL texture again from `image` after the GL context was lost.
    bool reloadWithImage(Image* image);

private:
    bool upload(const void* rgba, int pixelWidth, int pixelHeight);
    void applyFilter();

    GLuint m_uName = 0;               // GL texture name, 0 when none
    unsigned m_uGeneration = 0;       // the GL context generation the name belongs to
    int m_iPixelsWide = 0;
    int m_iPixelsHigh = 0;
    float m_fContentScale = 1.0f;     // pixels per point
    bool m_bPremultiplied = true;     // colour already multiplied by alpha
    bool m_bAntiAliased = true;       // linear (true) or nearest (false) sampling
    size_t m_uStorageBytes = 0;       // GL storage this texture adds to the live-texture figure
};

}  // namespace engine

// RenderTexture: an off-screen RGBA8888 target and the sprite that shows it.
//
// Between `begin` and `end`, everything visited draws into the texture:
// begin saves the bound framebuffer and viewport, binds the texture's own
// framebuffer, sets a projection over (0, 0)-(width, height) in points and
// resets the model-view matrix, so the visited node's own position applies
// from the texture's bottom-left corner. `end` restores all of it.
// Different render textures may be nested.
//
// Pixel density: the size is in points; the texture has `pixelsPerPoint`
// pixels to a point (1 unless asked). `createAtScreenDensity` uses the
// screen's density (Director::getViewScale), so a 768-point canvas on a
// 1080-pixel screen has 1080 pixels and shows crisp rather than stretched.
// The node keeps its content size in points. Saving writes the size in
// points unless an output size is given; `createImage` reads every pixel.
//
// The node's content size is the size in points and its anchor the centre;
// its sprite (flipped vertically, premultiplied blend) covers (0, 0)-(w, h)
// in the node's space, so the node shows its texture upright. Read-backs are
// upright: (0, 0) is the top-left pixel, as in an Image. The pixels are
// premultiplied (docs/conventions.md); clear colours are given straight.
//
// Lost contexts: a render texture is a GLObject. `keepContentsForContextLoss`
// (the app going to the background, the old context still current) reads its
// pixels into memory; after a new context it makes its framebuffer again and
// puts those pixels back. The copy goes as soon as the texture is drawn into
// again in the old context (it would be out of date). Lost without that
// warning, it comes back transparent and says so. It never binds a
// framebuffer of a lost context. A render texture that goes while its sprite
// or texture lives on elsewhere hands its pixels to the texture to keep.
//
//   RenderTexture* canvas = RenderTexture::createAtScreenDensity(768, 1024);
//   canvas->beginWithClear(1, 1, 1, 1);
//   stroke->visit();
//   canvas->end();
//   canvas->saveToFile(path, true, 768, 1024);
#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "engine/nodes/Node.h"
#include "engine/render/GLObjectRegistry.h"
#include "engine/render/GLState.h"
#include "engine/render/PixelReadback.h"

namespace engine {

class Image;
class Sprite;
class Texture2D;

enum class PixelFormat { RGBA8888 };

class RenderTexture : public Node, public GLObject {
public:
    // `width` x `height` points, `pixelsPerPoint` pixels to a point. `withDepthStencil`
    // adds a packed 24-bit depth / 8-bit stencil buffer.
    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                 bool withDepthStencil = false, float pixelsPerPoint = 1.0f);
    // At the screen's pixel density (Director::getViewScale).
    static RenderTexture* createAtScreenDensity(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                                bool withDepthStencil = false);
    ~RenderTexture() override;

    bool initWithWidthAndHeight(int width, int height, PixelFormat format, bool withDepthStencil,
                                float pixelsPerPoint = 1.0f);

    void begin();
    // Clear colours are straight (not premultiplied); the texture stores them premultiplied.
    void beginWithClear(float r, float g, float b, float a);
    // Also clears depth to `depth` and stencil to `stencil` (when the buffer has them).
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    void end();
    // Clears the whole texture to a colour outside a begin/end pair.
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return m_bDrawing; }

    Sprite* getSprite() const { return m_pSprite; }
    Texture2D* getTexture() const;
    int getPixelsWide() const { return m_iPixelsWide; }
    int getPixelsHigh() const { return m_iPixelsHigh; }
    float getPixelsPerPoint() const { return m_fPixelsPerPoint; }

    // Every pixel of the texture, upright, premultiplied. Autoreleased; null when the
    // framebuffer is not usable.
    Image* createImage();
    // The rectangle of `width` x `height` pixels whose top-left pixel is (x, y); null
    // with a diagnostic when it does not lie inside the texture.
    Image* createImage(int x, int y, int width, int height);
    // The whole picture resampled to `outputWidth` x `outputHeight` pixels.
    Image* createImageAtSize(int outputWidth, int outputHeight);
    // Writes a PNG of the size in points.
    bool saveToFile(const std::string& path, bool withAlpha = true);
    // Writes a PNG of `outputWidth` x `outputHeight` pixels, whatever the pixel density.
    bool saveToFile(const std::string& path, bool withAlpha, int outputWidth, int outputHeight);

    // Reads the pixels into memory while the old context is still current.
    void keepContentsForContextLoss() override;
    // Makes the framebuffer again in the new context, with the pixels kept.
    void recreateGLObjects() override;

    // Draws the sprite, which keeps its own colour, opacity and blend function.
    void draw() override;
    // What it draws is its sprite's drawing, in its own space.
    void addOwnDrawingToSignature(uint64_t& signature) const override;
    Rect ownDrawnRect() const override;
    Texture2D* shownTexture() const override { return getTexture(); }
    bool rectShowingTexels(const PixelRect& texels, Rect& rect) const override;
    // The sprite shares the render texture's life on stage, so actions run on it.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

private:
    bool isCurrent() const;
    // When its texture lives on in other hands, gives it a copy of the pixels to come back from.
    void handOverPixelsToTexture();
    // Diagnoses and answers false when the framebuffer belongs to a lost context.
    bool checkCurrent(const char* what) const;
    // Makes the framebuffer (and depth-stencil buffer) around the texture in the current
    // context; `startTransparent` clears it, where the texture holds nothing to keep.
    bool makeFramebuffer(bool startTransparent);
    void clearBuffers(float r, float g, float b, float a, GLbitfield extraBits, float depth, int stencil);
    Image* readBack(const PixelRect& area, RowOrder order);

    int m_iPixelsWide = 0, m_iPixelsHigh = 0;   // texture pixels
    float m_fPixelsPerPoint = 1.0f;             // pixel density, 1 unless asked
    bool m_bWantsDepthStencil = false;          // asked for a depth-stencil buffer
    GLuint m_uFramebuffer = 0;
    GLuint m_uDepthStencil = 0;       // 0 without a depth-stencil buffer
    unsigned m_uGeneration = 0;       // the GL context generation the buffers belong to
    Sprite* m_pSprite = nullptr;      // retained; shows the texture
    Image* m_pKeptPixels = nullptr;   // retained; the pixels as GL stores them, kept for a new context; null otherwise
    bool m_bDrawing = false;          // between begin and end
    bool m_bClearedInPass = false;    // the pass cleared the whole texture
    GLint m_iSavedFramebuffer = 0;    // restored by end
    PixelRect m_savedViewport;        // restored by end
};

}   // namespace engine

// RenderTexture: an off-screen RGBA8888 target and the sprite that shows it.
//
// Between `begin` and `end`, everything visited draws into the texture:
// begin saves the bound framebuffer and viewport, binds the texture's own
// framebuffer, sets a projection over (0, 0)-(width, height) and resets the
// model-view matrix, so one point is one texture pixel and the visited
// node's own position applies from the texture's bottom-left corner. `end`
// restores all of it. Different render textures may be nested.
//
// The node's content size is the texture size and its anchor the centre;
// its sprite (flipped vertically, premultiplied blend) covers (0, 0)-(w, h)
// in the node's space, so the node shows its texture upright.
// `createImage` reads the pixels back upright.
//
//   RenderTexture* canvas = RenderTexture::create(700, 1000);
//   canvas->beginWithClear(1, 1, 1, 1);
//   stroke->visit();
//   canvas->end();
#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "engine/nodes/Node.h"
#include "engine/render/GLState.h"

namespace engine {

class Image;
class Sprite;
class Texture2D;

enum class PixelFormat { RGBA8888 };

class RenderTexture : public Node {
public:
    // `withDepthStencil` adds a packed 24-bit depth / 8-bit stencil buffer.
    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                 bool withDepthStencil = false);
    ~RenderTexture() override;

    bool initWithWidthAndHeight(int width, int height, PixelFormat format, bool withDepthStencil);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Also clears depth to `depth` and stencil to `stencil` (when the buffer has them).
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    void end();
    // Clears the whole texture to a colour outside a begin/end pair.
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return m_bDrawing; }

    Sprite* getSprite() const { return m_pSprite; }
    Texture2D* getTexture() const;
    int getPixelsWide() const { return m_iWidth; }
    int getPixelsHigh() const { return m_iHeight; }

    // The texture's pixels, rows from the top, premultiplied. Autoreleased.
    Image* createImage();
    bool saveToFile(const std::string& path, bool withAlpha = true);

    // Draws the sprite, which keeps its own colour, opacity and blend function.
    void draw() override;
    // The sprite shares the render texture's life on stage, so actions run on it.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

private:
    void clearBuffers(float r, float g, float b, float a, GLbitfield extraBits, float depth, int stencil);

    int m_iWidth = 0, m_iHeight = 0;   // pixels (one point each)
    GLuint m_uFramebuffer = 0;
    GLuint m_uDepthStencil = 0;        // 0 without a depth-stencil buffer
    unsigned m_uGeneration = 0;        // the GL context generation the buffers belong to
    Sprite* m_pSprite = nullptr;       // retained; shows the texture
    bool m_bDrawing = false;           // between begin and end
    GLint m_iSavedFramebuffer = 0;     // restored by end
    PixelRect m_savedViewport;             // restored by end
};

}  // namespace engine

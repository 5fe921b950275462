// GameDrawFill: what a fill tap of the draw scene does to the picture, apart
// from the scene's own nodes.
//
// A picture ("game_item"): `fillRegionAt` finds the tapped region on the
// half-size line drawing "game/img/sketch/%d_half.png" (RegionFill) and
// writes it into a copy of "game/img/canvas_half.png", the fill mask. The
// mask's texture is made once and afterwards changed by rectangle only:
// each fill uploads the area that the last fill and this one wrote
// (Texture2D::updateWithImage(image, x, y)), so the earlier region goes and
// the new one shows. `getFillMaskSprite` shows the mask at scale 2, over the
// whole drawing area once the scene places it. `composeFill` then assembles
// the operation: the mask, the source revealed through it with (destination
// alpha, zero), drawn five times into the canvas (so the antialiased edge of
// the doubled mask builds up to full cover). Given the pixels the region can
// reach (`getFilledArea`, widened for the filtering of the doubled mask), the
// passes are limited to them by the scissor: outside, the mask is transparent
// and the full passes would leave every pixel as it was, so the pixels are the
// same for a fraction of the renderer's work (and of the wait for it).
//
// An empty page ("game_item_empty"): `fillWholePage` turns the whole canvas
// into the tool colour with the page's colour image over it.
//
// Images: the line drawing is kept while the picture stays the same, and the
// blank mask image once loaded; each fill starts from the blank again, so
// earlier fills never show through. Both are read only; the mask is a copy,
// so its texture keeps the filled pixels across a lost GL context.
//
//   GameDrawFill fill;
//   if (fill.fillRegionAt(tap, pictureId, r, g, b)) {
//       fill.getFillMaskSprite()->setPosition(centreOfDrawingArea);
//       ... draw the source ...
//       GameDrawFill::composeFill(compose, fill.getFillMaskSprite(), reveal, source, canvas);
//   }
//
// Threading: engine thread; the drawing calls need the GL context.
#pragma once

#include <cstdint>

#include "colouring/RegionFill.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class Image;
struct PixelRect;
class RenderTexture;
class Sprite;
class Texture2D;
}   // namespace engine

class GameDrawFill {
public:
    static constexpr const char* kBlankMaskFile = "game/img/canvas_half.png";
    static constexpr const char* kHalfLineFileFormat = "game/img/sketch/%d_half.png";

    GameDrawFill() = default;
    ~GameDrawFill();
    GameDrawFill(const GameDrawFill&) = delete;
    GameDrawFill& operator=(const GameDrawFill&) = delete;

    // The region of the tap at `point` (drawing-area points, y up) on picture
    // `pictureId`, in the colour's low bytes, as the fill mask. False when there is
    // nothing to draw: a tap on a line or outside the drawing, or images that cannot
    // be loaded or differ in size (a diagnostic names them); the mask is unchanged then.
    bool fillRegionAt(const engine::Point& point, int pictureId, int64_t r, int64_t g, int64_t b);

    // The last fill's region in the mask sprite's parent's points (the sprite placed), or
    // an empty rectangle before the first fill.
    engine::Rect getFilledArea() const;
    // The mask at scale 2, anchor at its centre; null before the first fill.
    engine::Sprite* getFillMaskSprite() const { return m_pFillMaskSprite; }
    // The pixel of the half-size drawing under a tap: x halved, y counted from the top.
    static void startPixel(const engine::Point& point, int lineHeight, int& x, int& y);

    // Clears `compose`, draws the mask, then `reveal` showing `source`'s texture with
    // (destination alpha, zero), and draws `compose` into `canvas` five times; every pass
    // limited to `area` (pixels of both targets) when given.
    static void composeFill(engine::RenderTexture* compose, engine::Sprite* mask, engine::Sprite* reveal,
                            engine::RenderTexture* source, engine::RenderTexture* canvas,
                            const engine::PixelRect* area = nullptr);
    // Clears `canvas` to the opaque tool colour and draws `colorImage` (placed by the scene) over it.
    static void fillWholePage(engine::RenderTexture* canvas, engine::Color3B toolColor, engine::Sprite* colorImage);

private:
    bool loadImages(int pictureId);
    // Puts the blank image back where the last fill wrote.
    void clearLastRegion();
    // Uploads what changed in the mask since the texture last saw it.
    void showMask(const ImageRect& changed);

    RegionFill m_regionFill;                      // the fill over the pair below
    int m_iLinePictureId = -1;                    // the picture m_pLineImage belongs to; -1: none yet
    engine::Image* m_pLineImage = nullptr;        // retained; the half-size line drawing; null until loaded
    engine::Image* m_pBlankMaskImage = nullptr;   // retained; "game/img/canvas_half.png" as loaded; null until loaded
    engine::Image* m_pFillImage = nullptr;        // retained; the mask, a copy of the blank; null until loaded
    engine::Texture2D* m_pFillMaskTexture = nullptr;   // retained; the mask's texture; null before the first fill
    engine::Sprite* m_pFillMaskSprite = nullptr;   // retained; shows the texture at scale 2; null before the first fill
    ImageRect m_rectFilled;                        // what the mask holds beyond the blank; empty at first
};

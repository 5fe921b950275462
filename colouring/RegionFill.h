// RegionFill: the region a fill tap colours, found on the half-size line
// drawing and written into the fill image.
//
// A pixel of the line drawing is fillable when its red, green and blue bytes
// (as loaded, premultiplied) are 0 and its alpha is at most 224: transparent
// paper and the faint fringe of black lines. The region of a start pixel is
// every fillable pixel reachable from it through fillable pixels up, down,
// left and right (4-connected: a diagonal gap between two line pixels does
// not leak, a one-pixel gap does). Each pixel of the region is written once,
// as (r, g, b, 255) of the tool colour, into the fill image at the same
// place; nothing else of the fill image changes.
//
// The fill works a row span at a time: a work list of seed pixels, each
// grown left and right to the walls, the rows above and below seeded from
// the span. It first reads the line drawing once into one byte per pixel
// (at y x width + x, so every image size has its own key for every pixel):
// 1 while the pixel is fillable and not yet visited. The marks are made once
// for a pair of images; each span a fill closes is noted, and the next fill
// opens just those again, so a fill's cost follows its region, not the
// image. The work list, the marks and the spans keep their storage between
// fills.
//
//   RegionFill fill;
//   fill.setImages(lineImage, fillImage);          // both retained, same size
//   fill.setFillColor(r, g, b);
//   if (fill.isFillableAt(sx, sy)) fill.floodFillNonRecursive(sx, sy);
//   ImageRect changed = fill.getFilledBounds();
//
// Threading: engine thread (it touches no GL state).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Image.h"

// A rectangle of pixels, rows from the top; empty when width or height is 0.
struct ImageRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // The smallest rectangle holding both.
    ImageRect united(const ImageRect& other) const;
};

// One pixel of the fill's work list.
struct FillSeed {
    int x;
    int y;
};

// The pixels from ... to (inclusive) of row y, whose marks a fill closed.
struct ClosedSpan {
    int from;
    int to;
    int y;
};

class RegionFill {
public:
    RegionFill() = default;
    ~RegionFill();
    RegionFill(const RegionFill&) = delete;
    RegionFill& operator=(const RegionFill&) = delete;

    // Takes the pair a fill works on (both retained, the previous pair released).
    // The line drawing's pixels must not change while it is held: its marks are
    // kept while the same drawing is given again.
    // False with a diagnostic, and no pair kept, when either is null or their
    // sizes differ.
    bool setImages(engine::Image* lineImage, engine::Image* fillImage);
    engine::Image* getLineImage() const { return m_pLineImage; }
    engine::Image* getFillImage() const { return m_pFillImage; }

    // The colour written: the low 8 bits of each component, alpha 255.
    void setFillColor(int64_t r, int64_t g, int64_t b);

    // The pixel (x, y) lies inside the line drawing and is fillable.
    bool isFillableAt(int x, int y) const;

    // Fills the region of (x, y), which must be fillable, into the fill image.
    void floodFillNonRecursive(int x, int y);
    // True when (x, y) lies inside, is fillable and not yet visited in this fill;
    // it is then marked visited until the next fill starts.
    bool checkPixel(int x, int y);
    // Writes the fill colour into the pixels xFrom ... xTo of row y of the fill image.
    void fillColor(int xFrom, int xTo, int y);

    // The smallest rectangle holding every pixel the last fill wrote.
    const ImageRect& getFilledBounds() const { return m_rectFilled; }

    // A pixel as loaded is fillable: no colour, alpha at most 224.
    static bool isFillablePixel(const uint8_t* rgba) { return (rgba[0] | rgba[1] | rgba[2]) == 0 && rgba[3] <= 224; }

private:
    // Marks every fillable pixel of the line drawing open.
    void openFillablePixels();
    // Opens the marks closed since the marks were made or last opened.
    void reopenClosedSpans();
    uint32_t fillColorWord() const;

    engine::Image* m_pLineImage = nullptr;   // retained; null until setImages
    engine::Image* m_pFillImage = nullptr;   // retained; null until setImages
    int m_iWidth = 0;                        // pixels of both images
    int m_iHeight = 0;
    uint8_t m_aFillColor[4] = {0, 0, 0, 255};   // RGBA written into the fill image
    std::vector<FillSeed> m_vecFillSeeds;       // work list; empty between fills
    std::vector<uint8_t> m_vecOpen;             // one byte per pixel at y * width + x; 1 while fillable, unvisited
    std::vector<ClosedSpan> m_vecClosedSpans;   // closed since the marks were made or last opened
    bool m_bMarksOfThisPair = false;            // m_vecOpen was made from the line drawing held now; false at first
    ImageRect m_rectFilled;                     // what the last fill wrote; empty at first
};

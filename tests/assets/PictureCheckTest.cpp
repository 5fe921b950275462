// The content checker's look at a line drawing, on small drawings made here: a sun and a
// balloon whose outlines have a gap leak (and say where), the same outlines closed do not,
// nor does a narrow shape; specks, coloured pixels, lines into the border and one region
// taking the page are each named with the file and the pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "assets/checker/PictureCheck.h"
#include "engine/render/Image.h"

using engine::Image;

namespace {
constexpr int kWidth = 360, kHeight = 400;   // the half-size drawing

// A transparent page on which black walls are drawn.
class Drawing {
public:
    Drawing() : m_pixels(kWidth * kHeight * 4, 0) {}
    void wall(int x, int y) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        uint8_t* p = &m_pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
        p[0] = p[1] = p[2] = 0;
        p[3] = 255;
    }
    // An ellipse's outline, `thickness` pixels, leaving out the pixels whose angle (degrees,
    // 0 at the right, 90 at the bottom) lies within `gapDegrees / 2` of `gapAt`.
    void ellipse(int cx, int cy, int rx, int ry, int thickness, double gapAt = 0, double gapDegrees = 0) {
        for (int y = cy - ry - thickness; y <= cy + ry + thickness; ++y)
            for (int x = cx - rx - thickness; x <= cx + rx + thickness; ++x) {
                const double dx = (x - cx) / static_cast<double>(rx), dy = (y - cy) / static_cast<double>(ry);
                const double r = std::sqrt(dx * dx + dy * dy) * std::min(rx, ry);
                if (std::abs(r - std::min(rx, ry)) > thickness / 2.0) continue;
                double angle = std::atan2(y - cy, x - cx) * 180 / M_PI;
                if (angle < 0) angle += 360;
                if (gapDegrees > 0 && std::abs(angle - gapAt) <= gapDegrees / 2) continue;
                wall(x, y);
            }
    }
    void rect(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) wall(x, y);
    }
    Image* image() const { return Image::createWithRawData(m_pixels.data(), kWidth, kHeight, true); }
    std::vector<uint8_t>& pixels() { return m_pixels; }

private:
    std::vector<uint8_t> m_pixels;
};

std::vector<Finding> check(const Drawing& drawing, const PictureLimits& limits = {}, RegionMap* map = nullptr) {
    return checkLineDrawing("drawing.png", *drawing.image(), limits, map);
}

std::vector<const Finding*> withText(const std::vector<Finding>& findings, const std::string& piece) {
    std::vector<const Finding*> found;
    for (const Finding& finding : findings)
        if (finding.message.find(piece) != std::string::npos) found.push_back(&finding);
    return found;
}

std::string all(const std::vector<Finding>& findings) {
    std::string text;
    for (const Finding& finding : findings) text += finding.text() + "\n";
    return text;
}
}   // namespace

TEST(PictureCheck, AGapInAnOutlineIsALeakNamedAtTheGapAndClosedOutlinesAreNone) {
    struct Case {
        const char* name;
        int rx, ry;          // the outline
        double gapAt;        // degrees, 90 at the bottom
        double gapDegrees;   // 0: closed
        int gapX, gapY;      // where the gap is
    } cases[] = {
        {"a sun with a 2-pixel gap at its right", 50, 50, 0, 3, 230, 150},
        {"a balloon with a 1-pixel gap at its bottom", 45, 60, 90, 3, 180, 210},
        {"the sun closed", 50, 50, 0, 0, 0, 0},
        {"the balloon closed", 45, 60, 90, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing drawing;
        drawing.ellipse(180, 150, c.rx, c.ry, 4, c.gapAt, c.gapDegrees);
        if (c.ry == 60) drawing.rect(179, 215, 181, 300);   // the balloon's string, hanging below it
        RegionMap map;
        const std::vector<Finding> findings = check(drawing, {}, &map);
        const std::vector<const Finding*> leaks = withText(findings, "meet through a gap");
        if (c.gapDegrees == 0) {
            EXPECT_TRUE(leaks.empty()) << all(findings);
            continue;
        }
        ASSERT_EQ(leaks.size(), 1u) << all(findings);
        EXPECT_EQ(leaks[0]->level, Finding::Level::Error);
        EXPECT_LE(std::abs(leaks[0]->x - c.gapX) + std::abs(leaks[0]->y - c.gapY), 6)
            << "at (" << leaks[0]->x << ", " << leaks[0]->y << ")";
        EXPECT_NE(leaks[0]->text().find("drawing.png (" + std::to_string(leaks[0]->x)), std::string::npos);
        ASSERT_EQ(map.necks.size(), 1u) << "the map rings the neck";
        // A gap wider than the threshold is no leak the checker claims: the shapes are meant to be open there.
        PictureLimits narrow;
        narrow.leakGap = 0;
        EXPECT_TRUE(withText(check(drawing, narrow), "meet through a gap").empty());
    }
}

TEST(PictureCheck, ANarrowShapeIsNoLeak) {
    // Two rooms joined by a corridor 3 pixels wide through a wall 60 thick: one shape, drawn so.
    Drawing drawing;
    drawing.rect(40, 40, 320, 43);
    drawing.rect(40, 200, 320, 203);
    drawing.rect(40, 40, 43, 203);
    drawing.rect(317, 40, 320, 203);
    drawing.rect(150, 44, 210, 118);
    drawing.rect(150, 122, 210, 199);
    const std::vector<Finding> findings = check(drawing);
    EXPECT_TRUE(withText(findings, "meet through a gap").empty()) << all(findings);
}

TEST(PictureCheck, SpecksColourBordersAndOneRegionArePointedOut) {
    struct Case {
        const char* name;
        std::function<void(Drawing&)> draw;
        PictureLimits limits;
        const char* finding;   // null: none of the four below
        Finding::Level level;
    };
    PictureLimits mayTouch;
    mayTouch.linesMayTouchBorder = true;
    const Case cases[] = {
        {"a small closed box",
         [](Drawing& d) {
             d.rect(100, 100, 112, 101), d.rect(100, 111, 112, 112), d.rect(100, 100, 101, 112);
             d.rect(111, 100, 112, 112);
         },
         {},
         "smaller than a child's finger", Finding::Level::Warning},
        {"a coloured pixel", [](Drawing& d) { d.pixels()[(50 * kWidth + 60) * 4] = 200, d.pixels()[(50 * kWidth + 60) * 4 + 3] = 255; },
         {}, "black only", Finding::Level::Error},
        {"a line into the border", [](Drawing& d) { d.rect(0, 200, 359, 203); }, {}, "runs into the page's border",
         Finding::Level::Warning},
        {"a line into the border, meant", [](Drawing& d) { d.rect(0, 200, 359, 203); }, mayTouch, nullptr,
         Finding::Level::Warning},
        {"a blank page", [](Drawing&) {}, {}, "one region takes 100 %", Finding::Level::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing drawing;
        drawing.ellipse(180, 300, 60, 60, 4);   // enough shapes that the page is not one region
        drawing.ellipse(180, 100, 60, 60, 4);
        if (std::string(c.name) == "a blank page") drawing = Drawing();
        c.draw(drawing);
        const std::vector<Finding> findings = check(drawing, c.limits);
        if (!c.finding) {
            EXPECT_TRUE(withText(findings, "border").empty()) << all(findings);
            continue;
        }
        const std::vector<const Finding*> found = withText(findings, c.finding);
        ASSERT_FALSE(found.empty()) << all(findings);
        EXPECT_EQ(found[0]->level, c.level);
        EXPECT_GE(found[0]->x, 0) << "the pixel is named";
    }
}

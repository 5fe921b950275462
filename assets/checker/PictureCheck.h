// PictureCheck: what a content maker needs to know about one picture's line
// drawing before a child taps it: its regions as the region fill will find them
// (the fill's own fillable test, 4-connected), the regions that leak into one
// another through a narrow gap in a line, regions too small for a finger, one
// region taking most of the page, and lines that run into the page's border.
//
// A leak is found by closing the gaps: the line drawing's walls grown by
// `leakGap / 2` pixels close every gap up to `leakGap` pixels wide; a region
// that falls apart into two or more sizeable areas then was two shapes that
// meet through a neck, and the finding names the neck's pixel.
//
// Every finding names the file and, where it has one, the pixel (x right, y
// down, in the half-size drawing's pixels), and says how to mend it.
//
//   PictureLimits limits;
//   RegionMap map;
//   std::vector<Finding> findings = checkLineDrawing("game/img/sketch/3_half.png", *lines, limits, &map);
#pragma once

#include <string>
#include <vector>

namespace engine {
class Image;
}

// The thresholds, in pixels of the half-size drawing (one is two canvas points). Each has a
// reason (docs/content-pack.md) and can be set per picture in the drawing configuration.
struct PictureLimits {
    int leakGap = 4;            // gaps up to this wide count as leaks: a line drawn 8 points wide never has one
    int fingerArea = 150;       // a region smaller than this is hard to hit: about 8 mm across on a phone
    int speckArea = 20;         // smaller still is a speck where lines meet, which nobody aims at: not reported
    int largestPercent = 85;    // one region over this share of the page means a line has a gap somewhere
    bool linesMayTouchBorder = false;   // lines that run off the page on purpose (a road, the ground)
};

struct Finding {
    enum class Level { Error, Warning };
    Level level = Level::Error;
    std::string file;
    int x = -1;   // the pixel the finding is about, -1 when it is about the whole file
    int y = -1;
    std::string message;   // what is wrong and how to mend it

    // "error: FILE (X, Y): MESSAGE"
    std::string text() const;
};

// The fillable regions of a drawing: one label a pixel (0 for a wall, 1.. for the regions), and
// the pixels of the leaks' necks.
struct RegionMap {
    int width = 0;
    int height = 0;
    std::vector<int> labels;
    int regionCount = 0;
    std::vector<std::pair<int, int>> necks;
};

std::vector<Finding> checkLineDrawing(const std::string& file, const engine::Image& lines, const PictureLimits& limits,
                                      RegionMap* map);

// The map as a picture: every region in its own colour, walls black, each neck ringed in red.
// Rows from the top, RGBA, not premultiplied.
std::vector<unsigned char> drawRegionMap(const RegionMap& map);

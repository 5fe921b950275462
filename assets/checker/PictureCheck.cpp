#include "assets/checker/PictureCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "colouring/RegionFill.h"
#include "framework/strutil.h"
#include "engine/render/Image.h"

namespace {

using Mask = std::vector<uint8_t>;   // one byte a pixel at y * width + x
constexpr int kLineHalfThickness = 3;   // pixels: the pack's lines are 8 points, 4 half-size pixels, drawn a little wider

struct Components {
    std::vector<int> labels;   // 0: not in the mask; 1..: the component
    std::vector<int> areas;    // by label; areas[0] unused
    std::vector<int> firstPixel;
};

// The 4-connected components of the mask, as the region fill connects pixels.
Components label4(const Mask& mask, int width, int height) {
    Components out;
    out.labels.assign(mask.size(), 0);
    out.areas.push_back(0);
    out.firstPixel.push_back(-1);
    std::vector<int> work;
    for (int start = 0; start < width * height; ++start) {
        if (!mask[start] || out.labels[start]) continue;
        const int label = static_cast<int>(out.areas.size());
        out.areas.push_back(0);
        out.firstPixel.push_back(start);
        out.labels[start] = label;
        work.assign(1, start);
        while (!work.empty()) {
            const int at = work.back();
            work.pop_back();
            ++out.areas[label];
            const int x = at % width, y = at / width;
            const int next[4] = {x > 0 ? at - 1 : -1, x + 1 < width ? at + 1 : -1, y > 0 ? at - width : -1,
                                 y + 1 < height ? at + width : -1};
            for (int n : next)
                if (n >= 0 && mask[n] && !out.labels[n]) {
                    out.labels[n] = label;
                    work.push_back(n);
                }
        }
    }
    return out;
}

// The walls grown by `radius` pixels in every direction (a square), in two passes.
Mask grown(const Mask& walls, int width, int height, int radius) {
    Mask across(walls.size(), 0), out(walls.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool near = false;
            for (int dx = -radius; dx <= radius && !near; ++dx) {
                const int nx = x + dx;
                near = nx >= 0 && nx < width && walls[y * width + nx];
            }
            across[y * width + x] = near;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool near = false;
            for (int dy = -radius; dy <= radius && !near; ++dy) {
                const int ny = y + dy;
                near = ny >= 0 && ny < height && across[ny * width + x];
            }
            out[y * width + x] = near;
        }
    return out;
}

std::pair<int, int> pixelOf(int index, int width) { return {index % width, index / width}; }

Finding make(Finding::Level level, const std::string& file, int index, int width, const std::string& message) {
    Finding finding{level, file, -1, -1, message};
    if (index >= 0) std::tie(finding.x, finding.y) = pixelOf(index, width);
    return finding;
}

// The pixel of `region` that the closing took away where two of its `parts` come nearest,
// both within `reach` of it (measured round): where the line's gap is; -1 when there is none.
// A gap in a line is as short as the line is thick, so both parts come that near it; across
// a whole line the two sides lie farther apart, and a narrow shape that the closing cut is a
// long passage whose ends lie each at one part only.
int neckOf(const Components& regions, int region, const Components& closed, const std::set<int>& parts, int width,
           int height, int reach) {
    int best = -1;
    double bestScore = 0;
    std::map<int, int> nearest;   // part -> the squared distance of its nearest pixel
    for (int at = 0; at < width * height; ++at) {
        if (regions.labels[at] != region || closed.labels[at]) continue;
        const int x = at % width, y = at / width;
        nearest.clear();
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int nx = x + dx, ny = y + dy, d2 = dx * dx + dy * dy;
                if (d2 > reach * reach || nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                const int part = closed.labels[ny * width + nx];
                if (!parts.count(part)) continue;
                auto found = nearest.find(part);
                if (found == nearest.end() || d2 < found->second) nearest[part] = d2;
            }
        if (nearest.size() < 2) continue;
        std::vector<double> distances;
        for (const auto& [part, d2] : nearest) distances.push_back(std::sqrt(static_cast<double>(d2)));
        std::partial_sort(distances.begin(), distances.begin() + 2, distances.end());
        const double score = distances[0] + distances[1];
        if (best < 0 || score < bestScore) best = at, bestScore = score;
    }
    return best;
}

void findLeaks(const std::string& file, const Components& regions, const Mask& walls, int width, int height,
               const PictureLimits& limits, RegionMap* map, std::vector<Finding>& findings) {
    if (limits.leakGap <= 0) return;
    const int radius = (limits.leakGap + 1) / 2;
    const Mask closedWalls = grown(walls, width, height, radius);
    Mask open(walls.size());
    for (size_t i = 0; i < walls.size(); ++i) open[i] = !closedWalls[i];
    const Components closed = label4(open, width, height);
    // Each closed part lies inside one region (closing only takes pixels away): sort them by region.
    std::vector<std::set<int>> partsOf(regions.areas.size());
    for (size_t part = 1; part < closed.areas.size(); ++part)
        if (closed.areas[part] * 2 >= limits.fingerArea)
            partsOf[regions.labels[closed.firstPixel[part]]].insert(static_cast<int>(part));
    for (size_t region = 1; region < regions.areas.size(); ++region) {
        if (partsOf[region].size() < 2) continue;
        // Through a gap the passage the closing took is the line's thickness and the closing on both
        // sides: both parts lie within half of it of the gap's middle.
        const int reach = radius + kLineHalfThickness + 1;
        const int neck = neckOf(regions, static_cast<int>(region), closed, partsOf[region], width, height, reach);
        if (neck < 0) continue;   // a narrow shape, not a gap
        if (map) map->necks.push_back(pixelOf(neck, width));
        findings.push_back(make(Finding::Level::Error, file, neck, width,
                                strutil::format("%zu shapes meet through a gap of at most %d px here, so one tap fills "
                                               "them all: close the line (or set \"leak_gap\" lower for this picture "
                                               "where the opening is meant)",
                                               partsOf[region].size(), limits.leakGap)));
    }
}

}   // namespace

std::string Finding::text() const {
    std::string where = file;
    if (x >= 0) where += strutil::format(" (%d, %d)", x, y);
    return std::string(level == Level::Error ? "error: " : "warning: ") + where + ": " + message;
}

std::vector<Finding> checkLineDrawing(const std::string& file, const engine::Image& lines, const PictureLimits& limits,
                                      RegionMap* map) {
    const int width = lines.getWidth(), height = lines.getHeight();
    std::vector<Finding> findings;
    Mask fillable(static_cast<size_t>(width) * height), walls(fillable.size());
    int coloured = -1, border = -1;
    for (int at = 0; at < width * height; ++at) {
        const uint8_t* pixel = lines.getData() + static_cast<size_t>(at) * 4;
        fillable[at] = RegionFill::isFillablePixel(pixel);
        walls[at] = !fillable[at];
        if (coloured < 0 && (pixel[0] | pixel[1] | pixel[2]) && pixel[3]) coloured = at;
        const int x = at % width, y = at / width;
        if (border < 0 && pixel[3] > 224 && (x == 0 || y == 0 || x == width - 1 || y == height - 1)) border = at;
    }
    if (coloured >= 0)
        findings.push_back(make(Finding::Level::Error, file, coloured, width,
                                "a line drawing is black only: a coloured pixel is a wall the fill cannot cross "
                                "(draw it black, or leave it to the colour image)"));
    if (border >= 0 && !limits.linesMayTouchBorder)
        findings.push_back(make(Finding::Level::Warning, file, border, width,
                                "a line runs into the page's border, where the child sees it cut off: end it inside "
                                "the page (or set \"lines_may_touch_border\" for this picture where it is meant)"));

    const Components regions = label4(fillable, width, height);
    const long page = static_cast<long>(width) * height;
    for (size_t region = 1; region < regions.areas.size(); ++region) {
        const int area = regions.areas[region];
        if (area * 100L > limits.largestPercent * page)
            findings.push_back(make(Finding::Level::Error, file, regions.firstPixel[region], width,
                                    strutil::format("one region takes %ld %% of the page (more than %d %%): a line has "
                                                   "a gap somewhere, or the picture has too few shapes to colour",
                                                   area * 100L / page, limits.largestPercent)));
        else if (area >= limits.speckArea && area < limits.fingerArea)
            findings.push_back(make(Finding::Level::Warning, file, regions.firstPixel[region], width,
                                    strutil::format("a region of %d px is smaller than a child's finger (%d px, about "
                                                   "8 mm across on a phone): widen it or join it to its neighbour",
                                                   area, limits.fingerArea)));
    }
    findLeaks(file, regions, walls, width, height, limits, map, findings);
    if (map) {
        map->width = width;
        map->height = height;
        map->labels = regions.labels;
        map->regionCount = static_cast<int>(regions.areas.size()) - 1;
    }
    return findings;
}

std::vector<unsigned char> drawRegionMap(const RegionMap& map) {
    std::vector<unsigned char> rgba(static_cast<size_t>(map.width) * map.height * 4, 0);
    for (size_t at = 0; at < map.labels.size(); ++at) {
        unsigned char* pixel = rgba.data() + at * 4;
        const int label = map.labels[at];
        if (label == 0) {
            pixel[3] = 255;   // a wall: black
            continue;
        }
        // Well apart hues for neighbouring labels, light enough for the black lines to show.
        const uint32_t hash = static_cast<uint32_t>(label) * 2654435761u;
        pixel[0] = static_cast<unsigned char>(110 + (hash >> 8) % 140);
        pixel[1] = static_cast<unsigned char>(110 + (hash >> 16) % 140);
        pixel[2] = static_cast<unsigned char>(110 + (hash >> 24) % 140);
        pixel[3] = 255;
    }
    for (const auto& [cx, cy] : map.necks)
        for (int y = cy - 12; y <= cy + 12; ++y)
            for (int x = cx - 12; x <= cx + 12; ++x) {
                const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (x < 0 || y < 0 || x >= map.width || y >= map.height || d2 < 81 || d2 > 144) continue;
                unsigned char* pixel = rgba.data() + (static_cast<size_t>(y) * map.width + x) * 4;
                pixel[0] = 230, pixel[1] = 20, pixel[2] = 20, pixel[3] = 255;
            }
    return rgba;
}

// The content checker: what a content maker must mend in a built content pack before a
// child meets it (docs/content-pack.md, "Checking the pack"). For each picture of the
// drawing configuration it checks the line drawings (sizes, colour type, the regions as the
// region fill finds them: leaks, specks, one region taking the page, lines into the
// border), the colour image over the regions, the panels; then the stickers and the
// translations. Every finding names the file (and the pixel) and says how to mend it.
//
//   content_checker PACK [--maps DIR]
//
// With --maps, DIR/regions/N.png shows picture N's regions, each in its own colour and the
// leaks ringed in red, and DIR/regions.png all of them together. Exit 0 when no error was
// found (warnings allowed), 1 when one was, 2 for a wrong command line.
#include <json/json.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/checker/PictureCheck.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "framework/strutil.h"

namespace fs = std::filesystem;
using engine::Image;

namespace {

constexpr const char* kSettingsFile = "config/menu_setting.txt";
constexpr int kHalfWidth = 360, kHalfHeight = 400;      // the region fill's drawing: 1x only
constexpr int kCanvasWidth = 720, kCanvasHeight = 800;  // the drawing area in points
constexpr int kPngRgba = 6;                              // the PNG colour type with an alpha channel
constexpr int kMapsPerRow = 5;
constexpr int kMapGap = 8;

struct Checker {
    fs::path pack;
    std::vector<Finding> findings;

    void add(Finding::Level level, const std::string& file, const std::string& message) {
        findings.push_back({level, file, -1, -1, message});
    }
    bool exists(const std::string& name) const { return !name.empty() && fs::is_regular_file(pack / name); }

    // The PNG's width, height and colour type from its header; false when it is no PNG.
    bool pngHeader(const std::string& name, int& width, int& height, int& colourType) const {
        std::ifstream in(pack / name, std::ios::binary);
        unsigned char header[26] = {};
        if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' || header[2] != 'N') return false;
        width = (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19];
        height = (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23];
        colourType = header[25];
        return true;
    }

    // The image is there, a PNG of that size (and with alpha when asked); a finding otherwise.
    bool expectImage(const std::string& name, int width, int height, bool alpha, const std::string& what) {
        int w = 0, h = 0, type = 0;
        if (!exists(name)) {
            add(Finding::Level::Error, name, "missing: " + what + " (build it from its source in assets/, see "
                                                                "docs/content-pack.md)");
            return false;
        }
        if (!pngHeader(name, w, h, type)) {
            add(Finding::Level::Error, name, "not a PNG file: " + what);
            return false;
        }
        if (width > 0 && (w != width || h != height)) {
            add(Finding::Level::Error, name,
                strutil::format("%d x %d pixels where %s is %d x %d: draw it at that size", w, h, what.c_str(), width,
                                height));
            return false;
        }
        if (alpha && type != kPngRgba) {
            add(Finding::Level::Error, name,
                strutil::format("PNG colour type %d without alpha: %s needs transparent paper (save it as RGBA)", type,
                                what.c_str()));
            return false;
        }
        return true;
    }

    void expectFile(const std::string& name, const std::string& what, const std::string& key) {
        if (name.empty()) add(Finding::Level::Error, kSettingsFile, "\"" + key + "\" is empty: " + what);
        else if (!exists(name)) add(Finding::Level::Error, name, "missing: " + what + " (named by \"" + key + "\" in " + kSettingsFile + ")");
    }
};

PictureLimits limitsOf(const Json::Value& entry) {
    PictureLimits limits;
    const Json::Value& check = entry["check"];
    if (!check.isObject()) return limits;
    limits.leakGap = check.get("leak_gap", limits.leakGap).asInt();
    limits.fingerArea = check.get("finger_area", limits.fingerArea).asInt();
    limits.speckArea = check.get("speck_area", limits.speckArea).asInt();
    limits.largestPercent = check.get("largest_percent", limits.largestPercent).asInt();
    limits.linesMayTouchBorder = check.get("lines_may_touch_border", false).asBool();
    return limits;
}

// Where the regions lie, the colour image must be opaque: the magic tools reveal it there.
void checkColourCover(Checker& checker, const std::string& colourFile, const RegionMap& map, const PictureLimits& limits) {
    Image* colour = Image::createWithImageFile(colourFile);
    if (!colour || colour->getWidth() != kCanvasWidth || colour->getHeight() != kCanvasHeight) return;
    std::vector<int> areas(static_cast<size_t>(map.regionCount) + 1, 0);
    for (int label : map.labels) ++areas[label];
    long regionPixels = 0, bare = 0;
    int firstBare = -1;
    for (int at = 0; at < map.width * map.height; ++at) {
        const int label = map.labels[at];
        if (label == 0 || areas[label] < limits.fingerArea) continue;
        ++regionPixels;
        const int x = at % map.width * 2, y = at / map.width * 2;
        if (colour->getData()[(static_cast<size_t>(y) * kCanvasWidth + x) * 4 + 3] == 255) continue;
        if (firstBare < 0) firstBare = at;
        ++bare;
    }
    if (regionPixels > 0 && bare * 100 > regionPixels)
        checker.findings.push_back({Finding::Level::Error, colourFile, firstBare % map.width * 2,
                                    firstBare / map.width * 2,
                                    strutil::format("transparent over %ld %% of the regions: the magic tools reveal "
                                                    "nothing there (paint every shape of the picture)",
                                                    bare * 100 / regionPixels)});
}

void checkPicture(Checker& checker, int id, const PictureLimits& limits, RegionMap& map) {
    const std::string half = strutil::format("game/img/sketch/%d_half.png", id);
    const std::string sketch = strutil::format("game/img/sketch/%d.png", id);
    const std::string colour = strutil::format("game/img/color/%d.png", id);
    checker.expectImage(sketch, kCanvasWidth, kCanvasHeight, true, "the line drawing at 1x");
    checker.expectImage("res-ipadhd/" + sketch, kCanvasWidth * 2, kCanvasHeight * 2, true, "the line drawing at 2x");
    const bool colourOk = checker.expectImage(colour, kCanvasWidth, kCanvasHeight, false, "the colour image");
    if (!checker.expectImage(half, kHalfWidth, kHalfHeight, true, "the region fill's half-size drawing")) return;
    Image* lines = Image::createWithImageFile(half);
    if (!lines) {
        checker.add(Finding::Level::Error, half, "cannot be read as an image (save it again as a PNG)");
        return;
    }
    for (Finding& finding : checkLineDrawing(half, *lines, limits, &map)) checker.findings.push_back(finding);
    if (colourOk) checkColourCover(checker, colour, map, limits);
}

// The keys of a string file: every name="..." of a <string> element.
std::set<std::string> stringKeys(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    static const std::regex key(R"(<string\s+name\s*=\s*"([^"]*)\")");
    std::set<std::string> keys;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), key); it != std::sregex_iterator(); ++it)
        keys.insert((*it)[1]);
    return keys;
}

void checkTranslations(Checker& checker) {
    // strings.xml holds the English texts every language falls back to.
    const std::set<std::string> english = stringKeys(checker.pack / "strings/strings.xml");
    if (english.empty()) {
        checker.add(Finding::Level::Error, "strings/strings.xml", "missing or without texts: the English strings");
        return;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(checker.pack / "strings")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("strings-", 0) != 0 || name == "strings-en.xml") continue;
        const std::set<std::string> keys = stringKeys(entry.path());
        std::vector<std::string> missing;
        for (const std::string& key : english)
            if (!keys.count(key)) missing.push_back(key);
        if (missing.empty()) continue;
        checker.add(Finding::Level::Warning, "strings/" + name,
                    strutil::format("%zu texts have no translation and show in English (%s%s): add them",
                                    missing.size(), missing.front().c_str(), missing.size() > 1 ? ", ..." : ""));
    }
}

void checkStickers(Checker& checker, const Json::Value& settings) {
    for (const Json::Value& menu : settings)
        for (const Json::Value& tool : menu["file_list"]) {
            checker.expectFile(tool["file"].asString(), "a sticker's picture", "file");
            if (tool.isMember("sticker_normal"))
                checker.expectFile(tool["sticker_normal"].asString(), "a sticker's strip picture", "sticker_normal");
        }
}

// The maps side by side, five a row, on grey.
void writeMaps(const fs::path& folder, const std::vector<std::pair<int, RegionMap>>& maps) {
    fs::create_directories(folder / "regions");
    std::string error;
    for (const auto& [id, map] : maps)
        if (!engine::writePngFile((folder / "regions" / (std::to_string(id) + ".png")).string(), map.width, map.height,
                                  drawRegionMap(map).data(), false, true, error))
            std::fprintf(stderr, "%s: %s\n", (folder / "regions").c_str(), error.c_str());
    if (maps.empty()) return;
    const int columns = std::min(kMapsPerRow, static_cast<int>(maps.size()));
    const int rows = (static_cast<int>(maps.size()) + kMapsPerRow - 1) / kMapsPerRow;
    const int width = columns * (kHalfWidth + kMapGap) + kMapGap, height = rows * (kHalfHeight + kMapGap) + kMapGap;
    std::vector<unsigned char> sheet(static_cast<size_t>(width) * height * 4, 200);
    for (size_t i = 0; i < maps.size(); ++i) {
        const RegionMap& map = maps[i].second;
        const std::vector<unsigned char> pixels = drawRegionMap(map);
        const int left = static_cast<int>(i % kMapsPerRow) * (kHalfWidth + kMapGap) + kMapGap;
        const int top = static_cast<int>(i / kMapsPerRow) * (kHalfHeight + kMapGap) + kMapGap;
        for (int y = 0; y < map.height && top + y < height; ++y)
            std::copy_n(pixels.data() + static_cast<size_t>(y) * map.width * 4, map.width * 4,
                        sheet.data() + (static_cast<size_t>(top + y) * width + left) * 4);
    }
    if (!engine::writePngFile((folder / "regions.png").string(), width, height, sheet.data(), false, true, error))
        std::fprintf(stderr, "%s: %s\n", (folder / "regions.png").c_str(), error.c_str());
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s PACK [--maps DIR]\n", program);
    return 2;
}

}   // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--maps")) return usage(argv[0]);
    Checker checker{fs::absolute(argv[1]), {}};
    if (!fs::is_directory(checker.pack)) {
        std::fprintf(stderr, "%s: no content pack folder there (build it: cmake --build --preset default)\n", argv[1]);
        return 2;
    }
    engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});   // the findings say it all
    engine::FileUtils::shared().setSearchPaths({checker.pack.string()});

    Json::Value config;
    std::ifstream settingsIn(checker.pack / kSettingsFile);
    std::string parseErrors;
    if (!Json::parseFromStream(Json::CharReaderBuilder(), settingsIn, &config, &parseErrors)) {
        std::printf("error: %s: %s\n", kSettingsFile, parseErrors.empty() ? "missing" : parseErrors.c_str());
        return 1;
    }
    std::vector<std::pair<int, RegionMap>> maps;
    for (const Json::Value& entry : config["menu_list"]) {
        const std::string type = strutil::toLower(entry["menu_type"].asString());
        const int id = entry["menu_id"].asInt();
        if (type == "game_item") {
            RegionMap map;
            checkPicture(checker, id, limitsOf(entry), map);
            if (map.width > 0) maps.emplace_back(id, std::move(map));
            checker.expectFile(entry["menu_file2"].asString(), "a picture's lit panel", "menu_file2");
            checker.expectFile(entry["menu_bgfile"].asString(), "a picture's panel background", "menu_bgfile");
        } else if (type == "game_item_empty") {
            checker.expectImage(strutil::format("game/img/color/%d.png", id), kCanvasWidth, kCanvasHeight, false,
                                "the empty page's colour image");
        }
        checker.expectFile(entry["menu_file1"].asString(), "the panel the menu shows", "menu_file1");
        engine::AutoreleasePool::shared().drain();
    }
    checkStickers(checker, config["settings"]);
    checkTranslations(checker);
    if (argc == 4) writeMaps(argv[3], maps);

    int errors = 0, warnings = 0;
    for (const Finding& finding : checker.findings) {
        std::printf("%s\n", finding.text().c_str());
        (finding.level == Finding::Level::Error ? errors : warnings)++;
    }
    std::printf("content: %d error(s), %d warning(s) in %zu pictures of %s%s\n", errors, warnings, maps.size(),
                argv[1], argc == 4 ? (std::string("; region maps in ") + argv[3]).c_str() : "");
    return errors > 0 ? 1 : 0;
}

#include "colouring/RegionFill.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"

namespace {
constexpr const char* kTag = "RegionFill";

const char* nameOf(const engine::Image* image) {
    return image->getFilePath().empty() ? "(image made in memory)" : image->getFilePath().c_str();
}
}  // namespace

PixelRect PixelRect::united(const PixelRect& other) const {
    if (isEmpty()) return other;
    if (other.isEmpty()) return *this;
    int left = std::min(x, other.x);
    int top = std::min(y, other.y);
    int right = std::max(x + width, other.x + other.width);
    int bottom = std::max(y + height, other.y + other.height);
    return {left, top, right - left, bottom - top};
}

RegionFill::~RegionFill() {
    engine::releaseAndClear(m_pLineImage);
    engine::releaseAndClear(m_pFillImage);
}

bool RegionFill::setImages(engine::Image* lineImage, engine::Image* fillImage) {
    bool usable = lineImage && fillImage && lineImage->getWidth() == fillImage->getWidth() &&
                  lineImage->getHeight() == fillImage->getHeight();
    engine::assignRetained(m_pLineImage, usable ? lineImage : nullptr);
    engine::assignRetained(m_pFillImage, usable ? fillImage : nullptr);
    m_iWidth = usable ? lineImage->getWidth() : 0;
    m_iHeight = usable ? lineImage->getHeight() : 0;
    m_rectFilled = {};
    if (!lineImage || !fillImage)
        ENGINE_LOGW(kTag, "%s is missing; nothing is filled", lineImage ? "the fill image" : "the line drawing");
    else if (!usable)
        ENGINE_LOGW(kTag, "%s is %d x %d but %s is %d x %d; nothing is filled", nameOf(fillImage),
                    fillImage->getWidth(), fillImage->getHeight(), nameOf(lineImage), lineImage->getWidth(),
                    lineImage->getHeight());
    return usable;
}

void RegionFill::setFillColor(int64_t r, int64_t g, int64_t b) {
    m_aFillColor[0] = static_cast<uint8_t>(r & 0xff);
    m_aFillColor[1] = static_cast<uint8_t>(g & 0xff);
    m_aFillColor[2] = static_cast<uint8_t>(b & 0xff);
    m_aFillColor[3] = 255;
}

bool RegionFill::isFillableAt(int x, int y) const {
    if (x < 0 || x >= m_iWidth || y < 0 || y >= m_iHeight) return false;
    return isFillablePixel(m_pLineImage->getData() + (static_cast<size_t>(y) * m_iWidth + x) * 4);
}

bool RegionFill::isOpen(int x, int y) const {
    size_t index = static_cast<size_t>(y) * m_iWidth + x;
    return !m_vecVisited[index] && isFillablePixel(m_pLineImage->getData() + index * 4);
}

bool RegionFill::checkPixel(int x, int y) {
    if (x < 0 || x >= m_iWidth || y < 0 || y >= m_iHeight || !isOpen(x, y)) return false;
    m_vecVisited[static_cast<size_t>(y) * m_iWidth + x] = 1;
    return true;
}

void RegionFill::fillColor(int xFrom, int xTo, int y) {
    uint32_t colour;
    std::memcpy(&colour, m_aFillColor, 4);
    uint8_t* row = m_pFillImage->getData() + static_cast<size_t>(y) * m_iWidth * 4;
    for (int x = xFrom; x <= xTo; ++x) std::memcpy(row + static_cast<size_t>(x) * 4, &colour, 4);
}

void RegionFill::seedRow(int xFrom, int xTo, int y) {
    bool inRun = false;
    for (int x = xFrom; x <= xTo; ++x) {
        bool open = isOpen(x, y);
        if (open && !inRun) m_vecFillSeeds.push_back({x, y});
        inRun = open;
    }
}

void RegionFill::floodFillNonRecursive(int x, int y) {
    m_rectFilled = {};
    if (!m_pLineImage) return;
    m_vecVisited.assign(static_cast<size_t>(m_iWidth) * m_iHeight, 0);
    int left = m_iWidth, top = m_iHeight, right = -1, bottom = -1;
    m_vecFillSeeds.push_back({x, y});
    while (!m_vecFillSeeds.empty()) {
        Seed seed = m_vecFillSeeds.back();
        m_vecFillSeeds.pop_back();
        if (!checkPixel(seed.x, seed.y)) continue;   // filled since it was seeded
        int from = seed.x;
        while (checkPixel(from - 1, seed.y)) --from;
        int to = seed.x;
        while (checkPixel(to + 1, seed.y)) ++to;
        fillColor(from, to, seed.y);
        left = std::min(left, from);
        right = std::max(right, to);
        top = std::min(top, seed.y);
        bottom = std::max(bottom, seed.y);
        if (seed.y > 0) seedRow(from, to, seed.y - 1);
        if (seed.y + 1 < m_iHeight) seedRow(from, to, seed.y + 1);
    }
    if (right >= left) m_rectFilled = {left, top, right - left + 1, bottom - top + 1};
}

#include "colouring/RegionFill.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/base/Log.h"

namespace {
constexpr const char* kTag = "RegionFill";

// ---- the byte marks, eight at a time ---------------------------------------------------
// Marks are 0 or 1, so a word of eight closed marks is 0 and of eight open ones kAllOpen.

constexpr uint64_t kAllOpen = 0x0101010101010101ull;

inline uint64_t eightMarks(const uint8_t* marks) {
    uint64_t word;
    std::memcpy(&word, marks, 8);
    return word;
}

// The first index in [x, end) whose mark is `wanted`, or end.
inline int nextMark(const uint8_t* row, int x, int end, bool wanted) {
    const uint64_t skip = wanted ? 0 : kAllOpen;   // words holding none of the wanted marks
    while (x + 8 <= end && eightMarks(row + x) == skip) x += 8;
    while (x < end && (row[x] != 0) != wanted) ++x;
    return x;
}

// The smallest index in [begin, x] from which every mark up to x - 1 is open.
inline int runStart(const uint8_t* row, int x, int begin) {
    while (x - 8 >= begin && eightMarks(row + x - 8) == kAllOpen) x -= 8;
    while (x > begin && row[x - 1]) --x;
    return x;
}

// The pixel test on one 32-bit word: colour bytes 0, alpha at most 224, without branches.
inline uint8_t isFillableWord(uint32_t rgba) {
    constexpr bool little = std::endian::native == std::endian::little;
    constexpr uint32_t colourBits = little ? 0x00FFFFFFu : 0xFFFFFF00u;
    const uint32_t alpha = little ? rgba >> 24 : rgba & 0xFFu;
    return static_cast<uint8_t>(((rgba & colourBits) == 0) & (alpha <= 224));
}

// The fill colour into the pixels first ... last (indexes y * width + x) of one row.
inline void writeRun(uint8_t* fill, uint32_t colour, size_t first, size_t last) {
    uint8_t* out = fill + first * 4;
    for (size_t i = first; i <= last; ++i, out += 4) std::memcpy(out, &colour, 4);
}

// A seed at the start of every run of open pixels of the row between xFrom and xTo.
void seedRuns(const uint8_t* openRow, int xFrom, int xTo, int y, std::vector<FillSeed>& seeds) {
    const int end = xTo + 1;
    for (int x = nextMark(openRow, xFrom, end, true); x < end; x = nextMark(openRow, x, end, true)) {
        seeds.push_back({x, y});
        x = nextMark(openRow, x, end, false);
    }
}

const char* nameOf(const engine::Image* image) {
    return image->getFilePath().empty() ? "(image made in memory)" : image->getFilePath().c_str();
}
}   // namespace

ImageRect ImageRect::united(const ImageRect& other) const {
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
    // The marks depend on the line drawing alone: the same drawing again keeps them.
    m_bMarksOfThisPair = m_bMarksOfThisPair && usable && lineImage == m_pLineImage;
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

void RegionFill::openFillablePixels() {
    const size_t count = static_cast<size_t>(m_iWidth) * m_iHeight;
    m_vecOpen.resize(count);
    const uint8_t* line = m_pLineImage->getData();
    uint8_t* open = m_vecOpen.data();
    for (size_t i = 0; i < count; ++i) {
        uint32_t rgba;
        std::memcpy(&rgba, line + i * 4, 4);
        open[i] = isFillableWord(rgba);
    }
    m_bMarksOfThisPair = true;
    m_vecClosedSpans.clear();
}

bool RegionFill::checkPixel(int x, int y) {
    if (x < 0 || x >= m_iWidth || y < 0 || y >= m_iHeight) return false;
    if (!m_bMarksOfThisPair) openFillablePixels();
    uint8_t& mark = m_vecOpen[static_cast<size_t>(y) * m_iWidth + x];
    if (!mark) return false;
    mark = 0;
    m_vecClosedSpans.push_back({x, x, y});
    return true;
}

void RegionFill::reopenClosedSpans() {
    uint8_t* const open = m_vecOpen.data();
    for (const ClosedSpan& span : m_vecClosedSpans)
        std::memset(open + static_cast<size_t>(span.y) * m_iWidth + span.from, 1,
                    static_cast<size_t>(span.to - span.from + 1));
    m_vecClosedSpans.clear();
}

uint32_t RegionFill::fillColorWord() const {
    uint32_t colour;
    std::memcpy(&colour, m_aFillColor, 4);
    return colour;
}

void RegionFill::fillColor(int xFrom, int xTo, int y) {
    const size_t rowStart = static_cast<size_t>(y) * m_iWidth;
    writeRun(m_pFillImage->getData(), fillColorWord(), rowStart + xFrom, rowStart + xTo);
}

void RegionFill::floodFillNonRecursive(int x, int y) {
    m_rectFilled = {};
    if (!m_pLineImage || x < 0 || x >= m_iWidth || y < 0 || y >= m_iHeight) return;
    // Only the marks the last fill closed are opened again: every one of them was fillable.
    if (m_bMarksOfThisPair) reopenClosedSpans();
    else openFillablePixels();
    // Locals, so the loops keep them in registers across their byte stores.
    uint8_t* const open = m_vecOpen.data();
    const int width = m_iWidth, height = m_iHeight;
    int left = width, top = height, right = -1, bottom = -1;
    std::vector<FillSeed>& seeds = m_vecFillSeeds;
    seeds.push_back({x, y});
    while (!seeds.empty()) {
        const FillSeed seed = seeds.back();
        seeds.pop_back();
        const size_t rowStart = static_cast<size_t>(seed.y) * width;
        uint8_t* row = open + rowStart;
        if (!row[seed.x]) continue;   // filled since it was seeded
        const int from = runStart(row, seed.x, 0);
        const int to = nextMark(row, seed.x + 1, width, false) - 1;
        std::memset(row + from, 0, static_cast<size_t>(to - from + 1));   // visited
        m_vecClosedSpans.push_back({from, to, seed.y});
        fillColor(from, to, seed.y);
        left = std::min(left, from);
        right = std::max(right, to);
        top = std::min(top, seed.y);
        bottom = std::max(bottom, seed.y);
        if (seed.y > 0) seedRuns(open + rowStart - width, from, to, seed.y - 1, seeds);
        if (seed.y + 1 < height) seedRuns(open + rowStart + width, from, to, seed.y + 1, seeds);
    }
    if (right >= left) m_rectFilled = {left, top, right - left + 1, bottom - top + 1};
}

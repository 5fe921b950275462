// Image: pixels in memory, 8-bit RGBA, rows from the top.
//
// PNG files decode with colour premultiplied by alpha (what the engine's
// blending expects). A missing or corrupt file gives a failed init (null
// from `create`) and one diagnostic naming the file. Saving writes PNG with
// or without the alpha channel; premultiplied pixels are divided back so the
// file holds ordinary colours.
//
// Pixel budget: a PNG is refused from its header, before anything is
// allocated, when a side exceeds `kMaxImageSide` or its area exceeds
// `kMaxImagePixels` (64 MB of RGBA), so a hostile header cannot make the
// decoder ask for gigabytes. Textures have the GL maximum size as a further bound.
//
// `decodePng` and `writePngFile` are plain functions that touch no engine
// state, so a worker thread may call them (the texture cache's decodes, the
// kept work's and the background PNG writer's writes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

constexpr int kMaxImageSide = 8192;                       // pixels
constexpr uint64_t kMaxImagePixels = 4096ull * 4096ull;   // pixels in all

// Whether an image of this size is within the pixel budget.
bool fitsPixelBudget(uint64_t width, uint64_t height);

struct DecodedPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;   // width * height * 4 bytes, premultiplied
};

// False with `error` set to the reason (without the file name) on failure.
bool decodePng(const uint8_t* bytes, size_t length, DecodedPixels& out, std::string& error);

// Encodes width * height * 4 bytes of RGBA (rows from the top) as PNG into the file at
// `path` itself, with or without the alpha channel; premultiplied colour is divided back
// when the alpha is written. A write beside the target and a rename into place are the
// caller's. False with `error` set to the reason (without the file name) on failure,
// and nothing left at `path`.
bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgba, bool premultiplied,
                  bool withAlpha, std::string& error);

// As writePngFile, but written beside `path` (as path + ".partial") and renamed into place,
// so a failed write never leaves a half-written file where a good one may have been.
bool writePngFileInPlace(const std::string& path, int width, int height, const uint8_t* rgba, bool premultiplied,
                         bool withAlpha, std::string& error);

class Image : public Ref {
public:
    static Image* createWithImageFile(const std::string& name);
    static Image* createWithImageData(const uint8_t* bytes, size_t length, const std::string& nameForLog);
    // Copies width * height * 4 bytes of RGBA (rows from the top).
    static Image* createWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied);

    bool initWithImageFile(const std::string& name);
    bool initWithImageData(const uint8_t* bytes, size_t length, const std::string& nameForLog);
    bool initWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied);
    // `filePath`: the file the pixels were decoded from, empty for pixels made in memory.
    bool initWithDecodedPixels(DecodedPixels&& pixels, const std::string& filePath = {});

    int getWidth() const { return m_iWidth; }
    int getHeight() const { return m_iHeight; }
    uint8_t* getData() { return m_vecData.data(); }
    const uint8_t* getData() const { return m_vecData.data(); }
    size_t getDataLen() const { return m_vecData.size(); }
    bool isPremultipliedAlpha() const { return m_bPremultiplied; }
    // The file the pixels came from, empty for images made in memory. A texture made
    // from the image reads that file again after a lost GL context, so change the
    // pixels of a copy (createWithRawData), not of an image loaded from a file.
    const std::string& getFilePath() const { return m_strFilePath; }

    // Writes a PNG; false with a diagnostic naming the path when it cannot.
    bool saveToFile(const std::string& path, bool withAlpha = true) const;

private:
    int m_iWidth = 0;                 // pixels
    int m_iHeight = 0;                // pixels
    std::vector<uint8_t> m_vecData;   // RGBA8, rows from the top
    bool m_bPremultiplied = true;     // colour already multiplied by alpha
    std::string m_strFilePath;        // full path when loaded from a file
};

}   // namespace engine

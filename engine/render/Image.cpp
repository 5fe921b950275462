#include "engine/render/Image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

inline uint8_t premultiply(uint8_t colour, uint8_t alpha) { return static_cast<uint8_t>((colour * alpha + 127) / 255); }

// Adding half of alpha rounds to the nearest value, yet the round trip can lose a little: 100 at
// alpha 128 gives 25564 / 128, so 199 where 200 went in. Colour above alpha, possible in raw data,
// would pass 255 and is clamped: 200 at alpha 100 gives 510.
inline uint8_t unpremultiply(uint8_t colour, uint8_t alpha) {
    if (alpha == 0) return 0;
    unsigned value = (colour * 255u + alpha / 2u) / alpha;
    return static_cast<uint8_t>(value > 255 ? 255 : value);
}

uint32_t bigEndian32(const uint8_t* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
}

// A chunk of a PNG that claims more bytes than the file has left after its header.
struct OverlongChunk {
    std::string reason;      // empty when every whole chunk fits
    bool inPixels = false;   // at or after the first pixel chunk
};

// Walks the chunks of a PNG in memory and finds the first that claims more bytes than the
// file has left. libpng allocates a chunk's buffer from its claimed length before reading
// it (a text chunk claiming 1.7 GB in a 60-byte file asks for 1.7 GB), and such a file can
// never decode, so it is refused before libpng sees it. A file cut inside a chunk's header,
// or one that is no PNG at all, is left to libpng's own error.
OverlongChunk findOverlongChunk(const uint8_t* bytes, size_t length) {
    constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    constexpr size_t kHeaderLength = 8, kCrcLength = 4;
    if (length < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0) return {};
    bool inPixels = false;
    for (size_t at = sizeof kSignature; at + kHeaderLength <= length;) {
        const uint64_t claimed = bigEndian32(bytes + at);
        std::string type(reinterpret_cast<const char*>(bytes + at + 4), 4);
        for (char& c : type)
            if (c < 0x21 || c > 0x7e) c = '?';   // a mangled type stays readable in the log
        inPixels = inPixels || type == "IDAT";
        const uint64_t left = length - at - kHeaderLength;
        if (claimed + kCrcLength > left)
            return {"the chunk \"" + type + "\" at byte " + std::to_string(at) + " claims " + std::to_string(claimed) +
                        " bytes, the file has " + std::to_string(left) + " after its header",
                    inPixels};
        if (type == "IEND") break;
        at += kHeaderLength + claimed + kCrcLength;
    }
    return {};
}

}   // namespace

bool fitsPixelBudget(uint64_t width, uint64_t height) {
    // Checking the sides first keeps the product from overflowing. An image of 8192 x 2048 meets
    // the area limit exactly; one more row is refused.
    return width <= static_cast<uint64_t>(kMaxImageSide) && height <= static_cast<uint64_t>(kMaxImageSide) &&
           width * height <= kMaxImagePixels;
}

bool decodePng(const uint8_t* bytes, size_t length, DecodedPixels& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!bytes || length == 0) {
        error = "the file is empty";
        return false;
    }
    if (const OverlongChunk overlong = findOverlongChunk(bytes, length); !overlong.reason.empty()) {
        error = (overlong.inPixels ? "corrupt PNG data (" : "not a readable PNG (") + overlong.reason + ")";
        return false;
    }
    if (!png_image_begin_read_from_memory(&image, bytes, length)) {
        error = std::string("not a readable PNG (") + image.message + ")";
        png_image_free(&image);
        return false;
    }
    if (!fitsPixelBudget(image.width, image.height)) {
        error = "the header claims " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels, more than an image may have (" + std::to_string(kMaxImageSide) + " per side, " +
                std::to_string(kMaxImagePixels) + " in all)";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        error = std::string("corrupt PNG data (") + image.message + ")";
        png_image_free(&image);
        return false;
    }
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        uint8_t alpha = rgba[i + 3];
        if (alpha == 255) continue;
        rgba[i] = premultiply(rgba[i], alpha);
        rgba[i + 1] = premultiply(rgba[i + 1], alpha);
        rgba[i + 2] = premultiply(rgba[i + 2], alpha);
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(rgba);
    return true;
}

bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgba, bool premultiplied,
                  bool withAlpha, std::string& error) {
    if (!rgba || width <= 0 || height <= 0) {
        error = "nothing to save, the image is empty";
        return false;
    }
    std::vector<uint8_t> pixels;
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    pixels.reserve(count * (withAlpha ? 4 : 3));
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &rgba[i * 4];
        uint8_t alpha = p[3];
        bool divide = withAlpha && premultiplied && alpha != 255;
        for (int c = 0; c < 3; ++c) pixels.push_back(divide ? unpremultiply(p[c], alpha) : p[c]);
        if (withAlpha) pixels.push_back(alpha);
    }

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::string("cannot write PNG (") + std::strerror(errno) + ")";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool written = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The fast settings: one filter and the quickest compression, about a fifth of the
        // default's time for a file about a seventh larger; the pixels are the same.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_level(png, 1);
        png_write_info(png, info);
        const size_t rowBytes = static_cast<size_t>(width) * (withAlpha ? 4 : 3);
        for (int y = 0; y < height; ++y) png_write_row(png, pixels.data() + rowBytes * y);
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    written = std::fclose(file) == 0 && written;
    if (!written) {
        error = "cannot write PNG (the encoder or the disk failed)";
        std::remove(path.c_str());
    }
    return written;
}

Image* Image::createWithImageFile(const std::string& name) { return createWith(&Image::initWithImageFile, name); }

Image* Image::createWithImageData(const uint8_t* bytes, size_t length, const std::string& nameForLog) {
    return createWith(&Image::initWithImageData, bytes, length, nameForLog);
}

Image* Image::createWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied) {
    return createWith(&Image::initWithRawData, rgba, width, height, premultiplied);
}

bool Image::initWithImageFile(const std::string& name) {
    std::vector<uint8_t> bytes;
    ResolvedPath resolved = FileUtils::shared().resolve(name);
    if (!resolved.found || !FileUtils::shared().getFileData(resolved.path, bytes)) {
        ENGINE_LOGE("Image", "%s: image file not found", name.c_str());
        return false;
    }
    if (!initWithImageData(bytes.data(), bytes.size(), resolved.path)) return false;
    // Set after the decode, because initWithDecodedPixels overwrites the path with its empty
    // default.
    m_strFilePath = resolved.path;
    return true;
}

bool Image::initWithImageData(const uint8_t* bytes, size_t length, const std::string& nameForLog) {
    DecodedPixels pixels;
    std::string error;
    if (!decodePng(bytes, length, pixels, error)) {
        ENGINE_LOGE("Image", "%s: %s", nameForLog.c_str(), error.c_str());
        return false;
    }
    return initWithDecodedPixels(std::move(pixels));
}

bool Image::initWithDecodedPixels(DecodedPixels&& pixels, const std::string& filePath) {
    // Only the sides are checked; the caller must supply width * height * 4 bytes, since
    // saveToFile indexes the buffer by the sides.
    if (pixels.width <= 0 || pixels.height <= 0) return false;
    m_strFilePath = filePath;
    m_iWidth = pixels.width;
    m_iHeight = pixels.height;
    m_vecData = std::move(pixels.rgba);
    m_bPremultiplied = true;
    return true;
}

bool Image::initWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied) {
    if (width <= 0 || height <= 0) {
        ENGINE_LOGE("Image", "raw image of %d x %d pixels: both sides must be positive", width, height);
        return false;
    }
    // Widening before multiplying keeps the byte count from overflowing int, which 40000 x 20000 x
    // 4 would do.
    size_t length = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    m_vecData.assign(length, 0);
    // A null pointer is allowed and leaves the image fully transparent black.
    if (rgba) std::memcpy(m_vecData.data(), rgba, length);
    m_iWidth = width;
    m_iHeight = height;
    m_bPremultiplied = premultiplied;
    return true;
}

bool writePngFileInPlace(const std::string& path, int width, int height, const uint8_t* rgba, bool premultiplied,
                         bool withAlpha, std::string& error) {
    std::string partial = path + ".partial";
    if (!writePngFile(partial, width, height, rgba, premultiplied, withAlpha, error)) return false;
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        error = std::string("cannot move the written PNG into place: ") + std::strerror(errno);
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

bool Image::saveToFile(const std::string& path, bool withAlpha) const {
    if (m_vecData.empty()) {
        ENGINE_LOGE("Image", "%s: nothing to save, the image is empty", path.c_str());
        return false;
    }
    std::string error;
    if (!writePngFileInPlace(path, m_iWidth, m_iHeight, m_vecData.data(), m_bPremultiplied, withAlpha, error)) {
        ENGINE_LOGE("Image", "%s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}   // namespace engine

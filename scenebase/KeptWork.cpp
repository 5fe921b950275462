// A plain stand-in for the store until its worker-thread implementation lands: every
// keep is written at once on the calling thread, so nothing is ever waiting.
#include "scenebase/KeptWork.h"

#include <filesystem>
#include <system_error>

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

using engine::Image;

KeptWork& KeptWork::shared() {
    static KeptWork* store = new KeptWork();   // never destroyed: see the header
    return *store;
}

bool KeptWork::keep(int pictureId, Image* canvas, Image* thumbnail) {
    if (!canvas || !thumbnail) return false;
    std::error_code ignored;
    std::filesystem::create_directories(folder(), ignored);
    return canvas->saveToFile(workPath(pictureId)) && thumbnail->saveToFile(thumbnailPath(pictureId));
}

Image* KeptWork::restore(int pictureId, int width, int height) {
    if (!hasWork(pictureId)) return nullptr;
    Image* work = Image::createWithImageFile(workPath(pictureId));
    return work && work->getWidth() == width && work->getHeight() == height ? work : nullptr;
}

bool KeptWork::hasWork(int pictureId) const {
    std::error_code ignored;
    return std::filesystem::exists(workPath(pictureId), ignored);
}

Image* KeptWork::thumbnail(int pictureId) {
    std::error_code ignored;
    if (!std::filesystem::exists(thumbnailPath(pictureId), ignored)) return nullptr;
    return Image::createWithImageFile(thumbnailPath(pictureId));
}

void KeptWork::discard(int pictureId) {
    std::error_code ignored;
    std::filesystem::remove(workPath(pictureId), ignored);
    std::filesystem::remove(thumbnailPath(pictureId), ignored);
}

bool KeptWork::waitUntilWritten(double) { return true; }

bool KeptWork::isWriting() const { return false; }

std::string KeptWork::workPath(int pictureId) const {
    return folder() + "picture-" + std::to_string(pictureId) + ".png";
}

std::string KeptWork::thumbnailPath(int pictureId) const {
    return folder() + "picture-" + std::to_string(pictureId) + "-thumb.png";
}

std::string KeptWork::folder() const { return engine::FileUtils::shared().getWritablePath() + kFolder + "/"; }

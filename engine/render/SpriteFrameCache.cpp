#include "engine/render/SpriteFrameCache.h"

#include <json/json.h>

#include <memory>
#include <utility>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Accepts only an array of exactly count numbers. On failure out may be partly written, so callers
// must not use it then.
bool readNumbers(const Json::Value& value, float* out, unsigned count) {
    if (!value.isArray() || value.size() != count) return false;
    for (unsigned i = 0; i < count; ++i) {
        if (!value[i].isNumeric()) return false;
        out[i] = value[i].asFloat();
    }
    return true;
}

}   // namespace

SpriteFrameCache& SpriteFrameCache::shared() {
    // Never destroyed: what it holds may outlive the GL context at process exit.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the earlier entry is released, because both may be the same frame.
    frame->retain();
    auto [it, inserted] = m_mapFrames.emplace(name, frame);
    if (!inserted) {
        it->second->release();
        it->second = frame;
    }
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile) {
    const char* tag = "SpriteFrameCache";
    std::string text = FileUtils::shared().getStringFromFile(sheetFile);
    if (text.empty()) {
        ENGINE_LOGE(tag, "%s: sprite sheet not found or empty", sheetFile.c_str());
        return false;
    }
    Json::Value root;
    std::string errors;
    if (!parseJsonText(text, root, errors) || !root.isObject()) {
        ENGINE_LOGE(tag, "%s: not a JSON object: %s", sheetFile.c_str(), errors.c_str());
        return false;
    }
    if (!root["texture"].isString()) {
        ENGINE_LOGE(tag, "%s: \"texture\" must name the sheet's image", sheetFile.c_str());
        return false;
    }
    Texture2D* texture = TextureCache::shared().addImage(root["texture"].asString());
    if (!texture) {
        ENGINE_LOGE(tag, "%s: its texture \"%s\" did not load", sheetFile.c_str(), root["texture"].asCString());
        return false;
    }
    const Json::Value& frames = root["frames"];
    if (!frames.isObject()) {
        ENGINE_LOGE(tag, "%s: \"frames\" must be an object of frames by name", sheetFile.c_str());
        return false;
    }
    float scale = texture->getContentScale();
    bool allRead = true;
    for (const std::string& name : frames.getMemberNames()) {
        const Json::Value& f = frames[name];
        float rect[4], offset[2] = {0, 0}, source[2];
        if (!f.isObject() || !readNumbers(f["rect"], rect, 4)) {
            ENGINE_LOGE(tag, "%s: frame \"%s\": \"rect\" must be [x, y, width, height]", sheetFile.c_str(),
                        name.c_str());
            allRead = false;
            continue;
        }
        if (f.isMember("offset") && !readNumbers(f["offset"], offset, 2)) {
            ENGINE_LOGE(tag, "%s: frame \"%s\": \"offset\" must be [x, y]", sheetFile.c_str(), name.c_str());
            allRead = false;
            continue;
        }
        // `rect` is the region as stored; a rotated frame is stored turned, so
        // its own width is the stored height.
        bool rotated = f["rotated"].isBool() && f["rotated"].asBool();
        if (rotated) std::swap(rect[2], rect[3]);
        if (!f.isMember("sourceSize")) {
            source[0] = rect[2];
            source[1] = rect[3];
        } else if (!readNumbers(f["sourceSize"], source, 2)) {
            ENGINE_LOGE(tag, "%s: frame \"%s\": \"sourceSize\" must be [width, height]", sheetFile.c_str(),
                        name.c_str());
            allRead = false;
            continue;
        }
        Rect pointsRect(rect[0] / scale, rect[1] / scale, rect[2] / scale, rect[3] / scale);
        SpriteFrame* frame =
            SpriteFrame::createWithTexture(texture, pointsRect, rotated, Point(offset[0] / scale, offset[1] / scale),
                                           Size(source[0] / scale, source[1] / scale));
        addSpriteFrame(frame, name);
    }
    return allRead;
}

// The pointer returned carries no reference of its own; a caller that keeps it past a removal or
// replacement must retain it.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto found = m_mapFrames.find(name);
    if (found != m_mapFrames.end()) return found->second;
    ENGINE_LOGW("SpriteFrameCache", "no sprite frame named \"%s\"", name.c_str());
    return nullptr;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto found = m_mapFrames.find(name);
    if (found == m_mapFrames.end()) return;
    found->second->release();
    m_mapFrames.erase(found);
}

// A retain count of 1 is the cache's own reference, so nobody else holds the frame. Destroying it
// also drops its hold on the texture, so frames should go before unused textures are looked for.
void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = m_mapFrames.begin(); it != m_mapFrames.end();) {
        if (it->second->retainCount() == 1) {
            it->second->release();
            // Erasing invalidates this iterator, so the loop continues from the one erase returns.
            it = m_mapFrames.erase(it);
        } else {
            ++it;
        }
    }
}

// Releases first, as clearing a map of raw pointers would not.
void SpriteFrameCache::removeSpriteFrames() {
    for (auto& [name, frame] : m_mapFrames) frame->release();
    m_mapFrames.clear();
}

}   // namespace engine

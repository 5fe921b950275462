#include "engine/layout/LayoutImages.h"

#include <algorithm>
#include <cctype>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
constexpr const char* kTag = "LayoutImages";
// As deep as the layout reader embeds (its kDeepestEmbedding): what it would not read is not asked for.
constexpr size_t kDeepestEmbedding = 16;
// The texture cache's worker decodes PNG only; the app's images are all PNG.
constexpr const char* kImageEndings[] = {".png"};

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && std::equal(ending.rbegin(), ending.rend(), text.rbegin(),
                                                      [](char a, char b) { return std::tolower(a) == b; });
}

bool isImageFileName(const std::string& name) {
    return std::any_of(std::begin(kImageEndings), std::end(kImageEndings),
                       [&](const char* ending) { return endsWith(name, ending); });
}

// The file a property or keyframe value names: "name" or {"file": "name"}; "" for anything else.
std::string fileNamedBy(const Json::Value& value) {
    if (value.isString()) return value.asString();
    if (value.isObject() && value["file"].isString()) return value["file"].asString();
    return "";
}
}   // namespace

std::vector<std::string> LayoutImages::ofFile(const std::string& file) {
    std::vector<std::string> images;
    LayoutImages(images).readFile(file);
    return images;
}

std::vector<std::string> LayoutImages::ofText(const std::string& text, const std::string& fileName) {
    std::vector<std::string> images;
    LayoutImages(images).readText(text, fileName);
    return images;
}

void LayoutImages::addTo(std::vector<std::string>& images, const std::string& file) {
    LayoutImages(images).readFile(file);
}

void LayoutImages::readFile(const std::string& file) {
    const std::string embeddedIn = m_filesBeingRead.empty() ? "" : " (embedded in " + m_filesBeingRead.back() + ")";
    if (std::find(m_filesBeingRead.begin(), m_filesBeingRead.end(), file) != m_filesBeingRead.end()) return;
    if (m_filesBeingRead.size() >= kDeepestEmbedding) {
        ENGINE_LOGE(kTag, "%s%s: embedded deeper than %zu layouts; its images are not listed", file.c_str(),
                    embeddedIn.c_str(), kDeepestEmbedding);
        return;
    }
    ResolvedPath resolved = FileUtils::shared().resolve(file);
    if (!resolved.found) {
        ENGINE_LOGE(kTag, "%s%s: layout file not found; its images are not listed", file.c_str(), embeddedIn.c_str());
        return;
    }
    readText(FileUtils::shared().getStringFromFile(resolved.path), file);
}

void LayoutImages::readText(const std::string& text, const std::string& file) {
    Json::Value document;
    std::string errors;
    if (!parseJsonText(text, document, errors)) {
        ENGINE_LOGE(kTag, "%s: not valid JSON (%s); its images are not listed", file.c_str(), errors.c_str());
        return;
    }
    if (!document.isObject() || !document["root"].isObject()) {
        ENGINE_LOGE(kTag, "%s: no \"root\" node; its images are not listed", file.c_str());
        return;
    }
    m_filesBeingRead.push_back(file);
    readNode(document["root"]);
    readTimelines(document["timelines"]);
    m_filesBeingRead.pop_back();
}

void LayoutImages::readNode(const Json::Value& node) {
    if (!node.isObject()) return;
    const Json::Value& properties = node["properties"];
    if (properties.isObject()) {
        const bool embeds = node["class"].isString() && node["class"].asString() == "SubFile";
        for (const std::string& name : properties.getMemberNames()) {
            const Json::Value& value = properties[name];
            if (embeds && name == "file" && value.isString()) readFile(value.asString());
            else noteValue(value);
        }
    }
    const Json::Value& children = node["children"];
    if (!children.isArray()) return;
    for (const Json::Value& child : children) readNode(child);
}

void LayoutImages::readTimelines(const Json::Value& timelines) {
    if (!timelines.isArray()) return;
    for (const Json::Value& timeline : timelines) {
        if (!timeline.isObject() || !timeline["tracks"].isArray()) continue;
        for (const Json::Value& track : timeline["tracks"]) {
            if (!track.isObject() || !track["keyframes"].isArray()) continue;
            for (const Json::Value& keyframe : track["keyframes"])
                if (keyframe.isObject()) noteValue(keyframe["value"]);
        }
    }
}

void LayoutImages::noteValue(const Json::Value& value) {
    const std::string file = fileNamedBy(value);
    if (isImageFileName(file)) noteImage(file);
}

void LayoutImages::noteImage(const std::string& name) {
    if (std::find(m_images.begin(), m_images.end(), name) == m_images.end()) m_images.push_back(name);
}

}   // namespace engine

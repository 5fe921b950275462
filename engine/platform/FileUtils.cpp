#include "engine/platform/FileUtils.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string withTrailingSlash(std::string path) {
    // An empty path stays empty: with a slash added, the working-folder root "" would become "/"
    // and "a.png" would be looked up as "/a.png".
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool climbsOut(const std::string& name) {
    std::stringstream parts(name);
    std::string part;
    // Whole components are compared, so "a..b/c.png" passes while "img/../c.png" is caught, even
    // though that one would stay inside the root.
    while (std::getline(parts, part, '/'))
        if (part == "..") return true;
    return false;
}

}   // namespace

FileUtils& FileUtils::shared() {
    static FileUtils files;
    return files;
}

FileUtils::FileUtils() : m_vecSearchPaths{""}, m_strWritablePath("./") {}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    m_vecSearchPaths.clear();
    for (std::string& path : paths) m_vecSearchPaths.push_back(withTrailingSlash(std::move(path)));
    // An empty list would leave resolve nothing to try for a relative name, so the working folder
    // takes its place.
    if (m_vecSearchPaths.empty()) m_vecSearchPaths.push_back("");
}

void FileUtils::addSearchPath(const std::string& path) { m_vecSearchPaths.push_back(withTrailingSlash(path)); }

void FileUtils::setSearchResolutionsOrder(std::vector<ResolutionFolder> order) { m_vecResolutions = std::move(order); }

ResolvedPath FileUtils::resolve(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return {name, 1.0f, isRegularFile(name)};
    for (const std::string& root : m_vecSearchPaths) {
        // The root is the outer loop, so a plain file under the first root wins over a scaled one
        // under the second. With root "/a/" and folder "hd" at scale 2, "x.png" is tried as
        // "/a/hd/x.png", then as "/a/x.png" with scale 1.
        for (const ResolutionFolder& resolution : m_vecResolutions) {
            std::string candidate = root + withTrailingSlash(resolution.folder) + name;
            if (isRegularFile(candidate)) return {candidate, resolution.scale, true};
        }
        std::string candidate = root + name;
        if (isRegularFile(candidate)) return {candidate, 1.0f, true};
    }
    return {name, 1.0f, false};
}

ResolvedPath FileUtils::resolveAsset(const std::string& name) const {
    if (!name.empty() && name.front() == '/') {
        ENGINE_LOGE("FileUtils", "%s: an asset name must not be an absolute path", name.c_str());
        return {name, 1.0f, false};
    }
    if (climbsOut(name)) {
        ENGINE_LOGE("FileUtils", "%s: an asset name must not climb out of the asset roots with \"..\"", name.c_str());
        return {name, 1.0f, false};
    }
    return resolve(name);
}

bool FileUtils::getFileData(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    ResolvedPath resolved = resolve(name);
    return resolved.found && readFile(resolved.path, out);
}

bool FileUtils::readFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        out.clear();
        return false;
    }
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<uint8_t> bytes;
    if (!getFileData(name, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

void FileUtils::setWritablePath(const std::string& path) { m_strWritablePath = withTrailingSlash(path); }

}   // namespace engine

// FileUtils: where the engine finds its files and where it may write.
//
// A name is looked up under every search path (asset roots, in order); under
// each root the folders of the resolution order are tried first, each with
// the scale factor of its art, and then the root itself with scale 1. An
// image found in a scaled folder takes that folder's scale as its content
// scale, so art made for a high-resolution screen keeps its size in points.
// Absolute names are used as they are. A name found nowhere comes back
// unchanged from `fullPathForFilename`, so diagnostics can still name it.
// Names that arrive from outside (the host asks for a movie or an asset)
// go through `resolveAsset` instead, which finds them only inside the asset
// roots: an absolute name or one with a ".." component is refused with a
// diagnostic naming it.
//
// Use:
//   FileUtils& files = FileUtils::shared();
//   files.setSearchPaths({"/opt/app/assets"});
//   files.setSearchResolutionsOrder({{"res-en-ipadhd", 2.0f}, {"res-en", 1.0f}});
//   std::vector<uint8_t> bytes;
//   if (files.getFileData("game/img/crayon.png", bytes)) ...
//
// Threading: the lists belong to the engine thread. Another thread reads a
// file by the full path resolved on the engine thread (`readFile`), which
// touches no list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ResolutionFolder {
    std::string folder;   // relative to each search path, e.g. "res-ipadhd"
    float scale = 1.0f;   // pixels per point of the art in this folder
};

struct ResolvedPath {
    std::string path;     // full path; the name itself when not found
    float scale = 1.0f;   // scale of the folder it was found in
    bool found = false;
};

class FileUtils {
public:
    static FileUtils& shared();

    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return m_vecSearchPaths; }

    void setSearchResolutionsOrder(std::vector<ResolutionFolder> order);
    const std::vector<ResolutionFolder>& getSearchResolutionsOrder() const { return m_vecResolutions; }

    ResolvedPath resolve(const std::string& name) const;
    // `resolve` for a name from outside: not found (with a diagnostic) when absolute or climbing out with "..".
    ResolvedPath resolveAsset(const std::string& name) const;
    std::string fullPathForFilename(const std::string& name) const { return resolve(name).path; }
    bool isFileExist(const std::string& name) const { return resolve(name).found; }

    // Reads the whole file; false (and `out` empty) when it is missing or unreadable.
    bool getFileData(const std::string& name, std::vector<uint8_t>& out) const;
    std::string getStringFromFile(const std::string& name) const;
    // Reads the file at `path` as it stands, without a lookup; safe on any thread.
    static bool readFile(const std::string& path, std::vector<uint8_t>& out);

    // The folder the app may write to, always ending in "/". Set by the host or launcher.
    void setWritablePath(const std::string& path);
    const std::string& getWritablePath() const { return m_strWritablePath; }

private:
    FileUtils();

    std::vector<std::string> m_vecSearchPaths;        // asset roots, in lookup order; "" is the working folder
    std::vector<ResolutionFolder> m_vecResolutions;   // folders tried under each root before the root itself
    std::string m_strWritablePath;                    // ends in "/"
};

}   // namespace engine

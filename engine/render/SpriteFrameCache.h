// SpriteFrameCache: sprite frames by name, alone or from sprite sheets.
//
// A sheet is a JSON file naming its texture and its frames in texture pixels
// (the format is in docs/sprite-sheets.md). A frame added under a name that
// is taken replaces the earlier one. A missing name answers null with a
// diagnostic naming it.
#pragma once

#include <map>
#include <string>

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);   // retains
    // Adds every frame of a sheet; false with a diagnostic naming the file
    // and the frame or field at fault. Frames read before an error are kept.
    bool addSpriteFramesWithFile(const std::string& sheetFile);
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t count() const { return m_mapFrames.size(); }

private:
    SpriteFrameCache() = default;
    std::map<std::string, SpriteFrame*> m_mapFrames;   // retained
};

}   // namespace engine

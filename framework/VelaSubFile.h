// The framework's additions to the layout reader's sub-file node: an
// embedded layout that runs at its own speed, from a chosen timeline, and
// again each time it is shown.
//
// Properties of a "SubFile" node (besides "file"):
//   "startFromVisible" (check, false)  the embedded layout starts its auto-play timeline each time it is
//                                      shown, not at once; every timeline of the enclosing layout hides and
//                                      shows it at time 0, so starting one restarts the embedded timeline
//   "timelineName" (text, empty)       the embedded layout's auto-play timeline becomes this one; a name it
//                                      does not have is reported and leaves it without one
//   "stretchFactor" (float, 1)         every keyframe time and duration of the embedded layout is multiplied
//
// VelaSubFileListener applies them when the reader has read the embedded
// layout, before the embedded root takes the sub-file node's place.
// registerVelaNodeLoaders installs both the loader and the listener.
//
// Threading: engine thread only.
#pragma once

#include <string>

#include "engine/layout/BuiltInLoaders.h"
#include "engine/layout/LayoutReader.h"

class VelaLayoutSubFileNode : public engine::LayoutSubFileNode {
public:
    static VelaLayoutSubFileNode* create() { return engine::createInitialised<VelaLayoutSubFileNode>(); }

    void setStartFromVisible(bool start) { m_bStartFromVisible = start; }
    bool isStartFromVisible() const { return m_bStartFromVisible; }
    void setTimelineName(const std::string& name) { m_strTimelineName = name; }
    const std::string& getTimelineName() const { return m_strTimelineName; }
    void setStretchFactor(float factor) { m_fStretchFactor = factor; }
    float getStretchFactor() const { return m_fStretchFactor; }

private:
    bool m_bStartFromVisible = false;   // restart the embedded timeline whenever shown; off at first
    std::string m_strTimelineName;      // the embedded auto-play timeline's name; empty: keep the file's
    float m_fStretchFactor = 1.0f;      // multiplies the embedded keyframe times; 1 at first
};

class VelaSubFileLoader : public engine::SubFileLoader {
public:
    static VelaSubFileLoader* create() { return engine::createInitialised<VelaSubFileLoader>(); }
    engine::Node* createNode(engine::Node* parent, engine::LayoutReader* reader) override;
    bool onHandleProperty(engine::Node* node, engine::Node* parent, const std::string& name, const Json::Value& value,
                          engine::LayoutReader* reader) override;
};

class VelaSubFileListener : public engine::LayoutSubFileListener {
public:
    static VelaSubFileListener& shared();
    void onSubFileLoaded(engine::LayoutSubFileNode* subFile, engine::Node* embeddedRoot,
                         engine::LayoutReader* reader) override;
};

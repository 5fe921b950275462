#include "framework/VelaSubFile.h"

#include <vector>

#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutValues.h"
#include "framework/NodePropertyChangeListeners.h"
#include "framework/VelaNodeLoaders.h"

using namespace engine;

namespace {
// Every timeline of the enclosing layout that leaves the node's visibility alone hides
// and shows it at time 0, so starting any of them restarts the embedded layout.
void addRestartTracks(LayoutAnimationManager* enclosing, Node* subFile) {
    std::vector<int> ids;
    for (const LayoutAnimationManager::Timeline& timeline : enclosing->getTimelines())
        if (!enclosing->animatesProperty(timeline.id, subFile, TrackProperty::Visible)) ids.push_back(timeline.id);
    for (int id : ids) enclosing->addVisibleTrack(id, subFile, {{0.0f, false}, {0.0f, true}});
}
}   // namespace

// The property handler and its callback cast to this node type without a check, so they depend on
// this being the type created.
Node* VelaSubFileLoader::createNode(Node*, LayoutReader*) { return VelaLayoutSubFileNode::create(); }

bool VelaSubFileLoader::onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& raw,
                                         LayoutReader* reader) {
    auto* subFile = static_cast<VelaLayoutSubFileNode*>(node);
    if (name == "startFromVisible")
        return handleCheckProperty(reader, node, name, raw,
                                   [subFile](bool start) { subFile->setStartFromVisible(start); });
    if (name != "timelineName" && name != "stretchFactor")
        return SubFileLoader::onHandleProperty(node, parent, name, raw, reader);
    std::string error;
    if (name == "timelineName") {
        if (auto text = layoutvalues::readText(typedValue(raw), error)) subFile->setTimelineName(*text);
    } else if (auto factor = layoutvalues::readFloat(typedValue(raw), error)) {
        subFile->setStretchFactor(*factor);
    }
    if (!error.empty()) reader->reportProperty(node, name, error + "; the default is kept");
    return true;
}

VelaSubFileListener& VelaSubFileListener::shared() {
    static VelaSubFileListener listener;
    return listener;
}

void VelaSubFileListener::onSubFileLoaded(LayoutSubFileNode* node, Node* embeddedRoot, LayoutReader* reader) {
    auto* subFile = dynamic_cast<VelaLayoutSubFileNode*>(node);
    if (!subFile || !embeddedRoot) return;
    const bool startFromVisible = subFile->isStartFromVisible();
    if (startFromVisible && subFile->isVisible() && reader->getAnimationManager())
        addRestartTracks(reader->getAnimationManager(), subFile);

    if (auto* manager = dynamic_cast<LayoutAnimationManager*>(embeddedRoot->getUserObject())) {
        // The embedded reader started its auto-play timeline already, unstretched: it starts again below if it should.
        manager->stopAllAnimations();
        manager->setKeyframeTimeStretch(subFile->getStretchFactor());
        const std::string& name = subFile->getTimelineName();
        if (!name.empty()) {
            int id = manager->getSequenceId(name);
            if (id == LayoutAnimationManager::kNoTimeline)
                reader->report(subFile, "Unexpected timeline Name '" + name + "'!");
            manager->setAutoPlaySequenceId(id);
        }
        int autoPlay = manager->getAutoPlaySequenceId();
        if (!startFromVisible && autoPlay != LayoutAnimationManager::kNoTimeline)
            manager->runAnimationsForSequenceIdTweenDuration(autoPlay, 0);
    }
    if (startFromVisible)
        embeddedRoot->setNodePropertyChangeListener(NodePropertyChangeListener_ForLayoutFile::create());
}

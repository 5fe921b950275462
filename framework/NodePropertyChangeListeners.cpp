#include "framework/NodePropertyChangeListeners.h"

#include "engine/layout/LayoutAnimationManager.h"
#include "engine/nodes/ParticleSystem.h"
#include "framework/VelaNodeLoaders.h"

using namespace engine;

void NodePropertyChangeListener_ForLayoutFile::onVisibleChanged(Node* node, bool visible, bool wasVisible) {
    // Setting the same visibility again must not restart a running animation.
    if (visible == wasVisible) return;
    // A node whose user object is null or of another type is ignored.
    auto* manager = dynamic_cast<LayoutAnimationManager*>(node->getUserObject());
    if (!manager) return;
    if (!visible) {
        manager->stopAllAnimations();
        return;
    }
    int autoPlay = manager->getAutoPlaySequenceId();
    if (autoPlay != LayoutAnimationManager::kNoTimeline) manager->runAnimationsForSequenceIdTweenDuration(autoPlay, 0);
}

void NodePropertyChangeListener_ForParticleSystem::onVisibleChanged(Node* node, bool visible, bool wasVisible) {
    if (visible == wasVisible || !visible) return;
    if (auto* particles = dynamic_cast<ParticleSystem*>(node)) particles->resetSystem();
}

bool VelaParticleSystemLoader::onHandleProperty(Node* node, Node* parent, const std::string& name,
                                                const Json::Value& raw, LayoutReader* reader) {
    if (name != "startFromVisible") return ParticleSystemLoader::onHandleProperty(node, parent, name, raw, reader);
    return handleCheckProperty(reader, node, name, raw, [node](bool startFromVisible) {
        if (startFromVisible)
            node->setNodePropertyChangeListener(NodePropertyChangeListener_ForParticleSystem::create());
    });
}

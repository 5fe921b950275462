// The framework's visibility listeners (engine/nodes/NodePropertyChangeListener.h):
// what an embedded layout or a particle system does each time it is shown.
//
// NodePropertyChangeListener_ForLayoutFile, on a layout root: when the
// node is hidden it stops the layout's animations; when it is shown it runs
// the layout's auto-play timeline from the start (if it has one). The
// sub-file property "startFromVisible" gives an embedded layout one.
//
// NodePropertyChangeListener_ForParticleSystem, on a particle system: when
// the system is shown it starts emitting anew. Particle systems in layout
// files get one with the check property "startFromVisible".
//
// Both ignore calls that do not change the visibility.
//
// Threading: engine thread only.
#pragma once

#include "engine/layout/BuiltInLoaders.h"
#include "engine/nodes/NodePropertyChangeListener.h"

class NodePropertyChangeListener_ForLayoutFile : public engine::NodePropertyChangeListener {
public:
    static NodePropertyChangeListener_ForLayoutFile* create() {
        return engine::createInitialised<NodePropertyChangeListener_ForLayoutFile>();
    }
    void onVisibleChanged(engine::Node* node, bool visible, bool wasVisible) override;
};

class NodePropertyChangeListener_ForParticleSystem : public engine::NodePropertyChangeListener {
public:
    static NodePropertyChangeListener_ForParticleSystem* create() {
        return engine::createInitialised<NodePropertyChangeListener_ForParticleSystem>();
    }
    void onVisibleChanged(engine::Node* node, bool visible, bool wasVisible) override;
};

// "ParticleSystem": the engine's particle properties plus "startFromVisible" (check).
class VelaParticleSystemLoader : public engine::ParticleSystemLoader {
public:
    static VelaParticleSystemLoader* create() { return engine::createInitialised<VelaParticleSystemLoader>(); }
    bool onHandleProperty(engine::Node* node, engine::Node* parent, const std::string& name, const Json::Value& value,
                          engine::LayoutReader* reader) override;
};

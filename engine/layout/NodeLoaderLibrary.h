// NodeLoaderLibrary: the node loaders by class name, shared by every reader.
//
// The engine registers its own classes ("Node", "NodeRGBA", "Layer",
// "LayerColor", "Sprite", "Label", "Menu", "MenuItemImage",
// "ParticleSystem", "SubFile"); the app adds its own classes by name.
// Registering a name again replaces its loader.
#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class NodeLoader;

class NodeLoaderLibrary : public Ref {
public:
    // The shared library, with the engine's loaders registered.
    static NodeLoaderLibrary* sharedLibrary();
    // Releases the shared library (the next call makes a new one).
    static void purgeSharedLibrary();
    static NodeLoaderLibrary* create();
    bool init() { return true; }
    ~NodeLoaderLibrary() override;

    void registerDefaultLoaders();
    void registerNodeLoader(const std::string& className, NodeLoader* loader);   // retains
    void unregisterNodeLoader(const std::string& className);
    NodeLoader* getNodeLoader(const std::string& className) const;

private:
    std::map<std::string, NodeLoader*> m_mapLoaders;   // retained
};

}   // namespace engine

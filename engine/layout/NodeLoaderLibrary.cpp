#include "engine/layout/NodeLoaderLibrary.h"

#include "engine/layout/BuiltInLoaders.h"
#include "engine/layout/NodeLoader.h"

namespace engine {

namespace {
NodeLoaderLibrary* g_pSharedLibrary = nullptr;
}

NodeLoaderLibrary* NodeLoaderLibrary::sharedLibrary() {
    if (!g_pSharedLibrary) {
        g_pSharedLibrary = new NodeLoaderLibrary();
        g_pSharedLibrary->registerDefaultLoaders();
    }
    return g_pSharedLibrary;
}

// Loaders the app added go with the library; the next one has the engine's loaders only, so the
// app must register its own again.
void NodeLoaderLibrary::purgeSharedLibrary() { releaseAndClear(g_pSharedLibrary); }

NodeLoaderLibrary* NodeLoaderLibrary::create() { return createWith(&NodeLoaderLibrary::init); }

NodeLoaderLibrary::~NodeLoaderLibrary() {
    for (auto& [name, loader] : m_mapLoaders) loader->release();
}

void NodeLoaderLibrary::registerDefaultLoaders() {
    registerNodeLoader("Node", NodeLoaderBase::create());
    registerNodeLoader("NodeRGBA", NodeRGBALoader::create());
    registerNodeLoader("Layer", LayerLoader::create());
    registerNodeLoader("LayerColor", LayerColorLoader::create());
    registerNodeLoader("Sprite", SpriteLoader::create());
    registerNodeLoader("Label", LabelLoader::create());
    registerNodeLoader("Menu", MenuLoader::create());
    registerNodeLoader("MenuItemImage", MenuItemImageLoader::create());
    registerNodeLoader("ParticleSystem", ParticleSystemLoader::create());
    registerNodeLoader("SubFile", SubFileLoader::create());
}

void NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader) {
    if (!loader) return;
    // Retained before the old entry is released: registering the same loader again under its name
    // could otherwise destroy it in between.
    loader->retain();
    unregisterNodeLoader(className);
    m_mapLoaders[className] = loader;
}

void NodeLoaderLibrary::unregisterNodeLoader(const std::string& className) {
    auto found = m_mapLoaders.find(className);
    if (found == m_mapLoaders.end()) return;
    found->second->release();
    m_mapLoaders.erase(found);
}

// The caller gets no reference of its own, so it must retain the loader to keep it past a
// replacement or removal.
NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& className) const {
    auto found = m_mapLoaders.find(className);
    return found == m_mapLoaders.end() ? nullptr : found->second;
}

}   // namespace engine

#include "framework/VelaNodeLoaders.h"

#include "engine/layout/LayoutReader.h"
#include "engine/layout/LayoutValues.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "framework/NodePropertyChangeListeners.h"
#include "framework/VelaClipLayer.h"
#include "framework/VelaClipNode.h"
#include "framework/VelaMaskSprite.h"
#include "framework/VelaScrollView.h"
#include "framework/VelaSubFile.h"

using namespace engine;

void registerVelaNodeLoaders(NodeLoaderLibrary* library) {
    // The first name registered stands for the whole set: once it is in the library, the others
    // and the sub-file listener are taken as installed. A new loader therefore belongs below this
    // test, with the rest.
    if (!library || library->getNodeLoader("VelaClipLayer")) return;
    library->registerNodeLoader("VelaClipLayer", VelaClipLayerLoader::create());
    library->registerNodeLoader("VelaMaskSprite", VelaMaskSpriteLoader::create());
    library->registerNodeLoader("VelaClipNode", VelaClipNodeLoader::create());
    library->registerNodeLoader("VelaScrollView", VelaScrollViewLoader::create());
    library->registerNodeLoader("SubFile", VelaSubFileLoader::create());
    library->registerNodeLoader("ParticleSystem", VelaParticleSystemLoader::create());
    LayoutReader::setSubFileListener(&VelaSubFileListener::shared());
}

bool handleCheckProperty(LayoutReader* reader, Node* node, const std::string& name, const Json::Value& raw,
                         const std::function<void(bool)>& apply) {
    std::string error;
    if (auto value = layoutvalues::readBool(NodeLoader::typedValue(raw), error)) apply(*value);
    else reader->reportProperty(node, name, error + "; the default is kept");
    return true;
}

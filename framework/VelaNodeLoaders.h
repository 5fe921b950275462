// The framework's node loaders in the shared loader library, and what they share.
//
// `registerVelaNodeLoaders` adds "VelaClipLayer", "VelaMaskSprite",
// "VelaClipNode" and "VelaScrollView", the sub-file node with its "startFromVisible",
// "timelineName" and "stretchFactor", and the particle systems' own
// "startFromVisible"; it also installs the reader's sub-file listener that
// applies those properties. VelaUtil::loadLayout (and so every VelaScene)
// makes sure they are in place before it reads; registering twice changes
// nothing.
//
// Threading: engine thread only.
#pragma once

#include <json/value.h>

#include <functional>
#include <string>

namespace engine {
class LayoutReader;
class Node;
class NodeLoaderLibrary;
}   // namespace engine

void registerVelaNodeLoaders(engine::NodeLoaderLibrary* library);

// For a loader's onHandleProperty: reads the check value of property `name` and hands it to `apply`;
// a value of another kind is reported (naming the file, node and property) and nothing is applied.
// Always true: the property was this loader's.
bool handleCheckProperty(engine::LayoutReader* reader, engine::Node* node, const std::string& name,
                         const Json::Value& raw, const std::function<void(bool)>& apply);

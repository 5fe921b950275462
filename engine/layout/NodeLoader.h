// NodeLoader: makes one class of node from a layout file and sets its properties.
//
// The layout reader asks the loader registered under a node's class name to
// create the node, then hands it each property. A loader handles the names
// it knows and passes the others to the loader it derives from; what no
// loader knows reaches `onHandleUnknownProperty`, which reports it (a loader
// may take such properties instead, as a fallback). A value of the wrong
// type is reported and the property keeps its default.
//
// Custom properties may be written typed, {"type": "float", "value": 2},
// with the types check, float, integer, text, size, point, colour,
// timeline and file; `typedValue` unwraps them.
//
// Loaders are shared by every reader (NodeLoaderLibrary) and hold no
// per-file state: the reader passes itself along.
#pragma once

#include <json/value.h>

#include <string>

#include "engine/base/Ref.h"

namespace engine {

class LayoutReader;
class Node;

class NodeLoader : public Ref {
public:
    // Makes the node, or null (reported by the reader).
    virtual Node* createNode(Node* parent, LayoutReader* reader) = 0;
    // Sets one property; false when the name is not this loader's (the reader then tries the fallback).
    virtual bool onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& value,
                                  LayoutReader* reader);
    // The last stop for a property no loader took: reports it.
    virtual void onHandleUnknownProperty(Node* node, Node* parent, const std::string& name, const Json::Value& value,
                                         LayoutReader* reader);
    // Called once the node's properties and children are read.
    virtual void onNodeLoaded(Node* node, LayoutReader* reader) {}

    // A typed custom property's value, or the value itself when written plainly.
    static const Json::Value& typedValue(const Json::Value& value);
};

// The loader of plain nodes: position, anchor point, content size, scale,
// rotation, visibility, tag and whether the anchor places the node.
class NodeLoaderBase : public NodeLoader {
public:
    static NodeLoaderBase* create() { return createInitialised<NodeLoaderBase>(); }
    bool init() { return true; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& value,
                          LayoutReader* reader) override;
};

// Colour, opacity and the cascade flags, shared by every loader of a colour-carrying class.
bool handleColorProperty(Node* node, const std::string& name, const Json::Value& value, LayoutReader* reader);

// Nodes that carry colour: adds colour, opacity and the cascade flags.
class NodeRGBALoader : public NodeLoaderBase {
public:
    static NodeRGBALoader* create() { return createInitialised<NodeRGBALoader>(); }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& value,
                          LayoutReader* reader) override;
};

}   // namespace engine

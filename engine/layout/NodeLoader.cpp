#include "engine/layout/NodeLoader.h"

#include "engine/layout/LayoutReader.h"
#include "engine/layout/LayoutValues.h"
#include "engine/nodes/Node.h"

namespace engine {

using namespace layoutvalues;

// Strips one wrapper only: {"type": "float", "value": 2} gives 2, while {"value": [50, 50],
// "unit": "percent"} has no "type" and stays whole, so the position and size readers still see its
// unit. The result refers into the argument and must not outlive it.
const Json::Value& NodeLoader::typedValue(const Json::Value& value) {
    if (value.isObject() && value.isMember("type") && value.isMember("value")) return value["value"];
    return value;
}

bool NodeLoader::onHandleProperty(Node*, Node*, const std::string&, const Json::Value&, LayoutReader*) { return false; }

void NodeLoader::onHandleUnknownProperty(Node* node, Node*, const std::string& name, const Json::Value&,
                                         LayoutReader* reader) {
    reader->reportProperty(node, name, "is not a property of this class; ignored");
}

Node* NodeLoaderBase::createNode(Node*, LayoutReader*) { return Node::create(); }

bool NodeLoaderBase::onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& raw,
                                      LayoutReader* reader) {
    const Json::Value& value = typedValue(raw);
    std::string error;
    // Percentages and corner units are resolved here, once, against the parent's size at this
    // moment.
    Size reference = reader->referenceSize(parent);
    if (name == "position") {
        if (auto p = readPosition(value, reference, error)) node->setPosition(*p);
    } else if (name == "anchorPoint") {
        if (auto p = readPair(value, error)) node->setAnchorPoint(*p);
    } else if (name == "contentSize") {
        if (auto s = readSize(value, reference, error)) node->setContentSize(*s);
    } else if (name == "scale") {
        if (auto s = readScale(value, error)) {
            node->setScaleX(s->x);
            node->setScaleY(s->y);
        }
    } else if (name == "rotation") {
        if (auto r = readFloat(value, error)) node->setRotation(*r);
    } else if (name == "visible") {
        if (auto b = readBool(value, error)) node->setVisible(*b);
    } else if (name == "tag") {
        if (auto t = readInt(value, error)) node->setTag(*t);
    } else if (name == "ignoreAnchorPointForPosition") {
        if (auto b = readBool(value, error)) node->ignoreAnchorPointForPosition(*b);
    } else {
        return false;
    }
    // A failed reader leaves its optional empty, so the setter was skipped and the error is set.
    // The result is still true: the name is known, and false would send a bad value on to the
    // fallback.
    if (!error.empty()) reader->reportProperty(node, name, error + "; the default is kept");
    return true;
}

Node* NodeRGBALoader::createNode(Node*, LayoutReader*) { return NodeRGBA::create(); }

bool handleColorProperty(Node* node, const std::string& name, const Json::Value& raw, LayoutReader* reader) {
    const Json::Value& value = NodeLoader::typedValue(raw);
    std::string error;
    if (name == "color") {
        if (auto c = readColor3(value, error)) node->setColor(*c);
    } else if (name == "opacity") {
        auto o = readInt(value, error);
        // The range is checked before the cast, which would wrap: 300 would become 44. Here 300
        // fills the error and leaves the opacity alone.
        if (o && (*o < 0 || *o > 255)) error = "expected an opacity from 0 to 255, found " + std::to_string(*o);
        else if (o) node->setOpacity(static_cast<uint8_t>(*o));
    } else if (name == "cascadeColorEnabled") {
        if (auto b = readBool(value, error)) node->setCascadeColorEnabled(*b);
    } else if (name == "cascadeOpacityEnabled") {
        if (auto b = readBool(value, error)) node->setCascadeOpacityEnabled(*b);
    } else {
        return false;
    }
    if (!error.empty()) reader->reportProperty(node, name, error + "; the default is kept");
    return true;
}

bool NodeRGBALoader::onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& raw,
                                      LayoutReader* reader) {
    return handleColorProperty(node, name, raw, reader) ||
           NodeLoaderBase::onHandleProperty(node, parent, name, raw, reader);
}

}   // namespace engine

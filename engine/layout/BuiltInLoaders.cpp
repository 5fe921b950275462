#include "engine/layout/BuiltInLoaders.h"

#include "engine/layout/LayoutReader.h"
#include "engine/layout/LayoutValues.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

using namespace layoutvalues;

namespace {

// Reports a failed read of a property the loader knows.
bool done(LayoutReader* reader, Node* node, const std::string& name, const std::string& error) {
    // The answer is true even after an error: the name was recognised, so the property is not
    // passed on to a base loader.
    if (!error.empty()) reader->reportProperty(node, name, error + "; the default is kept");
    return true;
}

// An image for a sprite: a file name, {"file": name} or {"frame": sprite frame name}.
SpriteFrame* readFrame(const Json::Value& v, std::string& error) {
    // At most one of the two is filled. The file key is tested before the frame key, so an object
    // with both loads the file. Indexing a const JSON object by an absent key gives a null value,
    // which fails isString and moves on to the next test.
    std::string file, frame;
    if (v.isString()) file = v.asString();
    else if (v.isObject() && v["file"].isString()) file = v["file"].asString();
    else if (v.isObject() && v["frame"].isString()) frame = v["frame"].asString();
    else {
        error = "expected an image file or {\"frame\": name}, found " + describe(v);
        return nullptr;
    }
    if (!frame.empty()) {
        SpriteFrame* found = SpriteFrameCache::shared().spriteFrameByName(frame);
        if (!found) error = "no sprite frame named \"" + frame + "\"";
        return found;
    }
    Texture2D* texture = TextureCache::shared().addImage(file);
    if (!texture) {
        error = "image \"" + file + "\" did not load";
        return nullptr;
    }
    // The frame covers the whole image: a content size of 64 by 32 gives a rectangle at the
    // origin, 64 wide and 32 high.
    return SpriteFrame::createWithTexture(texture, Rect(Point(), texture->getContentSize()));
}

constexpr double kMaxFontSize = 1024;   // points

// One bad component rejects the whole colour. [1, 0.5, 0, 1] is accepted, while [255, 0, 0, 1]
// fails at its first entry and a list of three fails on its length.
std::optional<Color4F> readColor4F(const Json::Value& v, std::string& error) {
    if (!v.isArray() || v.size() != 4) {
        error = "expected [r, g, b, a] from 0 to 1, found " + describe(v);
        return std::nullopt;
    }
    float c[4];
    for (unsigned i = 0; i < 4; ++i) {
        // The range test is a negated "inside", so a NaN fails it too. Booleans are refused
        // separately, so true does not pass as 1 whatever isNumeric says of it.
        if (!v[i].isNumeric() || v[i].isBool() || !(v[i].asDouble() >= 0 && v[i].asDouble() <= 1)) {
            error = "expected [r, g, b, a] from 0 to 1, found " + describe(v);
            return std::nullopt;
        }
        c[i] = v[i].asFloat();
    }
    return Color4F{c[0], c[1], c[2], c[3]};
}

}   // namespace

// ---- Layer, LayerColor -------------------------------------------------------------

Node* LayerLoader::createNode(Node*, LayoutReader*) { return Layer::create(); }

bool LayerLoader::onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& raw,
                                   LayoutReader* reader) {
    // The cast is unchecked, so node must be a Layer. LayerColorLoader and MenuLoader forward
    // their own nodes here and rely on those types deriving from Layer.
    auto* layer = static_cast<Layer*>(node);
    std::string error;
    if (name == "touchEnabled") {
        if (auto b = readBool(typedValue(raw), error)) layer->setTouchEnabled(*b);
    } else if (name == "keypadEnabled") {
        if (auto b = readBool(typedValue(raw), error)) layer->setKeypadEnabled(*b);
    } else {
        return NodeLoaderBase::onHandleProperty(node, parent, name, raw, reader);
    }
    return done(reader, node, name, error);
}

Node* LayerColorLoader::createNode(Node*, LayoutReader*) { return LayerColor::create(); }

bool LayerColorLoader::onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& raw,
                                        LayoutReader* reader) {
    // Colour properties are offered to the shared handler first, and a true answer ends the work
    // here. Only blendFunc is this loader's own; the rest goes to LayerLoader.
    if (handleColorProperty(node, name, raw, reader)) return true;
    if (name != "blendFunc") return LayerLoader::onHandleProperty(node, parent, name, raw, reader);
    std::string error;
    if (auto blend = readBlendFunc(typedValue(raw), error)) static_cast<LayerColor*>(node)->setBlendFunc(*blend);
    return done(reader, node, name, error);
}

// ---- Sprite, Label --------------------------------------------------------------------

Node* SpriteLoader::createNode(Node*, LayoutReader*) { return Sprite::create(); }

bool SpriteLoader::onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& raw,
                                    LayoutReader* reader) {
    if (handleColorProperty(node, name, raw, reader)) return true;
    auto* sprite = static_cast<Sprite*>(node);
    const Json::Value& value = typedValue(raw);
    std::string error;
    if (name == "displayFrame") {
        // A null frame skips the setter, so the sprite keeps what it showed before.
        if (SpriteFrame* frame = readFrame(value, error)) sprite->setDisplayFrame(frame);
    } else if (name == "flip") {
        // Both entries are checked before either setter runs, so [true, 1] flips neither axis.
        if (!value.isArray() || value.size() != 2 || !value[0].isBool() || !value[1].isBool()) {
            error = "expected [flip x, flip y] as true/false, found " + describe(value);
        } else {
            sprite->setFlipX(value[0].asBool());
            sprite->setFlipY(value[1].asBool());
        }
    } else if (name == "blendFunc") {
        if (auto blend = readBlendFunc(value, error)) sprite->setBlendFunc(*blend);
    } else {
        return NodeLoaderBase::onHandleProperty(node, parent, name, raw, reader);
    }
    return done(reader, node, name, error);
}

// The system font at 24 stays in force when a layout gives no fontName or fontSize.
Node* LabelLoader::createNode(Node*, LayoutReader*) { return Label::create("", "system", 24); }

bool LabelLoader::onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& raw,
                                   LayoutReader* reader) {
    auto* label = static_cast<Label*>(node);
    const Json::Value& value = typedValue(raw);
    std::string error;
    if (name == "string") {
        if (auto text = readText(value, error)) label->setString(*text);
    } else if (name == "fontName") {
        if (auto font = readText(value, error)) label->setFontName(*font);
    } else if (name == "fontSize") {
        // The range handed to the reader starts at 1, so a size of 0 or below lies outside it.
        if (auto size = readFloatIn(value, {1, kMaxFontSize}, error)) label->setFontSize(*size);
    } else if (name == "dimensions") {
        // The parent supplies the reference size, since the label's own size is what this property
        // helps to set.
        if (auto size = readSize(value, reader->referenceSize(parent), error)) label->setDimensions(*size);
    } else if (name == "horizontalAlignment") {
        // A value that is not a string becomes empty text, which matches none of the names and
        // ends in the error branch. Calling asString straight away would fail on an array or
        // object. The error describes the original value, not the empty text.
        std::string a = value.isString() ? value.asString() : "";
        if (a == "left") label->setHorizontalAlignment(TextHAlignment::Left);
        else if (a == "centre" || a == "center") label->setHorizontalAlignment(TextHAlignment::Centre);
        else if (a == "right") label->setHorizontalAlignment(TextHAlignment::Right);
        else error = "expected \"left\", \"centre\" or \"right\", found " + describe(value);
    } else if (name == "verticalAlignment") {
        std::string a = value.isString() ? value.asString() : "";
        if (a == "top") label->setVerticalAlignment(TextVAlignment::Top);
        else if (a == "centre" || a == "center") label->setVerticalAlignment(TextVAlignment::Centre);
        else if (a == "bottom") label->setVerticalAlignment(TextVAlignment::Bottom);
        else error = "expected \"top\", \"centre\" or \"bottom\", found " + describe(value);
    } else {
        // Falls back to SpriteLoader, so a label also takes the colour properties, flip, blendFunc
        // and displayFrame. The unchecked cast there needs Label to derive from Sprite.
        return SpriteLoader::onHandleProperty(node, parent, name, raw, reader);
    }
    return done(reader, node, name, error);
}

// ---- Menu, MenuItemImage ----------------------------------------------------------------

Node* MenuLoader::createNode(Node*, LayoutReader*) { return Menu::create(); }

bool MenuLoader::onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& raw,
                                  LayoutReader* reader) {
    // Only enabled is handled here. The rest goes to LayerLoader, so a menu also accepts
    // touchEnabled and keypadEnabled.
    if (name != "enabled") return LayerLoader::onHandleProperty(node, parent, name, raw, reader);
    std::string error;
    if (auto b = readBool(typedValue(raw), error)) static_cast<Menu*>(node)->setEnabled(*b);
    return done(reader, node, name, error);
}

Node* MenuItemImageLoader::createNode(Node*, LayoutReader*) {
    // The images come as properties; an empty item until then.
    return MenuItemSprite::create(Sprite::create(), nullptr, nullptr, nullptr, nullptr);
}

bool MenuItemImageLoader::onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& raw,
                                           LayoutReader* reader) {
    auto* item = static_cast<MenuItemSprite*>(node);
    const Json::Value& value = typedValue(raw);
    std::string error;
    if (name == "normalImage" || name == "selectedImage" || name == "disabledImage") {
        // The three image names share one read and differ only in the setter called. When the read
        // fails, no sprite is made and the item keeps its present image.
        if (SpriteFrame* frame = readFrame(value, error)) {
            Sprite* image = Sprite::createWithSpriteFrame(frame);
            if (name == "normalImage") item->setNormalImage(image);
            else if (name == "selectedImage") item->setSelectedImage(image);
            else item->setDisabledImage(image);
        }
    } else if (name == "block") {
        Ref* target = nullptr;
        SEL_MenuHandler selector = nullptr;
        // The reader fills target and selector together, and the item changes only when it answers
        // true. error is not passed in, so after a false answer it is still empty and done reports
        // nothing.
        if (reader->resolveMenuSelector(node, value, target, selector)) item->setTarget(target, selector);
    } else if (name == "enabled") {
        if (auto b = readBool(value, error)) item->setEnabled(*b);
    } else if (!handleColorProperty(node, name, raw, reader)) {
        // Reached only when the colour handler declines the name as well. When it accepts, control
        // drops to done with an empty error, which simply answers true.
        return NodeLoaderBase::onHandleProperty(node, parent, name, raw, reader);
    }
    return done(reader, node, name, error);
}

// ---- ParticleSystem ------------------------------------------------------------------------

Node* ParticleSystemLoader::createNode(Node*, LayoutReader*) { return ParticleSystem::create(); }

bool ParticleSystemLoader::onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& raw,
                                            LayoutReader* reader) {
    auto* particles = static_cast<ParticleSystem*>(node);
    const Json::Value& value = typedValue(raw);
    using FloatSetter = void (ParticleSystem::*)(float);
    struct FloatProperty {
        const char* name;
        FloatSetter setter;
        Range range;
    };
    constexpr Range kRate{0, ParticleSystem::kMaxEmissionRate};
    constexpr Range kSeconds{0, ParticleSystem::kMaxSeconds};
    constexpr Range kDuration{ParticleSystem::kDurationForever, ParticleSystem::kMaxSeconds};
    constexpr Range kSize{0, ParticleSystem::kMaxSize};
    constexpr Range kEndSize{ParticleSystem::kSizeSameAsStart, ParticleSystem::kMaxSize};
    static const FloatProperty kFloats[] = {
        {"emissionRate", &ParticleSystem::setEmissionRate, kRate},
        {"duration", &ParticleSystem::setDuration, kDuration},
        {"life", &ParticleSystem::setLife, kSeconds},
        {"lifeVar", &ParticleSystem::setLifeVar, kSeconds},
        {"speed", &ParticleSystem::setSpeed, kAnyNumber},
        {"speedVar", &ParticleSystem::setSpeedVar, kAnyNumber},
        {"angle", &ParticleSystem::setAngle, kAnyNumber},
        {"angleVar", &ParticleSystem::setAngleVar, kAnyNumber},
        {"startSize", &ParticleSystem::setStartSize, kSize},
        {"startSizeVar", &ParticleSystem::setStartSizeVar, kSize},
        {"endSize", &ParticleSystem::setEndSize, kEndSize},
        {"endSizeVar", &ParticleSystem::setEndSizeVar, kSize},
        {"startSpin", &ParticleSystem::setStartSpin, kAnyNumber},
        {"endSpin", &ParticleSystem::setEndSpin, kAnyNumber},
        {"radialAccel", &ParticleSystem::setRadialAccel, kAnyNumber},
        {"tangentialAccel", &ParticleSystem::setTangentialAccel, kAnyNumber},
    };
    using ColorSetter = void (ParticleSystem::*)(const Color4F&);
    static const std::pair<const char*, ColorSetter> kColors[] = {
        {"startColor", &ParticleSystem::setStartColor},
        {"startColorVar", &ParticleSystem::setStartColorVar},
        {"endColor", &ParticleSystem::setEndColor},
        {"endColorVar", &ParticleSystem::setEndColorVar},
    };
    std::string error;
    for (const FloatProperty& property : kFloats)
        if (name == property.name) {
            if (auto f = readFloatIn(value, property.range, error)) (particles->*property.setter)(*f);
            return done(reader, node, name, error);
        }
    for (const auto& [key, setter] : kColors)
        if (name == key) {
            if (auto c = readColor4F(value, error)) (particles->*setter)(*c);
            return done(reader, node, name, error);
        }
    if (name == "totalParticles") {
        if (auto n = readIntIn(value, {0, ParticleSystem::kMaxParticles}, error))
            particles->setTotalParticles(static_cast<unsigned>(*n));
    } else if (name == "gravity") {
        if (auto p = readPair(value, error)) particles->setGravity(*p);
    } else if (name == "posVar") {
        if (auto p = readPair(value, error)) particles->setPosVar(*p);
    } else if (name == "texture") {
        if (auto file = readText(value, error)) {
            if (Texture2D* texture = TextureCache::shared().addImage(*file)) particles->setTexture(texture);
            else error = "image \"" + *file + "\" did not load";
        }
    } else if (name == "blendFunc") {
        if (auto blend = readBlendFunc(value, error)) particles->setBlendFunc(*blend);
    } else if (name == "positionType") {
        std::string type = value.isString() ? value.asString() : "";
        if (type == "free") particles->setPositionType(ParticlePositionType::Free);
        else if (type == "relative") particles->setPositionType(ParticlePositionType::Relative);
        else if (type == "grouped") particles->setPositionType(ParticlePositionType::Grouped);
        else error = "expected \"free\", \"relative\" or \"grouped\", found " + describe(value);
    } else {
        return NodeLoaderBase::onHandleProperty(node, parent, name, raw, reader);
    }
    return done(reader, node, name, error);
}

// ---- SubFile ------------------------------------------------------------------------------------

LayoutSubFileNode* LayoutSubFileNode::create() { return createInitialised<LayoutSubFileNode>(); }

// releaseAndClear nulls the field before it releases, so code run by the embedded root's
// destruction cannot reach the old pointer through this node.
LayoutSubFileNode::~LayoutSubFileNode() { releaseAndClear(m_pEmbeddedRoot); }

Node* SubFileLoader::createNode(Node*, LayoutReader*) { return LayoutSubFileNode::create(); }

bool SubFileLoader::onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& raw,
                                     LayoutReader* reader) {
    if (name != "file") return NodeLoaderBase::onHandleProperty(node, parent, name, raw, reader);
    auto* subFile = static_cast<LayoutSubFileNode*>(node);
    std::string error;
    if (auto file = readText(typedValue(raw), error)) {
        // Set before the load is tried, so the node keeps the file name even when the embedded
        // layout does not load.
        subFile->setFile(*file);
        // The embedded layout gets the reference size of this node's parent, the same one
        // LabelLoader uses for a label's dimensions, and not a size taken from the sub-file node.
        Node* embedded = reader->readEmbeddedFile(*file, reader->referenceSize(parent));
        // A null result never replaces a root set earlier; it only fills error for done to report.
        if (embedded) subFile->setEmbeddedRoot(embedded);
        else error = "the embedded layout \"" + *file + "\" did not load";
    }
    return done(reader, node, name, error);
}

}   // namespace engine

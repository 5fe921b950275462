#include "engine/layout/LayoutReader.h"

#include <json/json.h>

#include <algorithm>
#include <memory>

#include "engine/actions/Action.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/layout/BuiltInLoaders.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutValues.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Node.h"
#include "engine/platform/FileUtils.h"

namespace engine {

using namespace layoutvalues;

namespace {
constexpr const char* kTag = "LayoutReader";
constexpr layoutvalues::Range kEasingRate{0.01, 100};   // the exponent of easeIn, easeOut, easeInOut
LayoutSubFileListener* g_pSubFileListener = nullptr;
// The files being read, outermost first: a layout that embeds itself, directly or
// through others, would otherwise be read without end.
std::vector<std::string> g_vecFilesBeingRead;
// Bounds on one read, its embedded files included: the app's layouts embed at most three deep
// and the largest has a few hundred nodes, while a chain of files embedding the next (even
// twice each) would overflow the stack or never end.
constexpr size_t kDeepestEmbedding = 16;
constexpr size_t kMostNodesARead = 20000;
size_t g_nNodesThisRead = 0;            // nodes made since the outermost file's read began
bool g_bNodeBudgetReported = false;     // the budget's diagnostic was given in this read

// "a.ccbi -> b.ccbi -> c.ccbi": the files being read, outermost first.
std::string chainOfFiles() {
    std::string chain;
    for (const std::string& file : g_vecFilesBeingRead) chain += (chain.empty() ? "" : " -> ") + file;
    return chain;
}

struct PropertyName {
    const char* name;
    TrackProperty property;
};
constexpr PropertyName kTrackProperties[] = {
    {"position", TrackProperty::Position},
    {"scale", TrackProperty::Scale},
    {"rotation", TrackProperty::Rotation},
    {"opacity", TrackProperty::Opacity},
    {"color", TrackProperty::Color},
    {"visible", TrackProperty::Visible},
    {"displayFrame", TrackProperty::DisplayFrame},
};

struct EasingName {
    const char* name;
    KeyframeEasing easing;
};
constexpr EasingName kEasings[] = {
    {"instant", KeyframeEasing::Instant},     {"linear", KeyframeEasing::Linear},
    {"easeIn", KeyframeEasing::EaseIn},       {"easeOut", KeyframeEasing::EaseOut},
    {"easeInOut", KeyframeEasing::EaseInOut}, {"backOut", KeyframeEasing::BackOut},
};

std::optional<KeyframeValue> readKeyframeValue(TrackProperty property, const Json::Value& v, const Size& reference,
                                               std::string& error) {
    KeyframeValue value;
    switch (property) {
        case TrackProperty::Position: {
            auto p = readPosition(v, reference, error);
            if (!p) return std::nullopt;
            value.point = *p;
            break;
        }
        case TrackProperty::Scale: {
            auto s = readScale(v, error);
            if (!s) return std::nullopt;
            value.point = *s;
            break;
        }
        case TrackProperty::Rotation: {
            auto r = readFloat(v, error);
            if (!r) return std::nullopt;
            value.number = *r;
            break;
        }
        case TrackProperty::Opacity: {
            auto o = readInt(v, error);
            if (!o) return std::nullopt;
            if (*o < 0 || *o > 255) {
                error = "expected an opacity from 0 to 255, found " + std::to_string(*o);
                return std::nullopt;
            }
            value.number = static_cast<float>(*o);
            break;
        }
        case TrackProperty::Color: {
            auto c = readColor3(v, error);
            if (!c) return std::nullopt;
            value.color = *c;
            break;
        }
        case TrackProperty::Visible: {
            auto b = readBool(v, error);
            if (!b) return std::nullopt;
            value.flag = *b;
            break;
        }
        case TrackProperty::DisplayFrame:
            if (v.isString()) value.frame = v.asString();
            else if (v.isObject() && v["frame"].isString()) value.frame = v["frame"].asString();
            else if (v.isObject() && v["file"].isString()) value.frame = v["file"].asString();
            else {
                error = "expected an image file or {\"frame\": name}, found " + describe(v);
                return std::nullopt;
            }
            break;
    }
    return value;
}
}   // namespace

LayoutReader* LayoutReader::create(NodeLoaderLibrary* library) { return createWith(&LayoutReader::init, library); }

// A null library is refused here because readNode later uses m_pLibrary without testing it.
bool LayoutReader::init(NodeLoaderLibrary* library) {
    if (!library) return false;
    assignRetained(m_pLibrary, library);
    return true;
}

LayoutReader::~LayoutReader() {
    releaseAndClear(m_pAnimationManager);
    releaseAndClear(m_pLibrary);
}

void LayoutReader::setSubFileListener(LayoutSubFileListener* listener) { g_pSubFileListener = listener; }

// ---- diagnostics -----------------------------------------------------------------------

std::string LayoutReader::pathOf(Node* node) const {
    // Looks up with find rather than operator[], so asking about a node that did not come from the
    // layout's JSON adds no entry and gives "?".
    auto found = m_mapPaths.find(node);
    return found == m_mapPaths.end() ? std::string("?") : found->second;
}

void LayoutReader::report(Node* node, const std::string& message) {
    ENGINE_LOGE(kTag, "%s: %s: %s", m_strFile.c_str(), pathOf(node).c_str(), message.c_str());
}

void LayoutReader::reportProperty(Node* node, const std::string& property, const std::string& message) {
    report(node, "property \"" + property + "\": " + message);
}

// ---- reading ------------------------------------------------------------------------------

Size LayoutReader::referenceSize(Node* parent) const { return parent ? parent->getContentSize() : m_canvasSize; }

// The resolved path is used only to fetch the text. The name as asked for goes on to the
// diagnostics and to the stack that readEmbeddedFile searches.
Node* LayoutReader::readNodeGraphFromFile(const std::string& file, Ref* owner, const Size& canvasSize) {
    ResolvedPath resolved = FileUtils::shared().resolve(file);
    if (!resolved.found) {
        ENGINE_LOGE(kTag, "%s: layout file not found", file.c_str());
        return nullptr;
    }
    return readNodeGraphFromData(FileUtils::shared().getStringFromFile(resolved.path), file, owner, canvasSize);
}

Node* LayoutReader::readNodeGraphFromData(const std::string& text, const std::string& file, Ref* owner,
                                          const Size& canvasSize) {
    m_strFile = file;
    m_pOwner = owner;
    m_canvasSize = canvasSize;
    if (g_vecFilesBeingRead.empty()) {
        g_nNodesThisRead = 0;
        g_bNodeBudgetReported = false;
    }
    g_vecFilesBeingRead.push_back(file);
    Node* root = nullptr;
    try {
        root = readDocument(text);
    } catch (const Json::Exception& e) {
        // A value of an unexpected JSON kind somewhere the reader did not check: the
        // file is refused whole rather than read half.
        ENGINE_LOGE(kTag, "%s: unexpected content (%s); nothing was read", file.c_str(), e.what());
    }
    g_vecFilesBeingRead.pop_back();
    return root;
}

Node* LayoutReader::readDocument(const std::string& text) {
    const std::string& file = m_strFile;
    Json::Value document;
    std::string errors;
    if (!parseJsonText(text, document, errors)) {
        ENGINE_LOGE(kTag, "%s: not valid JSON: %s", file.c_str(), errors.c_str());
        return nullptr;
    }
    if (!document.isObject() || !document["root"].isObject()) {
        ENGINE_LOGE(kTag, "%s: a layout is an object whose \"root\" is the root node", file.c_str());
        return nullptr;
    }

    // The manager has to exist before the headers are read into it and before any loader or
    // listener can ask for it through getAnimationManager.
    assignRetained(m_pAnimationManager, LayoutAnimationManager::create());
    if (!readTimelineHeaders(document)) return nullptr;
    Node* root = readNode(document["root"], nullptr, "root");
    if (!root) {
        ENGINE_LOGE(kTag, "%s: the root node could not be made; nothing was read", file.c_str());
        return nullptr;
    }
    m_pAnimationManager->setRootNode(root);
    readTimelineContents(document);
    // Comes after the tracks are read: those name the sub-file nodes, and finishSubFiles moves
    // them over to the embedded roots.
    root = finishSubFiles(root);
    // Set a second time because the root may itself have been a sub-file node, in which case
    // finishSubFiles answers a different node from the one set above.
    m_pAnimationManager->setRootNode(root);
    root->setUserObject(m_pAnimationManager);

    // Auto-play starts last, when the tracks are complete and have been moved to the nodes that
    // stay in the tree.
    int autoPlay = m_pAnimationManager->getAutoPlaySequenceId();
    if (autoPlay != LayoutAnimationManager::kNoTimeline)
        m_pAnimationManager->runAnimationsForSequenceIdTweenDuration(autoPlay, 0);
    return root;
}

Node* LayoutReader::readNode(const Json::Value& json, Node* parent, const std::string& path) {
    if (!json.isObject()) {
        ENGINE_LOGE(kTag, "%s: %s: a node is an object, found %s; skipped", m_strFile.c_str(), path.c_str(),
                    describe(json).c_str());
        return nullptr;
    }
    if (++g_nNodesThisRead > kMostNodesARead) {
        if (!g_bNodeBudgetReported)
            ENGINE_LOGE(kTag, "%s: more than %zu nodes in one layout with its embedded files (%s); the rest are left out",
                        m_strFile.c_str(), kMostNodesARead, chainOfFiles().c_str());
        g_bNodeBudgetReported = true;
        return nullptr;
    }
    std::string className = textOr(json, "class", "");
    std::string nodePath = path + ":" + className;
    if (json["id"].isString()) nodePath += " \"" + json["id"].asString() + "\"";
    NodeLoader* loader = m_pLibrary->getNodeLoader(className);
    if (!loader) {
        ENGINE_LOGE(kTag, "%s: %s: unknown class \"%s\"; the node and its children are skipped", m_strFile.c_str(),
                    nodePath.c_str(), className.c_str());
        return nullptr;
    }
    Node* node = loader->createNode(parent, this);
    if (!node) {
        ENGINE_LOGE(kTag, "%s: %s: the node could not be made; it and its children are skipped", m_strFile.c_str(),
                    nodePath.c_str());
        return nullptr;
    }
    m_mapPaths[node] = nodePath;
    if (!parent) m_pDocumentRoot = node;
    if (json["id"].isString()) {
        const std::string& id = json["id"].asString();
        if (m_mapIds.count(id)) report(node, "the id \"" + id + "\" is already taken; timelines see the first node");
        else m_mapIds[id] = node;
    }

    const Json::Value& properties = json["properties"];
    if (properties.isObject()) {
        for (const std::string& name : properties.getMemberNames()) {
            // A loader reading a value as the wrong JSON kind makes jsoncpp throw: that
            // property is reported and skipped, the rest of the node is read.
            try {
                if (!loader->onHandleProperty(node, parent, name, properties[name], this))
                    loader->onHandleUnknownProperty(node, parent, name, properties[name], this);
            } catch (const Json::Exception& e) {
                reportProperty(node, name,
                               std::string("has a value of the wrong kind (") + e.what() + "); the default is kept");
            }
        }
    } else if (!properties.isNull()) {
        report(node, "\"properties\" must be an object; none were set");
    }

    const Json::Value& children = json["children"];
    if (children.isArray()) {
        for (Json::ArrayIndex i = 0; i < children.size(); ++i)
            if (Node* child = readNode(children[i], node, nodePath + "/" + std::to_string(i))) node->addChild(child);
    } else if (!children.isNull()) {
        report(node, "\"children\" must be an array; none were read");
    }

    loader->onNodeLoaded(node, this);
    if (auto* subFile = dynamic_cast<LayoutSubFileNode*>(node)) {
        m_vecSubFiles.push_back(subFile);
        m_mapMemberVariables[subFile] = json;   // assigned to the embedded root once it takes the place
    } else {
        assignMemberVariable(json, node);
    }
    return node;
}

// Leaves quietly when the name is missing or empty, or when the target does not implement
// LayoutMemberVariableAssigner. A null owner ends the same way, since dynamic_cast of null gives
// null.
void LayoutReader::assignMemberVariable(const Json::Value& json, Node* node) {
    const Json::Value& name = json["memberVariable"];
    if (name.isNull()) return;
    if (!name.isString()) {
        report(node, "\"memberVariable\" must be a text");
        return;
    }
    if (name.asString().empty()) return;
    std::string targetName = textOr(json, "memberVariableTarget", "owner");
    Ref* target = targetName == "root" ? static_cast<Ref*>(m_pDocumentRoot) : m_pOwner;
    if (auto* assigner = dynamic_cast<LayoutMemberVariableAssigner*>(target))
        assigner->onAssignLayoutMemberVariable(target, name.asString(), node);
}

bool LayoutReader::resolveMenuSelector(Node* node, const Json::Value& value, Ref*& target, SEL_MenuHandler& selector) {
    if (!value.isObject() || !value["selector"].isString()) {
        reportProperty(node, "block",
                       "expected {\"selector\": name, \"target\": \"owner\" or \"root\"}, found " + describe(value));
        return false;
    }
    std::string name = value["selector"].asString();
    target = textOr(value, "target", "owner") == "root" ? static_cast<Ref*>(m_pDocumentRoot) : m_pOwner;
    auto* resolver = dynamic_cast<LayoutSelectorResolver*>(target);
    selector = resolver ? resolver->onResolveMenuItemSelector(target, name) : nullptr;
    if (!selector) {
        reportProperty(node, "block", "nothing answers the selector \"" + name + "\"; the item does nothing");
        return false;
    }
    return true;
}

Node* LayoutReader::readEmbeddedFile(const std::string& file, const Size& canvasSize) {
    if (std::find(g_vecFilesBeingRead.begin(), g_vecFilesBeingRead.end(), file) != g_vecFilesBeingRead.end()) {
        ENGINE_LOGE(kTag, "%s: embeds itself (%s -> %s); the embedded copy is skipped", m_strFile.c_str(),
                    chainOfFiles().c_str(), file.c_str());
        return nullptr;
    }
    if (g_vecFilesBeingRead.size() >= kDeepestEmbedding) {
        ENGINE_LOGE(kTag, "%s: embeds files more than %zu deep (%s -> %s); the embedded file is skipped",
                    m_strFile.c_str(), kDeepestEmbedding, chainOfFiles().c_str(), file.c_str());
        return nullptr;
    }
    LayoutReader* reader = LayoutReader::create(m_pLibrary);
    return reader ? reader->readNodeGraphFromFile(file, m_pOwner, canvasSize) : nullptr;
}

// ---- sub-files ------------------------------------------------------------------------------

Node* LayoutReader::finishSubFiles(Node* root) {
    for (LayoutSubFileNode* subFile : m_vecSubFiles) {
        Node* embedded = subFile->getEmbeddedRoot();
        // A copy, needed after the node has been swapped out to assign the member variable to the
        // embedded root.
        const Json::Value json = m_mapMemberVariables[subFile];
        if (!embedded) continue;   // reported when its file failed; the empty node stays
        // The listener runs before the sub-file node's values are copied over. Whatever it sets
        // directly on the embedded root for position, rotation, scale, tag or visibility is
        // therefore overwritten below.
        if (g_pSubFileListener) g_pSubFileListener->onSubFileLoaded(subFile, embedded, this);

        // The sub-file node's placement replaces that of the embedded root, so one layout can be
        // embedded several times at different positions.
        embedded->setPosition(subFile->getPosition());
        embedded->setRotation(subFile->getRotation());
        embedded->setScaleX(subFile->getScaleX());
        embedded->setScaleY(subFile->getScaleY());
        embedded->setTag(subFile->getTag());
        embedded->setVisible(subFile->isVisible());
        if (embedded->isColorNode()) {
            embedded->setCascadeColorEnabled(subFile->isCascadeColorEnabled());
            embedded->setCascadeOpacityEnabled(subFile->isCascadeOpacityEnabled());
            embedded->setColor(subFile->getColor());
            embedded->setOpacity(subFile->getOpacity());
        }
        // Tracks were read against the sub-file node, which is about to leave the tree; they have
        // to follow to the node that takes its place.
        m_pAnimationManager->moveAnimationsFromNode(subFile, embedded);
        // The embedded root was read by another reader, so this one has no path for it yet. It
        // takes over the path of the sub-file node.
        m_mapPaths[embedded] = pathOf(subFile);
        for (auto& [id, node] : m_mapIds)
            if (node == subFile) node = embedded;

        // Holds the embedded root while the sub-file node lets go of it and the parent takes it.
        // The autorelease below balances this retain, and when there is no parent it leaves the
        // new document root autoreleased.
        embedded->retain();
        subFile->setEmbeddedRoot(nullptr);
        if (Node* parent = subFile->getParent()) parent->replaceChild(subFile, embedded);
        // Must come before assignMemberVariable, which reads m_pDocumentRoot when the target is
        // "root".
        if (subFile == root) {
            root = embedded;
            m_pDocumentRoot = embedded;
        }
        embedded->autorelease();
        assignMemberVariable(json, embedded);
    }
    m_vecSubFiles.clear();
    m_mapMemberVariables.clear();
    return root;
}

// ---- timelines -------------------------------------------------------------------------------

bool LayoutReader::readTimelineHeaders(const Json::Value& document) {
    const Json::Value& timelines = document["timelines"];
    if (timelines.isNull()) return true;
    if (!timelines.isArray()) {
        ENGINE_LOGE(kTag, "%s: \"timelines\" must be an array; the layout has none", m_strFile.c_str());
        return true;
    }
    for (Json::ArrayIndex i = 0; i < timelines.size(); ++i) {
        const Json::Value& t = timelines[i];
        std::string error;
        std::string name = textOr(t, "name", "");
        auto duration = t.isObject() ? readFloatIn(t["duration"], kTimelineSeconds, error) : std::nullopt;
        if (name.empty() || !duration) {
            ENGINE_LOGE(kTag, "%s: timeline %u needs a \"name\" and a \"duration\" in seconds; skipped",
                        m_strFile.c_str(), i);
            continue;
        }
        int id = t["id"].isInt() ? t["id"].asInt() : static_cast<int>(i);
        if (m_pAnimationManager->timelineById(id) ||
            m_pAnimationManager->getSequenceId(name) != LayoutAnimationManager::kNoTimeline) {
            ENGINE_LOGE(kTag, "%s: timeline \"%s\" repeats a name or id; skipped", m_strFile.c_str(), name.c_str());
            continue;
        }
        m_pAnimationManager->addTimeline(name, id, *duration);
        if (boolOr(t, "autoPlay", false)) {
            if (m_pAnimationManager->getAutoPlaySequenceId() == LayoutAnimationManager::kNoTimeline)
                m_pAnimationManager->setAutoPlaySequenceId(id);
            else
                ENGINE_LOGE(kTag, "%s: timeline \"%s\" is a second auto-play timeline; the first one plays",
                            m_strFile.c_str(), name.c_str());
        }
    }
    return true;
}

// A second pass over the same array, possible only now that the nodes exist and their ids are
// known.
void LayoutReader::readTimelineContents(const Json::Value& document) {
    const Json::Value& timelines = document["timelines"];
    if (!timelines.isArray()) return;
    for (const Json::Value& t : timelines) {
        if (!t.isObject()) continue;
        std::string name = textOr(t, "name", "");
        int id = m_pAnimationManager->getSequenceId(name);
        auto* timeline = const_cast<LayoutAnimationManager::Timeline*>(m_pAnimationManager->timelineById(id));
        if (!timeline) continue;
        std::string where = m_strFile + ": timeline \"" + name + "\"";
        if (t["next"].isString()) {
            // Looked up in this pass because "next" may name a timeline that stands further down
            // in the file, and by now all headers have been added.
            int next = m_pAnimationManager->getSequenceId(t["next"].asString());
            if (next == LayoutAnimationManager::kNoTimeline)
                ENGINE_LOGE(kTag, "%s: \"next\" names no timeline (\"%s\")", where.c_str(), t["next"].asCString());
            timeline->chainedId = next;
        }
        if (t["tracks"].isArray())
            for (const Json::Value& track : t["tracks"]) readTrack(*timeline, track, where);
        if (t["callbacks"].isArray())
            for (const Json::Value& callback : t["callbacks"]) readCallback(*timeline, callback, where);
    }
}

void LayoutReader::readTrack(LayoutAnimationManager::Timeline& timeline, const Json::Value& json,
                             const std::string& where) {
    std::string nodeId = textOr(json, "node", "");
    std::string propertyName = textOr(json, "property", "");
    Node* node = nodeById(nodeId);
    if (!node) {
        ENGINE_LOGE(kTag, "%s: a track names the node \"%s\", which the layout does not have; skipped", where.c_str(),
                    nodeId.c_str());
        return;
    }
    const PropertyName* property = nullptr;
    for (const PropertyName& p : kTrackProperties)
        if (propertyName == p.name) property = &p;
    if (!property) {
        ENGINE_LOGE(kTag, "%s: node \"%s\": \"%s\" cannot be animated; the track is skipped", where.c_str(),
                    nodeId.c_str(), propertyName.c_str());
        return;
    }
    LayoutAnimationManager::Track track;
    track.node = node;
    track.property = property->property;
    Size reference = referenceSize(node->getParent());
    const Json::Value& keyframes = json["keyframes"];
    for (Json::ArrayIndex i = 0; keyframes.isArray() && i < keyframes.size(); ++i) {
        const Json::Value& k = keyframes[i];
        std::string error = "a keyframe is an object with \"time\" and \"value\"";
        auto time = k.isObject() ? readFloatIn(k["time"], kTimelineSeconds, error) : std::nullopt;
        auto value = time ? readKeyframeValue(property->property, k["value"], reference, error) : std::nullopt;
        if (!value) {
            ENGINE_LOGE(kTag, "%s: node \"%s\" %s: a keyframe is skipped: %s", where.c_str(), nodeId.c_str(),
                        propertyName.c_str(), error.c_str());
            continue;
        }
        LayoutKeyframe keyframe;
        keyframe.time = *time;
        keyframe.value = *value;
        std::string easing = textOr(k, "easing", "linear");
        bool known = false;
        for (const EasingName& e : kEasings)
            if (easing == e.name) {
                keyframe.easing = e.easing;
                known = true;
            }
        if (!known)
            ENGINE_LOGE(kTag, "%s: node \"%s\": unknown easing \"%s\"; linear is used", where.c_str(), nodeId.c_str(),
                        easing.c_str());
        if (!k["rate"].isNull()) {
            std::string rateError;
            if (auto rate = readFloatIn(k["rate"], kEasingRate, rateError)) keyframe.easingRate = *rate;
            else
                ENGINE_LOGE(kTag, "%s: node \"%s\": easing \"rate\": %s; the default is kept", where.c_str(),
                            nodeId.c_str(), rateError.c_str());
        }
        track.keyframes.push_back(keyframe);
    }
    if (!track.keyframes.empty()) m_pAnimationManager->addTrack(timeline, std::move(track));
}

void LayoutReader::readCallback(LayoutAnimationManager::Timeline& timeline, const Json::Value& json,
                                const std::string& where) {
    std::string error;
    std::string name = textOr(json, "name", "");
    float seconds = 0;
    if (auto time = json.isObject() ? readFloatIn(json["time"], kTimelineSeconds, error) : std::nullopt)
        seconds = *time;
    else name.clear();
    if (name.empty()) {
        ENGINE_LOGE(kTag, "%s: a call-back keyframe needs a \"time\" and a \"name\"; skipped", where.c_str());
        return;
    }
    Node* target = textOr(json, "target", "root") == "owner" ? dynamic_cast<Node*>(m_pOwner) : nullptr;
    if (!target) target = m_pDocumentRoot;
    auto* resolver = dynamic_cast<LayoutSelectorResolver*>(m_pOwner);
    Action* action = resolver ? resolver->onResolveCallbackKeyframe(target, name) : nullptr;
    if (!action) {
        ENGINE_LOGW(kTag, "%s: nothing answers the call-back \"%s\" at %g s; it does nothing", where.c_str(),
                    name.c_str(), seconds);
        return;
    }
    m_pAnimationManager->addCallback(timeline, seconds, name, action);
}

Node* LayoutReader::nodeById(const std::string& id) const {
    auto found = m_mapIds.find(id);
    return found == m_mapIds.end() ? nullptr : found->second;
}

}   // namespace engine

// LayoutReader: builds a node tree, with its timelines, from a layout file.
//
// Layout files (named "*.ccbi" by the app) are JSON documents; the format
// is in docs/layout-format.md. A reader reads one file and is then
// released: `LayoutReader::create(library)->readNodeGraphFromFile(...)`.
// Embedded layouts are read by fresh readers of their own.
//
// The owner (usually the scene) takes part through two interfaces it may
// implement: LayoutMemberVariableAssigner receives every node's member
// variable name (a free text the app fills with command texts), and
// LayoutSelectorResolver turns selector names into member functions and
// call-back keyframe names into actions. A node's selectors may name the
// owner or the document root as target.
//
// The root comes back autoreleased with its LayoutAnimationManager as its
// user object. Bad input never crashes and never leaves a half-built tree
// attached: a missing or malformed file gives null and one diagnostic
// naming it; a bad node (unknown class, failed creation) is skipped with
// its subtree; a bad property keeps its default. Every diagnostic names
// the file and the node's path, e.g. "menu.ccbi: root:Layer/1:Sprite \"play\": ...".
//
// Threading: engine thread only.
#pragma once

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/runtime/Selectors.h"

namespace engine {

class Action;
class LayoutAnimationManager;
class LayoutReader;
class LayoutSubFileNode;
class Node;
class NodeLoaderLibrary;

// Receives member variable names. Answer true when handled: the reader then does nothing more with it.
class LayoutMemberVariableAssigner {
public:
    virtual ~LayoutMemberVariableAssigner() = default;
    virtual bool onAssignLayoutMemberVariable(Ref* target, const std::string& memberVariableName, Node* node) = 0;
};

// Resolves names the layout gives to code.
class LayoutSelectorResolver {
public:
    virtual ~LayoutSelectorResolver() = default;
    virtual SEL_MenuHandler onResolveMenuItemSelector(Ref* target, const std::string& selectorName) { return nullptr; }
    virtual SEL_MenuHandler onResolveControlSelector(Ref* target, const std::string& selectorName) { return nullptr; }
    // The action a timeline runs when it reaches a call-back keyframe of this name (null: nothing).
    virtual Action* onResolveCallbackKeyframe(Node* target, const std::string& callbackName) { return nullptr; }
};

// Called for each embedded layout before it replaces its sub-file node, so
// the framework can apply the sub-file node's own properties.
class LayoutSubFileListener {
public:
    virtual ~LayoutSubFileListener() = default;
    virtual void onSubFileLoaded(LayoutSubFileNode* subFile, Node* embeddedRoot, LayoutReader* reader) = 0;
};

class LayoutReader : public Ref {
public:
    static LayoutReader* create(NodeLoaderLibrary* library);
    bool init(NodeLoaderLibrary* library);
    ~LayoutReader() override;

    // Reads `file` for `owner` (may be null); `canvasSize` is what relative sizes of the root refer to.
    Node* readNodeGraphFromFile(const std::string& file, Ref* owner, const Size& canvasSize);
    // The same from a layout's text; `fileName` names it in diagnostics.
    Node* readNodeGraphFromData(const std::string& text, const std::string& fileName, Ref* owner,
                                const Size& canvasSize);

    // ---- for loaders and listeners -----------------------------------------
    const std::string& getFileName() const { return m_strFile; }
    Ref* getOwner() const { return m_pOwner; }
    const Size& getCanvasSize() const { return m_canvasSize; }
    NodeLoaderLibrary* getLibrary() const { return m_pLibrary; }
    LayoutAnimationManager* getAnimationManager() const { return m_pAnimationManager; }
    // What relative sizes and positions of a child of `parent` refer to.
    Size referenceSize(Node* parent) const;
    // The document root while reading (null before the root is made).
    Node* getDocumentRoot() const { return m_pDocumentRoot; }
    // Resolves a selector property {"selector": name, "target": "owner" | "root"}.
    bool resolveMenuSelector(Node* node, const Json::Value& value, Ref*& target, SEL_MenuHandler& selector);
    // Reads an embedded layout file with a fresh reader (same owner and library).
    Node* readEmbeddedFile(const std::string& file, const Size& canvasSize);
    static void setSubFileListener(LayoutSubFileListener* listener);   // not owned; null removes

    // Diagnostics naming the file and the node's path.
    void report(Node* node, const std::string& message);
    void reportProperty(Node* node, const std::string& property, const std::string& message);

private:
    Node* readDocument(const std::string& text);
    Node* readNode(const Json::Value& json, Node* parent, const std::string& path);
    void assignMemberVariable(const Json::Value& json, Node* node);
    // Puts every embedded root in its sub-file node's place; answers the (possibly new) document root.
    Node* finishSubFiles(Node* root);
    // Timelines are made before the nodes (sub-file listeners may add tracks) and filled after.
    bool readTimelineHeaders(const Json::Value& document);
    void readTimelineContents(const Json::Value& document);
    void readTrack(LayoutAnimationManager::Timeline& timeline, const Json::Value& json, const std::string& where);
    void readCallback(LayoutAnimationManager::Timeline& timeline, const Json::Value& json, const std::string& where);
    std::string pathOf(Node* node) const;
    Node* nodeById(const std::string& id) const;

    NodeLoaderLibrary* m_pLibrary = nullptr;   // retained
    std::string m_strFile;                     // the file being read
    Ref* m_pOwner = nullptr;                   // not retained; may be null
    Size m_canvasSize;
    Node* m_pDocumentRoot = nullptr;                         // not retained: the tree being built
    LayoutAnimationManager* m_pAnimationManager = nullptr;   // retained
    std::map<Node*, std::string> m_mapPaths;                 // node -> its path, for diagnostics
    std::map<std::string, Node*> m_mapIds;                   // "id" values -> nodes, for timelines
    std::vector<LayoutSubFileNode*> m_vecSubFiles;           // in the tree, waiting for their embedded roots
    std::map<Node*, Json::Value> m_mapMemberVariables;       // sub-file node -> its JSON, for the member variable
};

}   // namespace engine

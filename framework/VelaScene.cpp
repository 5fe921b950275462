#include "framework/VelaScene.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/layout/BuiltInLoaders.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/runtime/Director.h"
#include "framework/VelaClipLayer.h"
#include "framework/VelaCommand.h"
#include "framework/VelaCommandAction.h"
#include "framework/VelaStringObject.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"

using namespace engine;

namespace {
constexpr const char* kRootTag = "#root#";
constexpr const char* kOnClickKey = "#onClick";
constexpr const char* kOnTouchDownKey = "#onTouchDown";
constexpr const char* kOnFlingKey = "#onFling";
constexpr const char* kSelectorCommandKey = "#Selector2VelaCmd";
// The loaded motion layout a node plays: its animation manager keeps the keyframes the node's actions read.
constexpr const char* kMotionLayoutKey = "#motionLayout";

// The design canvas a layout mode reads its layouts on; mode 0 (and any unknown mode) uses the scene's size.
Size canvasForMode(int mode, const Size& sceneSize) {
    switch (mode) {
        case 1: return {1366, 768};
        case 2: return {1024, 768};
        case 3: return {768, 1366};
        case 4: return {768, 1024};
        default: return sceneSize;
    }
}

VelaCommand* commandOf(Node* node, const char* key) { return dynamic_cast<VelaCommand*>(node->getUserObject(key)); }
}   // namespace

VelaScene* VelaScene::create(const std::string& file, int mode) {
    auto* scene = new VelaScene();
    scene->autorelease();
    // On failure the scene is already autoreleased, so returning null leaks nothing.
    return scene->initWithLayoutFile(file, mode) ? scene : nullptr;
}

VelaScene::VelaScene() : m_pTouchNodeMap(std::make_unique<TouchNodeMap>()) {}

VelaScene::~VelaScene() {
    // Gives back the retain each unfinished touch still holds; no cancel event is sent from here.
    for (auto& [touch, node] : *m_pTouchNodeMap) node->release();
}

// ---- layouts -------------------------------------------------------------------------------------

bool VelaScene::initWithLayoutFile(const std::string& file, int mode) {
    return Scene::init() && setMainLayoutFile(file, mode);
}

bool VelaScene::setMainLayoutFile(const std::string& file, int mode) {
    // Stored before loading, because loadLayoutFile picks the canvas and fitLayoutRoot the fitting
    // from this field.
    m_nLayoutMode = mode;
    if (m_pMainRootNode) {
        // The root sits inside a clip layer, so removing it alone would leave that layer behind;
        // removeAllChildren takes it, along with everything else added to the scene. The old
        // layout is gone even when the new file then fails to load.
        m_pMainRootNode->removeFromParent();
        m_pMainRootNode = nullptr;
        removeAllChildren();
    }
    m_pMainRootNode = addLayoutFile(file, mode);
    if (!m_pMainRootNode) return false;
    m_pMainRootNode->addStringTag(kRootTag);
    return true;
}

Node* VelaScene::addLayoutFile(const std::string& file, int mode) {
    // Loading comes first, so a failed file leaves the scene's children unchanged.
    Node* root = loadLayoutFile(file);
    if (!root) return nullptr;
    root->setAnchorPoint(Point(0, 0));
    fitLayoutRoot(root);
    VelaClipLayer* clip = VelaClipLayer::create();
    clip->setContentSize(getContentSize());
    clip->addChild(root);
    addChild(clip);
    return root;
}

// The fitting follows the mode setMainLayoutFile stored.
void VelaScene::fitLayoutRoot(Node* root) const {
    const Size design = Director::shared().getDesignResolutionSize();
    const Size size = root->getContentSize();
    switch (m_nLayoutMode) {
        // Centres across the width without scaling: a root 1366 wide on a design 1024 wide gets x
        // = -171, losing the same strip on both sides.
        case 1: root->setPosition((design.width - size.width) / 2, root->getPositionY()); break;
        case 2: {
            // Scales to the full design width and spreads the change in height evenly. A design
            // 1366 wide gives a scale of about 1.334, a scaled height of 1024.5 and y = (768 -
            // 1024.5) / 2 = -128.25.
            float s = design.width / 1024;
            root->setScale(s);
            root->setPosition(root->getPositionX(), (768 - 768 * s) / 2);
            break;
        }
        case 3: root->setPosition(root->getPositionX(), (design.height - size.height) / 2); break;
        case 4: {
            // The same calculation as mode 2 with the axes exchanged: the height sets the scale
            // and x takes the offset.
            float s = design.height / 1024;
            root->setScale(s);
            root->setPosition((768 - 768 * s) / 2, root->getPositionY());
            break;
        }
        default: break;
    }
}

Node* VelaScene::loadLayoutFile(const std::string& file) {
    // Nothing is attached here: addLayoutFile adds the result to the scene, while the motion
    // command uses it only as a source of keyframes.
    return VelaUtil::loadLayout(file, this, canvasForMode(m_nLayoutMode, getContentSize()));
}

LayoutAnimationManager* VelaScene::getRootLayoutAnimationManager() const {
    return m_pMainRootNode ? dynamic_cast<LayoutAnimationManager*>(m_pMainRootNode->getUserObject()) : nullptr;
}

// ---- layout reader call-backs ------------------------------------------------------------------------

SEL_MenuHandler VelaScene::onResolveMenuItemSelector(Ref*, const std::string&) { return nullptr; }

SEL_MenuHandler VelaScene::onResolveControlSelector(Ref*, const std::string&) { return nullptr; }

Action* VelaScene::onResolveCallbackKeyframe(Node* target, const std::string& callbackName) {
    return VelaCommandAction::create(this, callbackName, target);
}

bool VelaScene::onAssignLayoutMemberVariable(Ref*, const std::string& memberVariableName, Node* node) {
    std::vector<std::string> errors;
    // The variable name in the layout is read as command text and run at once on the node, which
    // is how layouts attach clicks and tags. Pieces that fail to parse are logged, and the set
    // still runs if one was made.
    VelaCommandSet* set = VelaCommandSet::createFromVelaCommandText(memberVariableName, &errors, node);
    for (const std::string& piece : errors) showLog(piece);
    if (!set) return false;
    runVelaCommandSet(set);
    return true;
}

// ---- commands --------------------------------------------------------------------------------------------

void VelaScene::onCallBackRunVelaCommand(Ref* commandSet) {
    runVelaCommandSet(dynamic_cast<VelaCommandSet*>(commandSet));
}

// ---- diagnostics ---------------------------------------------------------------------------------

void VelaScene::showLog(const std::string& text) { ENGINE_LOGW(getSceneName().c_str(), "%s", text.c_str()); }

std::string VelaScene::getSceneName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? readable.get() : mangled;
}

void VelaScene::runVelaCommandSet(VelaCommandSet* set) {
    if (!set) {
        showLog("!!! runVelaCommandSet : pCmdSet is null!!");
        return;
    }
    // A copy, each retained: a command may change the set or drop the node that holds it.
    std::vector<VelaCommand*> commands = set->getCommands();
    for (VelaCommand* command : commands) command->retain();
    for (VelaCommand* command : commands) runVelaCommand(command);
    for (VelaCommand* command : commands) command->release();
}

void VelaScene::runVelaCommand(VelaCommand* command) {
    if (!command) return;
    using Handler = void (VelaScene::*)(VelaCommand*);
    static const std::pair<const char*, Handler> kBuiltIns[] = {
        {"onClick", &VelaScene::_velacmd_onclick},         {"onFling", &VelaScene::_velacmd_onfling},
        {"onTouchDown", &VelaScene::_velacmd_ontouchdown}, {"tag", &VelaScene::_velacmd_tag},
        {"motion", &VelaScene::_velacmd_motion},           {"play", &VelaScene::_velacmd_play},
        {"removeself", &VelaScene::_velacmd_removeself},
    };
    for (const auto& [name, handler] : kBuiltIns) {
        if (strutil::equalsIgnoreCase(command->getName(), name)) {
            (this->*handler)(command);
            return;
        }
    }
    showLog("Unknown command : " + command->getName());
}

void VelaScene::onMenuItemSector2VelaCommandAction(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    auto* text = node ? dynamic_cast<VelaStringObject*>(node->getUserObject(kSelectorCommandKey)) : nullptr;
    if (!text) {
        showLog(std::string("onMenuItemSector2VelaCommandAction: the sender has no ") + kSelectorCommandKey + " text");
        return;
    }
    std::vector<std::string> errors;
    // The text is parsed anew on each activation, with the sender as the commands' node. If no set
    // results, runVelaCommandSet logs that.
    VelaCommandSet* set = VelaCommandSet::createFromVelaCommandText(text->getValue(), &errors, node);
    for (const std::string& piece : errors) showLog(piece);
    runVelaCommandSet(set);
}

void VelaScene::registerTouchableNode(Node* node) {
    if (node) node->addStringTag(kTouchableTag);
}

void VelaScene::attachEventCommand(VelaCommand* command, const char* key) {
    Node* node = command->getNode();
    if (!node) return;
    registerTouchableNode(node);
    // The tag and this entry work together: the tag lets the hit test find the node, and the key
    // is where touchBegan or touchEnded looks for the command.
    node->setUserObject(key, command);
}

void VelaScene::registerEventCommands(Node* node, const std::string& text, const char* key) {
    std::vector<std::string> errors;
    VelaCommandSet* set = VelaCommandSet::createFromVelaCommandText(text, &errors, node);
    for (const std::string& piece : errors) showLog(piece);
    if (!set || set->getCommands().empty()) return;
    // Only the first command of the text is attached; further ones are parsed but dropped.
    attachEventCommand(set->getCommands().front(), key);
}

void VelaScene::registerClickEvent(Node* node, const std::string& text) {
    registerEventCommands(node, text, kOnClickKey);
}

void VelaScene::registerTouchDownEvent(Node* node, const std::string& text) {
    registerEventCommands(node, text, kOnTouchDownKey);
}

void VelaScene::registerFlingEvent(Node* node, const std::string& text) {
    registerEventCommands(node, text, kOnFlingKey);
}

void VelaScene::_velacmd_onclick(VelaCommand* command) { attachEventCommand(command, kOnClickKey); }

void VelaScene::_velacmd_onfling(VelaCommand* command) { attachEventCommand(command, kOnFlingKey); }

void VelaScene::_velacmd_ontouchdown(VelaCommand* command) { attachEventCommand(command, kOnTouchDownKey); }

void VelaScene::_velacmd_tag(VelaCommand* command) {
    Node* node = command->getNode();
    // The scene itself takes no tags from commands; only nodes other than it do.
    if (!node || node == this) return;
    for (const std::string& tag : command->getParams()) node->addStringTag(tag);
}

void VelaScene::_velacmd_play(VelaCommand* command) {
    const std::vector<std::string>& params = command->getParams();
    if (params.empty()) {
        showLog("error: play has no params. ex) play(tag,[timeline name]) ");
        return;
    }
    std::vector<Node*> found;
    // The search starts at the command's own node, not at the scene, so equal tags elsewhere are
    // not affected.
    VelaUtil::findAllChildsByTag(command->getNode(), params[0], found);
    const std::string timeline = params.size() > 1 ? params[1] : std::string();
    for (Node* node : found) {
        auto* manager = dynamic_cast<LayoutAnimationManager*>(node->getUserObject());
        if (!manager) continue;
        int id = manager->getSequenceId(timeline);
        // An unnamed timeline falls back to the manager's first one, while a named one that is
        // missing skips the node. So play(star) starts the first timeline if none has an empty
        // name, but play(star,spin) does nothing on a node without "spin".
        if (id == LayoutAnimationManager::kNoTimeline) {
            if (!timeline.empty()) continue;
            id = manager->getFirstSequenceId();
            if (id == LayoutAnimationManager::kNoTimeline) continue;
        }
        manager->runAnimationsForSequenceIdTweenDuration(id, 0);
    }
}

void VelaScene::_velacmd_motion(VelaCommand* command) {
    const std::vector<std::string>& params = command->getParams();
    if (params.size() < 2) {
        showLog("error: motion needs a motion and a tag. ex) motion(file[#timeline],tag)");
        return;
    }
    std::vector<Node*> found;
    VelaUtil::findAllChildsByTag(command->getNode(), params[1], found);
    if (found.empty()) return;
    // For "walk#fast" the position is 4, giving file "walk" and timeline "fast". Without a '#' it
    // is npos, so substr takes the whole text as the file and the timeline stays empty.
    const size_t hash = params[0].find('#');
    const std::string file = params[0].substr(0, hash);
    const std::string timeline = hash == std::string::npos ? std::string() : params[0].substr(hash + 1);

    for (Node* target : found) {
        // Loaded once per target, since each target keeps its own motion layout under
        // kMotionLayoutKey.
        Node* motion = loadLayoutFile(file);
        if (!motion) {
            showLog(params[0] + " : not exist");
            continue;
        }
        // The loaded nodes are never shown; only the animation manager in the root's user object
        // is needed, so the children can go.
        motion->cleanup();
        motion->removeAllChildren();
        auto* manager = dynamic_cast<LayoutAnimationManager*>(motion->getUserObject());
        if (!manager) {
            showLog(file + " motion map failed");
            continue;
        }
        // The motion played before on this node stops before its layout goes.
        if (auto* previous = dynamic_cast<Node*>(target->getUserObject(kMotionLayoutKey)))
            if (auto* old = dynamic_cast<LayoutAnimationManager*>(previous->getUserObject())) old->stopAllAnimations();
        int result = manager->runAnimationOnNode(target, timeline);
        // Only a motion that started is stored, which keeps its keyframes alive while the target
        // plays them. After a failure the earlier layout stays under the key, though its
        // animations have been stopped.
        if (result >= 0) {
            target->setUserObject(kMotionLayoutKey, motion);
        } else if (result == LayoutAnimationManager::kNoTimeline) {
            if (!timeline.empty()) showLog(file + " has no \"" + timeline + "\" timeline");
        } else {
            showLog(file + " motion map failed");
        }
    }
}

void VelaScene::_velacmd_removeself(VelaCommand* command) {
    Node* node = command->getNode();
    if (!node) return;
    Node* parent = node->getParent();
    if (auto* container = dynamic_cast<LayoutSubFileNode*>(parent)) container->removeFromParentAndCleanup(true);
    else node->removeFromParentAndCleanup(true);
}

// ---- hit test ---------------------------------------------------------------------------------------------

Node* VelaScene::findTouchableTopObject(Touch* touch) {
    return _findTouchableTopObject(this, convertToNodeSpace(touch->getLocation()), nullptr);
}

// Goes depth first, with the point in the node's own space. The candidate is the nearest touchable
// node at or above the current one, and it is returned when any node of its subtree is hit: a
// label sticking out of a touchable button still yields the button. A node with no touchable at or
// above it never blocks what lies beneath.
Node* VelaScene::_findTouchableTopObject(Node* node, const Point& point, Node* candidate) {
    if (!node || !node->isVisible()) return nullptr;
    if (node->hasStringTag(kTouchableTag)) candidate = node;
    // Sorting must precede the reverse walk, or the order searched could differ from the order
    // drawn.
    node->sortAllChildren();
    const std::vector<Node*>& children = node->getChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        // Children are tried even when the point is outside this node, since they may reach beyond
        // its rectangle.
        Point inChild = (*child)->parentToNodeTransform().apply(point);
        if (Node* hit = _findTouchableTopObject(*child, inChild, candidate)) return hit;
    }
    // Tested only after the children, because a touchable may still sit deeper under an
    // untouchable node.
    if (!candidate) return nullptr;
    return VelaUtil::isPositionInsideNode(node, point) && !node->checkClipped(point) ? candidate : nullptr;
}

// ---- touch routing ----------------------------------------------------------------------------------------

Node* VelaScene::recordedNode(Touch* touch) const {
    auto found = m_pTouchNodeMap->find(touch);
    return found == m_pTouchNodeMap->end() ? nullptr : found->second;
}

void VelaScene::forgetTouch(Touch* touch) {
    auto found = m_pTouchNodeMap->find(touch);
    if (found == m_pTouchNodeMap->end()) return;
    Node* node = found->second;
    // The record goes before the release, which may destroy the node, so the map never holds a
    // dangling pointer.
    m_pTouchNodeMap->erase(found);
    node->release();
}

// One sixth of an inch, in view pixels, between where the finger went down and where it is.
bool VelaScene::isClickDistance(Touch* touch) const {
    Point moved = touch->getLocationInView() - touch->getStartLocationInView();
    // The limit grows with the screen's density: at 320 DPI it is 320 / 72 * 12, about 53 pixels.
    // Only the start and the current place count, so a finger that wandered off and came back
    // still clicks.
    float limit = Director::shared().getDPI() / 72.0f * 12.0f;
    return std::hypot(moved.x, moved.y) < limit;
}

bool VelaScene::touchBegan(Touch* touch) {
    // An id of -1 means that no touch is followed; in single-touch mode a second finger is refused
    // until the first has ended.
    if (!m_bTouchEnabled || (!m_bMultiTouchEnabled && m_nCurrentTouchId >= 0)) return false;
    Node* node = findTouchableTopObject(touch);
    if (!node) return false;
    // Retained before forgetTouch, because an old record of this touch may hold the last reference
    // to the same node. The map entry below takes over this retain.
    node->retain();
    forgetTouch(touch);
    (*m_pTouchNodeMap)[touch] = node;
    onTouchEvent(node, touch, kTouchBegan);
    if (VelaCommand* command = commandOf(node, kOnTouchDownKey)) onTouchDownEvent(node, command, touch);
    m_nCurrentTouchId = touch->getID();
    return true;
}

void VelaScene::touchMoved(Touch* touch) {
    if (!m_bTouchEnabled || (!m_bMultiTouchEnabled && touch->getID() != m_nCurrentTouchId)) return;
    // Moves go to the node the touch began on, even after the finger has left it.
    if (Node* node = recordedNode(touch)) onTouchEvent(node, touch, kTouchMoved);
}

void VelaScene::touchEnded(Touch* touch) {
    // In single-touch mode the end of a finger that is not followed must not reset the current id.
    if (!m_bMultiTouchEnabled && touch->getID() != m_nCurrentTouchId) return;
    Node* node = recordedNode(touch);
    if (!node) {
        m_nCurrentTouchId = -1;
        return;
    }
    // Input switched off while the finger was down turns the end into a cancel, so neither click
    // nor fling follows.
    if (!m_bTouchEnabled) {
        touchCancelled(touch);
        return;
    }
    node->retain();   // the handlers may end the touch's record or remove the node
    onTouchEvent(node, touch, kTouchEnded);
    // Only the touched node's own subtree is tested, with the node as the candidate, so siblings
    // that moved over it do not prevent a click. A touchable descendant under the finger is
    // returned instead of the node, and then there is no click.
    Node* under = _findTouchableTopObject(node, node->convertToNodeSpace(touch->getLocation()), node);
    if (under == node && isClickDistance(touch))
        if (VelaCommand* command = commandOf(node, kOnClickKey)) onClickEvent(node, command, touch);
    // Called whatever the distance and also after a click, so a node with both commands can
    // receive both events from one touch.
    if (VelaCommand* command = commandOf(node, kOnFlingKey)) onFlingEvent(node, command, touch);
    forgetTouch(touch);
    m_nCurrentTouchId = -1;
    node->release();
}

void VelaScene::touchCancelled(Touch* touch) {
    if (!m_bMultiTouchEnabled && touch->getID() != m_nCurrentTouchId) return;
    if (Node* node = recordedNode(touch)) {
        // Keeps the node alive through the handler, which may remove it from the tree or end the
        // record itself.
        node->retain();
        onTouchEvent(node, touch, kTouchCancelled);
        forgetTouch(touch);
        node->release();
    }
    m_nCurrentTouchId = -1;
}

// ---- input switches -------------------------------------------------------------------------------------------

void VelaScene::switchTouchDelegate(bool on) {
    TouchDispatcher& dispatcher = Director::shared().getTouchDispatcher();
    // The scene may be registered already, because both setTouchEnabled and
    // onEnterTransitionDidFinish lead here; the check keeps it from being added twice.
    if (on && !dispatcher.hasDelegate(this)) dispatcher.addTargetedDelegate(this, kTouchPriority, true);
    if (on) return;
    dispatcher.removeDelegate(this);
    cancelRecordedTouches();
}

// A delegate that leaves the dispatcher hears nothing more of its touches: their ends
// would never come, leaving their nodes held and the followed touch id blocking new touches.
void VelaScene::cancelRecordedTouches() {
    // Starts again from the first entry each round, because the handler may change the map and
    // invalidate an iterator. The entry is copied and erased before the handler runs, and its
    // retain is given back only afterwards.
    while (!m_pTouchNodeMap->empty()) {
        auto [touch, node] = *m_pTouchNodeMap->begin();
        m_pTouchNodeMap->erase(m_pTouchNodeMap->begin());
        onTouchEvent(node, touch, kTouchCancelled);
        node->release();
    }
    m_nCurrentTouchId = -1;
}

void VelaScene::switchKeypadDelegate(bool on) {
    KeypadDispatcher& dispatcher = Director::shared().getKeypadDispatcher();
    if (on && !dispatcher.hasDelegate(this)) dispatcher.addDelegate(this);
    if (!on) dispatcher.removeDelegate(this);
}

void VelaScene::setTouchEnabled(bool enabled) {
    if (m_bTouchEnabled == enabled) return;
    m_bTouchEnabled = enabled;
    // Off stage only the flag changes; onEnterTransitionDidFinish reads it and registers later.
    if (m_bRunning) switchTouchDelegate(enabled);
}

void VelaScene::setKeypadEnabled(bool enabled) {
    if (m_bKeypadEnabled == enabled) return;
    m_bKeypadEnabled = enabled;
    if (m_bRunning) switchKeypadDelegate(enabled);
}

void VelaScene::onEnterTransitionDidFinish() {
    Scene::onEnterTransitionDidFinish();
    if (m_bTouchEnabled) switchTouchDelegate(true);
    if (m_bKeypadEnabled) switchKeypadDelegate(true);
}

void VelaScene::onExitTransitionDidStart() {
    // Only the registration ends here. The flag keeps its value, so entering again restores the
    // same input.
    if (m_bTouchEnabled) switchTouchDelegate(false);
    if (m_bKeypadEnabled) switchKeypadDelegate(false);
    Scene::onExitTransitionDidStart();
}

void VelaScene::keyBackClicked() {
    // By default the back key leaves the scene; VelaPopupScene overrides this to close only
    // itself.
    if (m_bKeypadEnabled) Director::shared().popScene();
}

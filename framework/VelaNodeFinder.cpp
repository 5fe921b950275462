#include "framework/VelaNodeFinder.h"

#include "engine/nodes/Menu.h"
#include "engine/nodes/Node.h"
#include "engine/runtime/Director.h"
#include "framework/VelaScene.h"
#include "framework/VelaUtil.h"

using namespace engine;

namespace {
bool isReachableAt(Node* root, Node* node, const Point& world) {
    const Size window = Director::shared().getWinSize();
    if (!Rect(Point(), window).containsPoint(world)) return false;
    if (node->checkClipped(node->convertToNodeSpace(world))) return false;
    auto* scene = dynamic_cast<VelaScene*>(root);
    if (!scene) return true;
    return VelaScene::_findTouchableTopObject(scene, scene->convertToNodeSpace(world), nullptr) ==
           VelaNodeFinder::touchableOwner(node);
}

// A menu item is touched through its menu, which takes touches before the scene's own
// routing: it counts when its menu takes touches now and would pick it at that point.
bool isMenuItemReachableAt(MenuItem* item, const Point& world) {
    auto* menu = dynamic_cast<Menu*>(item->getParent());
    if (!menu || !menu->takesTouches()) return false;
    const Size window = Director::shared().getWinSize();
    if (!Rect(Point(), window).containsPoint(world) || item->checkClipped(item->convertToNodeSpace(world)))
        return false;
    return menu->itemAt(world) == item;
}

// Top-most first: the children drawn last are searched first, as the hit test does.
Node* search(Node* root, Node* node, const std::string& tag, Point* worldCentre) {
    if (!node->isVisible()) return nullptr;
    node->sortAllChildren();
    const std::vector<Node*>& children = node->getChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (Node* found = search(root, *child, tag, worldCentre)) return found;
    if (!node->hasStringTag(tag)) return nullptr;
    Point world = node->convertToWorldSpace(VelaUtil::getCenterOfContentSize(node));
    if (auto* item = dynamic_cast<MenuItem*>(node)) {
        if (!isMenuItemReachableAt(item, world)) return nullptr;
    } else if (!VelaNodeFinder::touchableOwner(node) || !isReachableAt(root, node, world)) {
        return nullptr;
    }
    if (worldCentre) *worldCentre = world;
    return node;
}
}   // namespace

Node* VelaNodeFinder::touchableOwner(Node* node) {
    for (; node; node = node->getParent())
        if (node->hasStringTag(VelaScene::kTouchableTag)) return node;
    return nullptr;
}

Node* VelaNodeFinder::findTouchableByTag(Node* root, const std::string& tag, Point* worldCentre) {
    return root ? search(root, root, tag, worldCentre) : nullptr;
}

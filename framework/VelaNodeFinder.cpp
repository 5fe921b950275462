#include "framework/VelaNodeFinder.h"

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

// Top-most first: the children drawn last are searched first, as the hit test does.
Node* search(Node* root, Node* node, const std::string& tag, Point* worldCentre) {
    if (!node->isVisible()) return nullptr;
    node->sortAllChildren();
    const std::vector<Node*>& children = node->getChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (Node* found = search(root, *child, tag, worldCentre)) return found;
    if (!node->hasStringTag(tag) || !VelaNodeFinder::touchableOwner(node)) return nullptr;
    Point world = node->convertToWorldSpace(VelaUtil::getCenterOfContentSize(node));
    if (!isReachableAt(root, node, world)) return nullptr;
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

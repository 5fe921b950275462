#include "scenebase/PopupLoading.h"

#include "engine/base/Ref.h"
#include "engine/nodes/Layer.h"

using namespace engine;

namespace {
constexpr const char* kLoadingLayout = "main/main_loading.ccbi";
constexpr uint8_t kDimOpacity = 128;
}   // namespace

PopupLoading* PopupLoading::create() {
    auto* popup = new PopupLoading();
    if (!popup->initWithConfig(true, true)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void PopupLoading::onEnter() {
    VelaPopupScene::onEnter();
    // Built after the base's enter, so the popup's own layers are not switched off.
    addChild(LayerColor::create(Color4B{0, 0, 0, kDimOpacity}, getContentSize().width, getContentSize().height));
    if (Node* loading = loadLayoutFile(kLoadingLayout)) {
        loading->setAnchorPoint(Point(0.5f, 0.5f));
        loading->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(loading);
    }
}

void PopupLoading::onExit() {
    VelaPopupScene::onExit();
    removeAllChildren();
}

// PopupLoading: the small waiting popup LocalUtil::showLoading puts over a
// scene: the scene dimmed (black at alpha 128) under the loading layout
// "main/main_loading.ccbi", centred. While it shows, nothing below it takes
// touches or the back key, and its own back key does nothing: it goes when
// the loading is done (LocalUtil::hideLoading) or with its scene.
//
//   PopupLoading* loading = PopupLoading::create();
//   loading->showPopup(scene, 500);
//   ... loading->closePopup();
//
// Threading: engine thread only.
#pragma once

#include "framework/VelaPopupScene.h"

class PopupLoading : public VelaPopupScene {
public:
    // Switches off both touch and the back key below while it shows.
    static PopupLoading* create();

    void keyBackClicked() override {}
    void onEnter() override;
    void onExit() override;
};

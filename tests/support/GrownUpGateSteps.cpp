#include "support/GrownUpGateSteps.h"

#include <string>

#include "engine/nodes/Menu.h"
#include "engine/runtime/Director.h"
#include "framework/VelaUtil.h"
#include "promotion/GrownUpGate.h"
#include "support/GLTestEnvironment.h"

namespace testsupport {

PopupKidsLock* shownGrownUpGate() {
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    if (!scene) return nullptr;
    return dynamic_cast<PopupKidsLock*>(VelaUtil::findFirstChildByTag(scene, GrownUpGate::kNodeTag, false));
}

bool passGrownUpGate() {
    PopupKidsLock* gate = shownGrownUpGate();
    if (!gate || !gate->getLayoutRoot()) return false;
    for (int place = 1; place <= KidsLockGate::kDigits; ++place) {
        engine::Node* button =
            VelaUtil::findFirstChildByTag(gate->getLayoutRoot(), "kidslock_answer_" + std::to_string(place), true);
        auto* item = dynamic_cast<engine::MenuItem*>(button);
        if (!item) return false;
        item->activate();
    }
    stepFrames(KidsLockGate::kSuccessDelay + 0.1f);
    return true;
}

bool cancelGrownUpGate() {
    PopupKidsLock* gate = shownGrownUpGate();
    if (!gate) return false;
    gate->onClickCloseBtn(nullptr);
    return true;
}

}   // namespace testsupport

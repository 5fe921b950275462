#include "promotion/GrownUpGate.h"

#include "configuration/DataManager.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"
#include "scenebase/LocalUtil.h"

using namespace engine;

namespace {
constexpr const char* kLogTag = "GrownUpGate";
constexpr const char* kRequestKey = "grownup_gate_request";   // the popup's user object holding the request
}   // namespace

bool GrownUpGate::g_bPassedThisLaunch = false;

GrownUpGate::Policy GrownUpGate::policy() {
    const std::string value =
        strutil::toLower(DataManager::shareInstance()->getConfigDataAsString(kPolicyKey, "every_time"));
    if (value == "every_time") return Policy::EveryTime;
    if (value == "once_per_launch") return Policy::OncePerLaunch;
    if (value == "never") return Policy::Never;
    static std::string reported;   // one diagnostic per value, not one per tap
    if (value != reported) {
        reported = value;
        ENGINE_LOGW(kLogTag,
                    "%s: \"%s\" is none of \"every_time\", \"once_per_launch\", \"never\"; a grown-up is asked "
                    "every time",
                    kPolicyKey, value.c_str());
    }
    return Policy::EveryTime;
}

bool GrownUpGate::asksNow() {
    switch (policy()) {
        case Policy::Never: return false;
        case Policy::OncePerLaunch: return !g_bPassedThisLaunch;
        case Policy::EveryTime: return true;
    }
    return true;
}

void GrownUpGate::thenLeave(const std::string& way, std::function<void()> leave) {
    if (!asksNow()) {
        leave();
        return;
    }
    show(way, std::move(leave));
}

void GrownUpGate::show(const std::string& way, std::function<void()> leave) {
    if (isShowing()) return;   // a second tap while the first one's gate is up
    auto* request = new GrownUpGate(std::move(leave));
    request->autorelease();
    PopupKidsLock* gate = PopupKidsLock::create(way, request);
    if (!gate) {
        // No gate can be drawn: the way out stays closed rather than open to the child.
        ENGINE_LOGE(kLogTag, "%s: the parental gate cannot be made (%s); the way out stays closed", way.c_str(),
                    PopupKidsLock::kAssets.layoutFile);
        return;
    }
    gate->addStringTag(kNodeTag);
    gate->setUserObject(kRequestKey, request);
    gate->showPopup(nullptr, kZOrder);
    LocalUtil::tellScreenLayout(PopupKidsLock::kAssets.layoutFile);
}

bool GrownUpGate::isShowing() {
    Scene* scene = Director::shared().getRunningScene();
    return scene && VelaUtil::findFirstChildByTag(scene, kNodeTag, false);
}

void GrownUpGate::notePassed() { g_bPassedThisLaunch = true; }

void GrownUpGate::forgetPass() { g_bPassedThisLaunch = false; }

void GrownUpGate::onPopupKidsLockResult(const std::string& way, bool success, bool cancel) {
    ENGINE_LOGD(kLogTag, "%s: the gate was %s", way.c_str(), success ? "passed" : cancel ? "cancelled" : "failed");
    if (!success) return;
    notePassed();
    std::function<void()> leave = std::move(m_fnLeave);   // once
    if (leave) leave();
}

// LocalUtil: the app's shared helpers, all static: the build identity, the
// in-scene popup stack, toasts, scene replacement and reading a JSON file.
//
// Build identity. The build's content-management id ("cmsid" of the
// environment) names the store the build was made for; the store type and
// name are derived from it by keyword, the first keyword found in this
// order winning: "appstore" 1, "google" 2, "amazon" 3, "xiaomi" 4,
// "baidu" 5, "qihoo360" 6. An id with none of them leaves the last derived
// values (0 and "" at first).
//
// Popups. `showPopup` shows a node over a scene: it switches off the touch
// input of every enabled Touchable below the scene, puts the node on a
// full-window dim layer (black, fading to alpha 128 in 0.1 s, tagged
// "#touchable#" so taps beside the popup stop there) at z-order 500, and
// plays one of three entry animations. `hidePopup` takes the top popup of
// the running scene away and switches back on exactly what it switched off.
// Entries of scenes that were replaced stay on the stack until the next
// `hidePopup` drops them, so `isShowingPopup` can answer true while the
// running scene shows none. Such an entry is recognised by its dim layer,
// which the entry keeps: once its scene is gone the layer has no parent, so
// a new scene made at the old one's address is never taken for it, and
// nothing of the old scene is touched.
//
//   LocalUtil::showPopup(scene, panel, true, LocalUtil::PopupAnimation::Fade);
//   ... LocalUtil::hidePopup();
//
// The loading popup (PopupLoading) covers the running scene at most once:
// `showLoading` again does nothing, `hideLoading` takes it away only while
// that scene runs. It is known by the popup the item keeps, as popups are.
//
// Toasts are shown by the host ("toast" through HostClientProxy), which
// also times them; the screen's layout file goes the same way ("screen_layout"). `replaceScene` switches off the running VelaScene's touch
// and back key before the director replaces it, so no input reaches the old
// scene during the change.
//
// Threading: engine thread only; the stack is a plain static.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "engine/nodes/Touchable.h"
#include "framework/VelaSwitchedOffInputs.h"

namespace engine {
class Node;
class Scene;
}   // namespace engine

class LocalUtil {
public:
    enum class PopupAnimation {
        Scale = 0,     // the popup grows from nothing in 0.3 s, overshooting a little
        Fade = 1,      // the popup fades in over 0.3 s; one without opacity shows at once
        SlideUp = 2,   // the popup rises from one parent height below in 0.3 s, overshooting a little
    };

    struct PopupItem {
        engine::Node* m_pParent = nullptr;   // the scene shown on; not owned, only a record
        engine::Node* m_pLayer = nullptr;    // retained: the dim layer carrying the popup, or the loading popup
        VelaSwitchedOffInputs<engine::Touchable> m_SwitchedOff;   // switched off for the popup; retained
    };

    static void setAppCMSId(const std::string& id);
    static const std::string& getAppCMSId();
    static int getStoreType();
    static const std::string& getStoreName();

    // `centre`: the popup goes to the middle of the window, 5 % above half its height.
    static void showPopup(engine::Node* parent, engine::Node* popup, bool centre,
                          PopupAnimation animation = PopupAnimation::Scale);
    // True when a popup of the running scene was taken away.
    static bool hidePopup();
    static bool isShowingPopup();
    // The app ends: the popups and the loading popup are let go as they are (nothing is
    // switched back on), so none of them, nor what they switched off, outlives the end.
    static void forgetPopups();

    static void showLoading();
    static void hideLoading();

    static void replaceScene(engine::Scene* scene);
    // `scene` through the cross-fade of that many seconds.
    static void replaceSceneByDefaultTransition(float duration, engine::Scene* scene);

    // The host shows the text and times it; `duration` is not passed on.
    static void showToast(const std::string& text, float duration);
    // Tells the host the layout file of the screen showing now ("screen_layout": the desktop
    // names it in the window's title); a scene says it as it enters, a popup as it shows.
    static void tellScreenLayout(const std::string& layoutFile);

    // Reads the file (found through the file utilities) and parses it; false when it
    // cannot be read, is empty or does not parse (named in one diagnostic line).
    static bool parseJson(const std::string& path, Json::Value& value);
};

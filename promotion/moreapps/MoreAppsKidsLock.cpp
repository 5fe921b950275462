#include "promotion/moreapps/MoreAppsKidsLock.h"

namespace KansoMoreApps {

// Filled by position, so the values must stay in the field order of KidsLockAssets, and each of
// the two formats needs its one "%d" for the digit.
const KidsLockAssets MoreAppsKidsLock::kAssets{
    "reskansomoreapps/kidslock/kidslock_popup.ccbi",
    "reskansomoreapps/kidslock/kidslock_wordnum_%d.png",
    "reskansomoreapps/kidslock/kidslock_wordnum_comma.png",
    "reskansomoreapps/kidslock/kidslock_num_%d.png",
    "reskansomoreapps/button.mp3",
    10,      // gap after each image
    30,      // commas below the line
    true,    // the back key clicks
    false,   // sound effects go on after it closes
};

// A gate that fails to initialise is deleted here, before autorelease, so it is never released
// twice.
MoreAppsKidsLock* MoreAppsKidsLock::create(const std::string& key, MoreAppsKidsLockResultListener* listener) {
    auto* gate = new MoreAppsKidsLock();
    if (!gate->initWithListener(key, listener)) {
        delete gate;
        return nullptr;
    }
    gate->autorelease();
    return gate;
}

bool MoreAppsKidsLock::initWithListener(const std::string& key, MoreAppsKidsLockResultListener* listener) {
    m_pListener = listener;
    return initWithKey(key);
}

void MoreAppsKidsLock::deliverResult(const std::string& key, bool success, bool cancel) {
    if (m_pListener) m_pListener->onMoreAppsKidsLockResult(key, success, cancel);
}

}   // namespace KansoMoreApps

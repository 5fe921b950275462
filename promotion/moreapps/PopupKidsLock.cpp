/*
 * Ties the shared gate to one set of assets and one listener type. The factory passes the key to
 * the base class and keeps the listener here; the outcome comes back through deliverResult, which
 * forwards it unchanged.
 */
#include "promotion/moreapps/PopupKidsLock.h"

const KidsLockAssets PopupKidsLock::kAssets{
    "kidslock/kidslock_popup.ccbi",
    "kidslock/kidslock_wordnum_%d.png",
    "kidslock/kidslock_wordnum_comma.png",
    "kidslock/kidslock_num_%d.png",
    "sound/main/main_sound_btn.wav",
    0,       // no gaps
    0,       // commas on the line
    false,   // the back key is silent
    true,    // leaving stops the sound effects
};

PopupKidsLock* PopupKidsLock::create(const std::string& key, PopupKidsLockResultListener* listener) {
    auto* gate = new PopupKidsLock();
    if (!gate->initWithListener(key, listener)) {
        delete gate;
        return nullptr;
    }
    gate->autorelease();
    return gate;
}

bool PopupKidsLock::initWithListener(const std::string& key, PopupKidsLockResultListener* listener) {
    // Stored before the base is initialised, so the listener is already in place during
    // initWithKey.
    m_pListener = listener;
    return initWithKey(key);
}

void PopupKidsLock::deliverResult(const std::string& key, bool success, bool cancel) {
    if (m_pListener) m_pListener->onPopupKidsLockResult(key, success, cancel);
}

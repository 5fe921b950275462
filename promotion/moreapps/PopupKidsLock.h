// PopupKidsLock: the parental gate with the app's own assets (see
// KidsLockGate for the behaviour); no scene of the app opens it today. Its
// row of words has no gaps, the back key cancels without a sound, and
// leaving the stage stops every sound effect.
//
//   PopupKidsLock* gate = PopupKidsLock::create("settings", this);
//   gate->showPopup(nullptr, 500);   // ... onPopupKidsLockResult(key, success, cancel)
#pragma once

#include <string>

#include "promotion/moreapps/KidsLockGate.h"

class PopupKidsLockResultListener {
public:
    virtual void onPopupKidsLockResult(const std::string& key, bool success, bool cancel) = 0;

protected:
    ~PopupKidsLockResultListener() = default;
};

class PopupKidsLock : public KidsLockGate {
public:
    static const KidsLockAssets kAssets;

    // The gate, autoreleased, or null when it cannot be initialised.
    static PopupKidsLock* create(const std::string& key, PopupKidsLockResultListener* listener);
    virtual bool initWithListener(const std::string& key, PopupKidsLockResultListener* listener);

protected:
    PopupKidsLock() : KidsLockGate(kAssets) {}
    void deliverResult(const std::string& key, bool success, bool cancel) override;

private:
    PopupKidsLockResultListener* m_pListener = nullptr;   // not owned; may be null (the result goes nowhere)
};

// KansoMoreApps::MoreAppsKidsLock: the parental gate the more-apps scene
// opens before it lets a child leave for another app (see KidsLockGate for
// the behaviour). Its assets live under "reskansomoreapps/"; the words of
// its row are 10 apart with the commas dropped 30 below the line, and the
// back key clicks before it cancels.
//
//   MoreAppsKidsLock* gate = MoreAppsKidsLock::create("", this);
//   gate->showPopup(nullptr, 500);   // ... onMoreAppsKidsLockResult(key, success, cancel)
#pragma once

#include <string>

#include "promotion/moreapps/KidsLockGate.h"

namespace KansoMoreApps {

class MoreAppsKidsLockResultListener {
public:
    virtual void onMoreAppsKidsLockResult(const std::string& key, bool success, bool cancel) = 0;

protected:
    ~MoreAppsKidsLockResultListener() = default;
};

class MoreAppsKidsLock : public KidsLockGate {
public:
    static const KidsLockAssets kAssets;

    // The gate, autoreleased, or null when it cannot be initialised.
    static MoreAppsKidsLock* create(const std::string& key, MoreAppsKidsLockResultListener* listener);
    virtual bool initWithListener(const std::string& key, MoreAppsKidsLockResultListener* listener);

protected:
    MoreAppsKidsLock() : KidsLockGate(kAssets) {}
    void deliverResult(const std::string& key, bool success, bool cancel) override;

private:
    MoreAppsKidsLockResultListener* m_pListener = nullptr;   // not owned; may be null (the result goes nowhere)
};

}   // namespace KansoMoreApps

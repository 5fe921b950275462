// UIHelper: the height of the system navigation bar as the host measures it.
//
// 0.0 when the host cannot be reached; layouts offset themselves by it.
//
// Use:
//   float nav = UIHelper::sharedInstance()->getSystemNavHeight();
//
// Threading: engine thread.
#pragma once

class UIHelper {
public:
    static UIHelper* sharedInstance() {
        static UIHelper* instance = new UIHelper();
        return instance;
    }

    virtual float getSystemNavHeight();

protected:
    UIHelper() = default;
    ~UIHelper() = default;
};

// The host call behind getSystemNavHeight.
float STATICCALL_UIHELPER_getSystemNavHeight();

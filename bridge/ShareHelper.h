// ShareHelper: sharing a saved picture with a text to a social network.
//
// Target codes: 0 Facebook, 1 Twitter, 2 Instagram, 3 KakaoStory, 5 Weibo.
// Ask `checkShareTarget` first: false means the network's app is not
// available (or the host cannot be reached). `shareImage` stores the given
// handler (replacing the previous one) before it asks the host; the host's
// result reaches that handler. A handler that may go before its result
// arrives clears itself with `clearHandler`.
//
// Use:
//   ShareHelper* share = ShareHelper::sharedInstance();
//   if (share->checkShareTarget(1)) share->shareImage(1, picturePath, text, this);
//   // in the destructor:
//   ShareHelper::sharedInstance()->clearHandler(this);
//
// Ownership: the handler is not owned. Threading: engine thread; the host
// delivers the result there.
#pragma once

#include <string>

// Hears the result of a share. Never deleted through this interface.
class ShareHelperHandler {
public:
    virtual void onShareImageResult(int result) = 0;

protected:
    ~ShareHelperHandler() = default;
};

class ShareHelper {
public:
    static ShareHelper* sharedInstance() {
        static ShareHelper* instance = new ShareHelper();
        return instance;
    }

    virtual void shareImage(int target, const std::string& imagePath, const std::string& message,
                            ShareHelperHandler* handler);
    virtual bool checkShareTarget(int target);

    // Clears the handler if it is still `handler`; a later share's handler stays.
    void clearHandler(ShareHelperHandler* handler);
    ShareHelperHandler* getHandler() const { return m_pHandler; }

protected:
    ShareHelper() = default;
    ~ShareHelper() = default;

private:
    ShareHelperHandler* m_pHandler = nullptr;   // not owned; null at first; replaced by every share
};

// The host calls behind the operations above.
bool STATICCALL_SHAREHELPER_checkShareTarget(int target);
void STATICCALL_SHAREHELPER_shareImage(int target, const char* imagePath, const char* message);

// ZoGameLocalPush: local notifications scheduled by the host.
//
// An item names its notification by key (adding a key again replaces it),
// the local fire time as 14 digits yyyyMMddHHmmss, the message shown, a
// number (the app sets 1) and an extra text (the app leaves it empty).
//
// Use:
//   ZoGameLocalPushItem item;
//   item.key = "reminder_1"; item.fireTime = "20240201100000"; item.message = text; item.number = 1;
//   ZoGameLocalPush::sharedInstance()->addLocalPush(item);
//
// Threading: engine thread.
#pragma once

#include <cstdint>
#include <string>

struct ZoGameLocalPushItem {
    std::string key;        // identifies the notification
    std::string fireTime;   // local time, yyyyMMddHHmmss
    std::string message;    // shown to the user
    int32_t number = 0;     // the app always sets 1
    std::string extra;      // the app leaves it empty
};

class ZoGameLocalPush {
public:
    static ZoGameLocalPush* sharedInstance();
    virtual ~ZoGameLocalPush() = default;

    void addLocalPush(ZoGameLocalPushItem& item);
    void removeLocalPush(const char* key);
    void removeAllLocalPushes();

protected:
    ZoGameLocalPush() = default;
};

// The host calls behind the operations above.
void ZoGLAddLocalPush(const ZoGameLocalPushItem& item);
void ZoGLPRemoveLocalPush(const char* key);
void ZoGLPRemoveAllLocalPushes();

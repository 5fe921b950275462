// PermissionService: asks the platform for a permission and answers the asker.
//
// A request names a permission kind and a handler. The platform's resolver
// decides (the phone's host shows its dialogue; the desktop grants at
// once), and the answer reaches the handler on the engine thread, at the
// next frame at the earliest, never inside `requestPermission`. A handler
// that goes away cancels its pending requests first.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class PermissionRequestHandler;

// Permission kinds the app asks for.
enum PermissionKind : int {
    kPermissionWriteExternalStorage = 2,   // "android.permission.WRITE_EXTERNAL_STORAGE"
};

struct PermissionRequest {
    int requestCode = 0;
    int permission = 0;   // a PermissionKind
    std::string title;    // shown by hosts that explain the request
    std::string message;
    bool flag = false;                             // passed on to the host as it is
    PermissionRequestHandler* handler = nullptr;   // not owned
};

class PermissionRequestHandler {
public:
    virtual ~PermissionRequestHandler() = default;
    virtual void onRequestPermissionResult(const PermissionRequest& request, bool granted, bool permanentlyDenied) = 0;
};

class PermissionService {
public:
    // Decides a request and calls `answer(granted)`, now or later.
    using Resolver = std::function<void(const PermissionRequest&, std::function<void(bool granted)> answer)>;

    static PermissionService& shared();

    void requestPermission(const PermissionRequest& request);
    // Drops the requests of `handler` that are not answered yet.
    void cancelRequests(PermissionRequestHandler* handler);
    // The platform's decision; the default grants everything.
    void setResolver(Resolver resolver);
    // Delivers the answers that arrived (the main loop calls it every frame).
    void deliverAnswers();

private:
    PermissionService();
    struct Answer {
        unsigned id = 0;
        PermissionRequest request;
        bool granted = false;
        bool decided = false;
    };

    Resolver m_resolver;
    std::vector<Answer> m_vecPending;   // requested, in order; delivered once decided
    unsigned m_uNextId = 1;
};

}   // namespace engine

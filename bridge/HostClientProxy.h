// HostClientProxy: a two-way channel of named text messages with the host.
//
// To the host: "getregion", "check_permission", "initstats", "toast" (the
// text to show), "showad". From the host: "initregion" (the device's region
// code) and "check_permission" ("SUCCESS_ALL" when every permission is
// granted); names from the host are compared without regard to case by the
// handler. A message that arrives while no handler is set is dropped.
//
// Use:
//   HostClientProxy::sharedInstance()->setHandler(this);        // on entering the stage
//   HostClientProxy::sharedInstance()->sendMessageToHost("getregion", "");
//   ... onHostClientProxy_OnMessageFromHost("initregion", "kr")
//   HostClientProxy::sharedInstance()->setHandler(nullptr);     // on leaving it
//
// Ownership: the handler is not owned. Threading: engine thread; the host
// delivers its messages there.
#pragma once

// Hears the host's messages. Never deleted through this interface.
class HostClientProxyHandler {
public:
    // Both texts are valid only during the call.
    virtual void onHostClientProxy_OnMessageFromHost(const char* name, const char* data) = 0;

protected:
    ~HostClientProxyHandler() = default;
};

class HostClientProxy {
public:
    static HostClientProxy* sharedInstance() {
        static HostClientProxy* instance = new HostClientProxy();
        return instance;
    }
    virtual ~HostClientProxy() = default;

    void sendMessageToHost(const char* name, const char* data);

    void setHandler(HostClientProxyHandler* handler) { m_pHandler = handler; }
    HostClientProxyHandler* getHandler() const { return m_pHandler; }

protected:
    HostClientProxy() = default;

private:
    HostClientProxyHandler* m_pHandler = nullptr;   // not owned; null at first
};

// The host call behind sendMessageToHost.
void STATICCALL_sendMessageToHost(const char* name, const char* data);

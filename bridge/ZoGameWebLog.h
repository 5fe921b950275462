// ZoGameWebLog: analytics events with key-value parameters, sent by the host.
//
// `log(event, key1, value1, key2, value2, ..., nullptr)`: each pair is
// handed to the host, then the event is sent with the pairs added since the
// previous event. The list ends at the first null key, or at a null value,
// whose key is then dropped. An event without parameters is log(event, nullptr).
//
// Use:
//   ZoGameWebLog::sharedInstance()->log("select_menu", "id", "3", nullptr);
//
// Threading: engine thread.
#pragma once

class ZoGameWebLog {
public:
    static ZoGameWebLog* sharedInstance();
    virtual ~ZoGameWebLog() = default;

    void log(const char* event, ...) __attribute__((sentinel));

protected:
    ZoGameWebLog() = default;
};

// The host calls behind `log`: one per parameter, then one for the event.
void ZoGWLAddLog(const char* key, const char* value);
void ZoGWLSendLog(const char* event);

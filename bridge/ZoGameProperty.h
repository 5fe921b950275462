// ZoGameProperty: the app's persistent key-value store, kept by the host.
//
// Bool, int, double and text values under text keys; a getter hands its
// default to the host, which answers it for a missing key. When the host
// cannot be reached at all a getter answers its fixed failure result
// instead (false, -1, -1.0, ""), never the default. Keys pass unchanged:
// the optional prefix of `setPrivateKey` is applied only by `applyPrivateKey`.
//
// Use:
//   ZoGameProperty* store = ZoGameProperty::sharedInstance();
//   store->setInt("play_coloring_count", count + 1);
//   int type = store->getInt("pobojump_type", -1);
//
// Threading: engine thread.
#pragma once

#include <string>

class ZoGameProperty {
public:
    static ZoGameProperty* sharedInstance();
    virtual ~ZoGameProperty() = default;

    void setBool(const char* key, bool value);
    void setString(const char* key, const std::string& value);
    void setInt(const char* key, int value);
    void setDouble(const char* key, double value);
    bool getBool(const char* key, bool defaultValue);
    std::string getString(const char* key, const std::string& defaultValue);
    int getInt(const char* key, int defaultValue);
    double getDouble(const char* key, double defaultValue);

    void setPrivateKey(const char* prefix) { m_strPrivateKey = prefix ? prefix : ""; }
    // The prefix immediately followed by the key.
    std::string applyPrivateKey(const char* key) const { return m_strPrivateKey + (key ? key : ""); }

protected:
    ZoGameProperty() = default;

private:
    std::string m_strPrivateKey;   // key prefix; empty at first
};

// The host calls behind the operations above.
void ZoGPSetBool(const char* key, bool value);
void ZoGPSetString(const char* key, const char* value);
void ZoGPSetInt(const char* key, int value);
void ZoGPSetDouble(const char* key, double value);
bool ZoGPGetBool(const char* key, bool defaultValue);
std::string ZoGPGetString(const char* key, const char* defaultValue);
int ZoGPGetInt(const char* key, int defaultValue);
double ZoGPGetDouble(const char* key, double defaultValue);

// LocalUtil: the app's shared helpers. This part: the build identity.
//
// The build's content-management id ("cmsid" of the environment) names the
// store the build was made for; the store type and name are derived from
// it by keyword, the first keyword found in this order winning:
// "appstore" 1, "google" 2, "amazon" 3, "xiaomi" 4, "baidu" 5,
// "qihoo360" 6. An id with none of them leaves the last derived values
// (0 and "" at first).
#pragma once

#include <string>

class LocalUtil {
public:
    static void setAppCMSId(const std::string& id);
    static const std::string& getAppCMSId();
    static int getStoreType();
    static const std::string& getStoreName();
};

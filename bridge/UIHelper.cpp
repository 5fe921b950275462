#include "bridge/UIHelper.h"

#include "bridge/HostCall.h"

float UIHelper::getSystemNavHeight() { return STATICCALL_UIHELPER_getSystemNavHeight(); }

float STATICCALL_UIHELPER_getSystemNavHeight() {
    HostCall call(hostmethods::kUIHelperGetSystemNavHeight);
    return call.callFloat(0.0f);
}

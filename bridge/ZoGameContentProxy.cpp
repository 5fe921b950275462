#include "bridge/ZoGameContentProxy.h"

#include <jni.h>

#include <algorithm>

#include "bridge/HostCall.h"
#include "engine/platform/JniGuard.h"

namespace {
constexpr const char* kTag = "ZoGameContentProxy";
constexpr const char* kClassPath = "kr/co/nuvolk/ZoGameContentProxy";

bool endsDownload(int32_t state) {
    return state == ZoGameContentProxyHandler::kDownloadStateComplete ||
           state == ZoGameContentProxyHandler::kDownloadStateFailed ||
           state == ZoGameContentProxyHandler::kDownloadStateCancelled;
}
}   // namespace

ZoGameContentProxy* ZoGameContentProxy::sharedInstance() {
    static ZoGameContentProxy* instance = new ZoGameContentProxy();
    return instance;
}

bool ZoGameContentProxy::download(const char* url, const char* target, bool flag, int tag) {
    if (url) m_mapUrlTags[url] = tag;
    return _download(url, target, flag);
}

bool ZoGameContentProxy::_download(const char* url, const char* target, bool flag) {
    return ZoGCPDownloadJNI(url, target, flag);
}

bool ZoGameContentProxy::cancelDownload(const char* url) { return ZoGCPCancelDownloadJNI(url); }

bool ZoGameContentProxy::cancelAllDownloads(int tag) {
    std::vector<std::string> urls;
    for (const auto& [url, urlTag] : m_mapUrlTags)
        if (urlTag == tag) urls.push_back(url);
    for (const std::string& url : urls) cancelDownload(url.c_str());
    return true;
}

bool ZoGameContentProxy::deleteFile(const char* url) { return ZoGCPDeleteFileJNI(url); }
std::string ZoGameContentProxy::getFilePathFromUrl(const char* url) { return ZoGCPGetFilePathFromUrlJNI(url); }
int ZoGameContentProxy::getContentSize(const char* url) { return ZoGCPGetContentSizeJNI(url); }
int ZoGameContentProxy::getDownloadedSize(const char* url) { return ZoGCPgetDownloadedSize(url); }
void ZoGameContentProxy::setHandlerCallbackFrequency(int frequency) { ZoGCPsetHandlerCallbackFrequency(frequency); }
uint64_t ZoGameContentProxy::getFreeSpace() { return ZoGCPGetFreeSpace(); }
bool ZoGameContentProxy::checkFreeSpace(uint64_t bytes) { return ZoGCPCheckFreeSpace(bytes); }

void ZoGameContentProxy::addHandler(ZoGameContentProxyHandler* handler, int tag) {
    std::pair<int32_t, ZoGameContentProxyHandler*> entry{tag, handler};
    if (std::find(m_vecHandlerList.begin(), m_vecHandlerList.end(), entry) == m_vecHandlerList.end())
        m_vecHandlerList.push_back(entry);
}

void ZoGameContentProxy::removeHandler(ZoGameContentProxyHandler* handler, int tag) {
    std::erase(m_vecHandlerList, std::pair<int32_t, ZoGameContentProxyHandler*>{tag, handler});
}

int ZoGameContentProxy::getTagFromUrl(const std::string& url) const {
    auto found = m_mapUrlTags.find(url);
    return found == m_mapUrlTags.end() ? 0 : found->second;
}

void ZoGameContentProxy::removeTagFromUrl(std::string url) { m_mapUrlTags.erase(url); }

void ZoGameContentProxy::dispatchDownloadState(const char* url, uint64_t bytesDone, uint64_t secondCount,
                                               int32_t state) {
    int tag = getTagFromUrl(url);
    if (endsDownload(state)) removeTagFromUrl(url);
    // By index, reading the length again each step: a handler may add or
    // remove registrations while it is called.
    for (size_t i = 0; i < m_vecHandlerList.size(); ++i) {
        auto [entryTag, handler] = m_vecHandlerList[i];
        if (entryTag == tag && handler)
            handler->onZoGameContentProxyDownloadState(url, bytesDone, secondCount,
                                                       static_cast<ZoGameContentProxyHandler::DownloadState>(state));
    }
}

bool ZoGCPDownloadJNI(const char* url, const char* target, bool flag) {
    HostCall call(kTag, kClassPath, "download", "(Ljava/lang/String;Ljava/lang/String;Z)Z");
    return call.callBoolean(false, call.text(url), call.text(target), jniFlag(flag));
}

bool ZoGCPCancelDownloadJNI(const char* url) {
    HostCall call(kTag, kClassPath, "cancelDownload", "(Ljava/lang/String;)Z");
    return call.callBoolean(false, call.text(url));
}

bool ZoGCPDeleteFileJNI(const char* url) {
    HostCall call(kTag, kClassPath, "deleteFile", "(Ljava/lang/String;)Z");
    return call.callBoolean(false, call.text(url));
}

bool ZoGCPCancelAllDownloadsJNI() {
    HostCall call(kTag, kClassPath, "cancelAllDownloads", "()Z");
    return call.callBoolean(false);
}

int ZoGCPGetContentSizeJNI(const char* url) {
    HostCall call(kTag, kClassPath, "getContentSize", "(Ljava/lang/String;)I");
    return call.callInt(0, call.text(url));
}

int ZoGCPgetDownloadedSize(const char* url) {
    // The host spells this method "getDonwloadedSize".
    HostCall call(kTag, kClassPath, "getDonwloadedSize", "(Ljava/lang/String;)I");
    return call.callInt(0, call.text(url));
}

void ZoGCPsetHandlerCallbackFrequency(int frequency) {
    HostCall call(kTag, kClassPath, "setHandlerCallbackFrequency", "(I)V");
    call.callVoid(static_cast<jint>(frequency));
}

uint64_t ZoGCPGetFreeSpace() {
    HostCall call(kTag, kClassPath, "getFreeSpace", "()J");
    return static_cast<uint64_t>(call.callLong(0));
}

bool ZoGCPCheckFreeSpace(uint64_t bytes) {
    HostCall call(kTag, kClassPath, "checkFreeSpace", "(J)Z");
    return call.callBoolean(false, static_cast<jlong>(bytes));
}

std::string ZoGCPGetFilePathFromUrlJNI(const char* url) {
    HostCall call(kTag, kClassPath, "getFilePathFromUrl", "(Ljava/lang/String;)Ljava/lang/String;");
    return call.callText(call.text(url));
}

extern "C" JNIEXPORT void JNICALL Java_kr_co_nuvolk_ZoGameContentProxy_onZoGameContentProxyDownloadState(
    JNIEnv* env, jclass, jstring url, jlong bytesDone, jlong secondCount, jint state) {
    engine::guardJni("ZoGameContentProxy.onZoGameContentProxyDownloadState", [&] {
        HostChars chars(env, url);
        ZoGameContentProxy::sharedInstance()->dispatchDownloadState(chars.c_str(), static_cast<uint64_t>(bytesDone),
                                                                    static_cast<uint64_t>(secondCount), state);
    });
}

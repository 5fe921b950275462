#include "bridge/ZoGameContentProxy.h"

#include <jni.h>

#include <algorithm>

#include "bridge/HostCall.h"
#include "engine/platform/JniGuard.h"

namespace {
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
    // The tag is stored before the host is asked, so a state reported during the call already
    // finds it. The null test is needed because a std::string key can't be built from a null
    // pointer.
    if (url) m_mapUrlTags[url] = tag;
    return _download(url, target, flag);
}

// Leaves the tag table alone: an address started here keeps the tag it already has, or counts as
// tag 0.
bool ZoGameContentProxy::_download(const char* url, const char* target, bool flag) {
    return ZoGCPDownloadJNI(url, target, flag);
}

bool ZoGameContentProxy::cancelDownload(const char* url) { return ZoGCPCancelDownloadJNI(url); }

bool ZoGameContentProxy::cancelAllDownloads(int tag) {
    // The addresses are collected first because a cancelled state arriving during cancelDownload()
    // erases its entry from m_mapUrlTags, which would break an iteration over the map. With a:5,
    // b:7, c:5 and tag 5, a and c are cancelled and b goes on. The answer is true even when no
    // address has the tag.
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
    // The whole pair is compared, so one handler may be registered under several tags and hears
    // each of them.
    if (std::find(m_vecHandlerList.begin(), m_vecHandlerList.end(), entry) == m_vecHandlerList.end())
        m_vecHandlerList.push_back(entry);
}

void ZoGameContentProxy::removeHandler(ZoGameContentProxyHandler* handler, int tag) {
    // Removes just this pair. A handler registered under tags 5 and 7 needs two calls before it is
    // destroyed, or the list keeps a dangling pointer.
    std::erase(m_vecHandlerList, std::pair<int32_t, ZoGameContentProxyHandler*>{tag, handler});
}

int ZoGameContentProxy::getTagFromUrl(const std::string& url) const {
    auto found = m_mapUrlTags.find(url);
    return found == m_mapUrlTags.end() ? 0 : found->second;
}

void ZoGameContentProxy::removeTagFromUrl(std::string url) { m_mapUrlTags.erase(url); }

void ZoGameContentProxy::dispatchDownloadState(const char* url, uint64_t bytesDone, uint64_t secondCount,
                                               int32_t state) {
    // The tag is read before it is forgotten, and forgotten before the handlers run. A handler
    // that downloads the same address again from its callback thus stores a new tag that this
    // report no longer erases. The url must not be null, as it becomes a std::string here.
    int tag = getTagFromUrl(url);
    if (endsDownload(state)) removeTagFromUrl(url);
    // By index, reading the length again each step: a handler may add or
    // remove registrations while it is called.
    for (size_t i = 0; i < m_vecHandlerList.size(); ++i) {
        // Copied, not referenced: a handler that calls addHandler() can make the vector
        // reallocate. One added under the same tag during the loop still hears this state.
        auto [entryTag, handler] = m_vecHandlerList[i];
        if (entryTag == tag && handler)
            handler->onZoGameContentProxyDownloadState(url, bytesDone, secondCount,
                                                       static_cast<ZoGameContentProxyHandler::DownloadState>(state));
    }
}

bool ZoGCPDownloadJNI(const char* url, const char* target, bool flag) {
    HostCall call(hostmethods::kZoGameContentProxyDownload);
    return call.callBoolean(false, call.text(url), call.text(target), jniFlag(flag));
}

bool ZoGCPCancelDownloadJNI(const char* url) {
    HostCall call(hostmethods::kZoGameContentProxyCancelDownload);
    return call.callBoolean(false, call.text(url));
}

bool ZoGCPDeleteFileJNI(const char* url) {
    HostCall call(hostmethods::kZoGameContentProxyDeleteFile);
    return call.callBoolean(false, call.text(url));
}

bool ZoGCPCancelAllDownloadsJNI() {
    HostCall call(hostmethods::kZoGameContentProxyCancelAllDownloads);
    return call.callBoolean(false);
}

int ZoGCPGetContentSizeJNI(const char* url) {
    HostCall call(hostmethods::kZoGameContentProxyGetContentSize);
    return call.callInt(0, call.text(url));
}

int ZoGCPgetDownloadedSize(const char* url) {
    // The host spells this method "getDonwloadedSize".
    HostCall call(hostmethods::kZoGameContentProxyGetDonwloadedSize);
    return call.callInt(0, call.text(url));
}

void ZoGCPsetHandlerCallbackFrequency(int frequency) {
    HostCall call(hostmethods::kZoGameContentProxySetHandlerCallbackFrequency);
    call.callVoid(static_cast<jint>(frequency));
}

uint64_t ZoGCPGetFreeSpace() {
    HostCall call(hostmethods::kZoGameContentProxyGetFreeSpace);
    return static_cast<uint64_t>(call.callLong(0));
}

bool ZoGCPCheckFreeSpace(uint64_t bytes) {
    HostCall call(hostmethods::kZoGameContentProxyCheckFreeSpace);
    return call.callBoolean(false, static_cast<jlong>(bytes));
}

std::string ZoGCPGetFilePathFromUrlJNI(const char* url) {
    HostCall call(hostmethods::kZoGameContentProxyGetFilePathFromUrl);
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

// ZoGameContentProxy: file downloads through the host, with a tag per
// download that routes its progress to the listeners of that tag.
//
// `download(url, target, flag, tag)` remembers the address's tag (the newest
// download of an address wins) and asks the host to fetch it. The host
// reports each download's state through the callback; the bridge forwards it
// to every handler registered under the address's tag, and forgets the tag
// when the state ends the download (complete, failed, cancelled). An address
// without a tag reaches the handlers of tag 0.
//
// Use:
//   ZoGameContentProxy* proxy = ZoGameContentProxy::sharedInstance();
//   proxy->addHandler(this, 123123);
//   proxy->download(url, "", false, 123123);
//   ... onZoGameContentProxyDownloadState(url, bytes, total, state)
//   std::string path = proxy->getFilePathFromUrl(url);
//   proxy->removeHandler(this, 123123);   // before this object goes
//
// Ownership: handlers are not owned; each removes its registrations before it
// goes. Threading: engine thread; the host delivers the states there.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Hears the states of downloads. Never deleted through this interface.
class ZoGameContentProxyHandler {
public:
    enum DownloadState : int32_t {
        kDownloadStateQueued = 0,          // accepted; nothing written yet
        kDownloadStateProgress = 1,        // bytesDone written so far
        kDownloadStateComplete = 2,        // finished and verified; bytesDone is the file's size
        kDownloadStateAlreadyCached = 3,   // a complete file was already there; nothing fetched
        kDownloadStateFailed = 4,          // could not be fetched or written
        kDownloadStateCancelled = 5,       // stopped by a cancel request
        kDownloadStateCorrupt = 6,         // arrived, but its size or checksum is wrong; the file was removed
    };

    // secondCount is handed through from the host unchanged (the desktop
    // host reports the expected size there, 0 when unknown).
    virtual void onZoGameContentProxyDownloadState(const char* url, uint64_t bytesDone, uint64_t secondCount,
                                                   DownloadState state) = 0;

protected:
    ~ZoGameContentProxyHandler() = default;
};

class ZoGameContentProxy {
public:
    using HandlerList = std::vector<std::pair<int32_t, ZoGameContentProxyHandler*>>;

    static ZoGameContentProxy* sharedInstance();
    virtual ~ZoGameContentProxy() = default;

    // Remembers the address's tag (when url is not null), then starts the host's download.
    bool download(const char* url, const char* target, bool flag, int tag);
    bool _download(const char* url, const char* target, bool flag);
    bool cancelDownload(const char* url);
    // Cancels every download of the tag; the tags are forgotten as their end states arrive.
    bool cancelAllDownloads(int tag);
    bool deleteFile(const char* url);
    std::string getFilePathFromUrl(const char* url);
    int getContentSize(const char* url);
    int getDownloadedSize(const char* url);
    void setHandlerCallbackFrequency(int frequency);
    uint64_t getFreeSpace();
    bool checkFreeSpace(uint64_t bytes);

    // A pair already registered is not added again.
    void addHandler(ZoGameContentProxyHandler* handler, int tag);
    void removeHandler(ZoGameContentProxyHandler* handler, int tag);
    const HandlerList& getHandlerList() const { return m_vecHandlerList; }

    // The address's tag, 0 when it has none.
    int getTagFromUrl(const std::string& url) const;
    void removeTagFromUrl(std::string url);

    // The host's report for one download: forwarded to the handlers of its tag.
    void dispatchDownloadState(const char* url, uint64_t bytesDone, uint64_t secondCount, int32_t state);

protected:
    ZoGameContentProxy() = default;

private:
    HandlerList m_vecHandlerList;                  // (tag, handler not owned), in registration order
    std::map<std::string, int32_t> m_mapUrlTags;   // address → tag of its newest download
};

// The host calls behind the operations above.
bool ZoGCPDownloadJNI(const char* url, const char* target, bool flag);
bool ZoGCPCancelDownloadJNI(const char* url);
bool ZoGCPDeleteFileJNI(const char* url);
// The host's own cancel-everything; the bridge's cancelAllDownloads(tag) cancels by tag instead.
bool ZoGCPCancelAllDownloadsJNI();
int ZoGCPGetContentSizeJNI(const char* url);
int ZoGCPgetDownloadedSize(const char* url);
void ZoGCPsetHandlerCallbackFrequency(int frequency);
uint64_t ZoGCPGetFreeSpace();
bool ZoGCPCheckFreeSpace(uint64_t bytes);
std::string ZoGCPGetFilePathFromUrlJNI(const char* url);

// ZoGamePatcher: the host's content patcher.
//
// The host checks the content server for changed files, asks the handler
// which of the candidates to fetch (a JSON array text naming file objects),
// downloads them, reports progress and completion, and afterwards answers
// the patched list configuration and the local path of each downloaded
// file. The application shell sets itself as handler before it starts a
// cycle with `initPatcher`.
//
// Use:
//   ZoGamePatcher* patcher = ZoGamePatcher::sharedInstance();
//   patcher->setHandlerImpl(this);
//   patcher->initPatcher(cmsId, marketId);
//   ... onZoPatcherPatchComplete(): parse(patcher->getListConfig());
//
// Ownership: the handler is not owned; its owner clears it before it goes.
// Threading: engine thread; the host delivers the callbacks there.
#pragma once

#include <string>

// What the patcher reports. Never deleted through this interface: the bridge
// does not own its handlers.
class ZoGamePatcherHandler {
public:
    // The candidate list configuration; answers the JSON array text of the
    // files to download, valid until the bridge has copied it (at once).
    virtual const char* onZoPatcherCheckToBeUpdatedFile(const char* list) = 0;
    virtual void onZoPatcherEventPopupClosed(bool flag) = 0;
    virtual void onZoPatcherPatchComplete() = 0;
    virtual void onZoPatcherDownloadStatus(float percent) = 0;
    virtual void onZoPatcherFirstTimeAppInstall() = 0;
    // Reached by no host callback.
    virtual void onZoPatcherCheckToBeUpdatedFileUnity(const char*) {}

protected:
    ~ZoGamePatcherHandler() = default;
};

class ZoGamePatcher {
public:
    static ZoGamePatcher* sharedInstance();
    virtual ~ZoGamePatcher() = default;

    // Starts a patch cycle for the build's content id and market.
    void initPatcher(const char* cmsId, const char* marketId);
    bool isPatchFileExist(const char* name);
    // The local path the patcher stored the file of that address under; "" when none.
    std::string getPatchFilePath(const char* name);
    std::string getListConfig();
    void showEvents();
    std::string getTextDataFromUrl(const char* url);
    std::string calcMD5(const char* path);
    void setStartWithoutVersionInfo(bool flag);

    void setHandlerImpl(ZoGamePatcherHandler* handler) { m_pHandlerImpl = handler; }
    ZoGamePatcherHandler* getHandlerImpl() const { return m_pHandlerImpl; }

protected:
    ZoGamePatcher() = default;

private:
    ZoGamePatcherHandler* m_pHandlerImpl = nullptr;   // not owned; null at first
};

// The host calls behind the operations above.
void initPatcherJNI(const char* cmsId, const char* marketId);
bool isPatchFileExistJNI(const char* name);
void showEventsJNI();
void setStartWithoutVersionInfoJNI(bool flag);
std::string getPatchFilePathJNI(const char* name);
std::string getTextDataFromUrlJNI(const char* url);
std::string getListConfigJNI();
std::string calcMD5JNI(const char* path);

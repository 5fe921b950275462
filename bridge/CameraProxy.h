// CameraProxy: the host's camera and photo album.
//
// `registerToPhotoAlbum(imagePath, albumName)` asks the host to add a saved
// picture to the device's photo album under the album name; the host answers
// onCameraProxyRegisterPhotoAlbumComplete(path, result) with result 0 for
// success, 1 for access denied and 2 for any other failure. The camera calls
// pass their values through; the app does not read the camera's reports.
//
// Use:
//   CameraProxy::sharedInstance()->setHandler(this);   // when the scene has entered
//   CameraProxy::sharedInstance()->registerToPhotoAlbum(picturePath, albumName);
//   ... onCameraProxyRegisterPhotoAlbumComplete(path, 0)
//   CameraProxy::sharedInstance()->setHandler(nullptr); // when it leaves
//
// Ownership: the handler is not owned. Threading: engine thread; the host
// delivers its reports there.
#pragma once

// Hears the camera's and the album's reports. Never deleted through this interface.
class CameraProxyHandler {
public:
    virtual void onCameraProxyState(int state) = 0;
    virtual void onCameraProxyCaptureComplete(const char* first, bool flag, const char* second) = 0;
    // path is valid only during the call.
    virtual void onCameraProxyRegisterPhotoAlbumComplete(const char* path, int result) = 0;

protected:
    ~CameraProxyHandler() = default;
};

// The camera's set-up, passed to the host in this order.
struct CameraProxyInitParam {
    float fLeft = 0.0f;   // the four values go to the host as they are
    float fTop = 0.0f;
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    bool bFrontCamera = false;
};

class CameraProxy {
public:
    static CameraProxy* sharedInstance() {
        static CameraProxy* instance = new CameraProxy();
        return instance;
    }

    void startCamera();
    void endCamera();
    void switchFace();
    // A null path is sent as an empty text.
    void capture(const char* path);
    void initCamera(CameraProxyInitParam param);
    void registerToPhotoAlbum(const char* imagePath, const char* albumName);

    void setHandler(CameraProxyHandler* handler) { m_pHandler = handler; }
    CameraProxyHandler* getHandler() const { return m_pHandler; }

private:
    CameraProxy() = default;

    CameraProxyHandler* m_pHandler = nullptr;   // not owned; null at first
};

// The host calls behind the operations above.
void STATICCALL_CameraProxy_startCamera();
void STATICCALL_CameraProxy_endCamera();
void STATICCALL_CameraProxy_switchFace();
void STATICCALL_CameraProxy_capture(const char* path);
void STATICCALL_CameraProxy_initCamera(CameraProxyInitParam param);
void STATICCALL_CameraProxy_registerToPhotoAlbum(const char* imagePath, const char* albumName);

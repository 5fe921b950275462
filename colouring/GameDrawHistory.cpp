// GameDrawScene: the undo history and saving the picture to the photo album.
//
// Saving asks for the storage permission twice: before the file is written
// and before it is registered in the album. The file is the picture in its
// frame, named by the local time, in a folder named by the app's title under
// the writable path. The folder is made with the usual mode (0755: no one
// else may write into it) and the process's file-creation mask is left as it
// is. The frame's image is decoded on the texture cache's worker; then the
// engine thread draws the framed picture and reads it back; the PNG
// is encoded and written on the background PNG writer's worker, beside its
// name and renamed into place, so a save costs no frame its encode and an
// interrupted save leaves no broken picture. The save goes on (the album's
// permission, the album, the toast, the ending) once the file is written; a
// scene that goes meanwhile forgets its write, which still lands on disk.
#include <sys/stat.h>

#include <cerrno>

#include "bridge/ZoGameMsgBox.h"
#include "bridge/ZoGameUtils.h"
#include "bridge/ZoGameWebLog.h"
#include "colouring/GameDrawScene.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/BackgroundPngWriter.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "framework/VelaLocalizedString.h"
#include "framework/VelaSoundManager.h"
#include "scenebase/LocalUtil.h"

using namespace engine;

namespace {
constexpr const char* kButtonSound = "sound/main/main_sound_btn.wav";
constexpr float kToastSeconds = 2.0f;
constexpr float kEndingDelay = 1.0f;
const Point kPictureOffsetInFrame(0, 0);   // the picture sits in the middle of the frame's window

std::string localized(const char* key) {
    const char* text = VelaLocalizedString::sharedInstance()->getString(key);
    return text ? text : key;
}
}   // namespace

// ---- history ----------------------------------------------------------------------------------

void GameDrawScene::saveDrawHistory() {
    if (!m_pCanvas) return;
    if (m_history.push(m_pCanvas)) noteHistoryChanged();   // else the render texture said why
}

void GameDrawScene::oweSnapshot() {
    m_bSnapshotOwed = true;
    m_uSnapshotOwedFrame = Director::shared().getTotalFrames();
}

void GameDrawScene::takeOwedSnapshot() {
    if (!m_bSnapshotOwed) return;
    m_bSnapshotOwed = false;
    saveDrawHistory();
}

void GameDrawScene::noteHistoryChanged() {
    unschedule(schedule_selector(GameDrawScene::onSnapshotPauseOver));
    scheduleOnce(schedule_selector(GameDrawScene::onSnapshotPauseOver), kSnapshotPauseSeconds);
}

void GameDrawScene::onSnapshotPauseOver(float) {
    if (m_bStrokeActive) noteHistoryChanged();   // the read-back would slow the stroke's frames: later
    else keepNewestSnapshotInMemory();
}

void GameDrawScene::keepNewestSnapshotInMemory() {
    unschedule(schedule_selector(GameDrawScene::onSnapshotPauseOver));
    takeOwedSnapshot();
    m_history.keepNewestInMemory();
}

void GameDrawScene::drawSnapshot(Image* snapshot) {
    Texture2D* texture = Texture2D::createWithImage(snapshot, m_pCanvas->getPixelsPerPoint());
    if (!texture) return;
    texture->setAntiAliasTexParameters();
    // Centred on the texture's own pixels (its whole pixels need not make whole points),
    // so every pixel of the snapshot lands on its own.
    Sprite* picture = Sprite::createWithTexture(texture);
    picture->setPosition(Point(texture->getContentSize().width / 2, texture->getContentSize().height / 2));
    m_pCanvas->begin();
    picture->visit();   // opaque: it replaces the picture
    m_pCanvas->end();
}

void GameDrawScene::ContextWatch::keepContentsForContextLoss() {
    m_bKept = true;
    m_pScene->takeOwedSnapshot();   // kept with the other snapshots
    m_pScene->keepWork();
}

void GameDrawScene::ContextWatch::recreateGLObjects() {
    const unsigned generation = glstate::contextGeneration();
    if (generation == m_uGeneration) return;
    m_uGeneration = generation;
    m_bLostPixels = m_bLostPixels || !m_bKept;
    m_bKept = false;
}

bool GameDrawScene::ContextWatch::takeLostPixels() {
    bool lost = m_bLostPixels;
    m_bLostPixels = false;
    return lost;
}

void GameDrawScene::restoreAfterLostContext() {
    m_strSourceKey.clear();    // the source texture came back empty too
    m_bSnapshotOwed = false;   // its picture went with the canvas's pixels
    if (!m_pCanvas) return;
    // The snapshots came back empty as well: only the copy in memory still holds a picture.
    if (Image* kept = m_history.newestInMemory()) {
        drawSnapshot(kept);
    } else {
        drawBlankPage();
        restoreKeptWork();
    }
    m_history.restartFrom(m_pCanvas);
    m_history.keepNewestInMemory();   // read again, as the copy of the history's only snapshot
    updateRedoButton();
}

void GameDrawScene::onClickUndoBtn(Ref*) {
    sendLog("btnundo");
    VelaSoundManager::playEffect(kButtonSound);
    if (!m_pCanvas) return;
    takeOwedSnapshot();
    const size_t count = m_history.size();
    RenderTexture* before = m_history.undo();
    if (!before) return;
    CanvasHistory::copyPixels(before, m_pCanvas);
    if (count == 1) return;   // the first picture stays: nothing was undone
    updateRedoButton();
    noteWorkChanged();
    noteHistoryChanged();
}

// ---- saving ---------------------------------------------------------------------------------------

void GameDrawScene::onClickSaveBtn(Ref*) {
    sendLog("btnsave");
    VelaSoundManager::playEffect(kButtonSound);
    requestStorage(kSaveRequestCode, false);
}

void GameDrawScene::requestStorage(int requestCode, bool flag) {
    PermissionRequest request;
    request.requestCode = requestCode;
    request.permission = kPermissionWriteExternalStorage;
    request.flag = flag;
    request.handler = this;
    PermissionService::shared().requestPermission(request);
}

std::string GameDrawScene::pictureFolder() {
    std::string folder = FileUtils::shared().getWritablePath();
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder + "/" + localized("app_title");
}

std::string GameDrawScene::freePicturePath(const std::string& folder, const std::string& stem) {
    auto taken = [](const std::string& path) {
        struct stat file;
        return stat(path.c_str(), &file) == 0 || BackgroundPngWriter::shared().isPending(path);
    };
    std::string path = folder + "/" + stem + ".png";
    for (int copy = 2; taken(path); ++copy) path = folder + "/" + stem + "-" + std::to_string(copy) + ".png";
    return path;
}

void GameDrawScene::onRequestPermissionResult(const PermissionRequest& request, bool granted, bool) {
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    if (request.requestCode == kSaveRequestCode && granted) {
        if (m_bSaveStarted) return;
        m_bSaveStarted = true;
        const std::string folder = pictureFolder();
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            ENGINE_LOGW("GameDrawScene", "%s: cannot make the pictures folder (%s)", folder.c_str(), strerror(errno));
        drawOnceTheFrameIsLoaded();
    } else if (request.requestCode == kSaveRequestCode) {
        onSaveFailed();   // no storage: the child hears of it, and may ask a grown-up and try again
    } else if (request.requestCode == kRegisterRequestCode) {
        if (granted)
            CameraProxy::sharedInstance()->registerToPhotoAlbum(settings->getSavePath().c_str(),
                                                                localized("app_title").c_str());
        else onCameraProxyRegisterPhotoAlbumComplete(nullptr, kAlbumAccessDenied);
    }
}

// The frame's image is decoded on the texture cache's worker (tens of milliseconds at a
// phone's pixels) rather than in the frame that draws the picture into it.
void GameDrawScene::drawOnceTheFrameIsLoaded() {
    m_bFrameAwaited = true;
    retain();   // until the frame arrives
    TextureCache::shared().addImageAsync(kFrameFile, [this](Texture2D* frame) {
        if (m_bFrameAwaited) startWritingFramedPicture(frame);
        release();
    });
}

void GameDrawScene::startWritingFramedPicture(Texture2D* frame) {
    m_bFrameAwaited = false;
    const std::string path = freePicturePath(pictureFolder(), ZoGameUtils::sharedInstance()->getLocalTimeWithDelta(0));
    Image* framed = frame ? drawFramedPicture(frame) : nullptr;   // the texture cache named a missing frame
    m_uSaveWrite = framed ? BackgroundPngWriter::shared().write(
                                *framed, path, true, [this, path](bool written) { onPictureWritten(path, written); })
                          : 0;
    if (!m_uSaveWrite) onPictureWritten(path, false);   // nothing drawn, nothing to write
}

void GameDrawScene::onPictureWritten(const std::string& path, bool written) {
    m_uSaveWrite = 0;
    if (!written) {
        // Nothing was written, so there is nothing to register: the child hears of it and
        // may try again.
        ENGINE_LOGE("GameDrawScene", "%s: the picture could not be saved", path.c_str());
        onSaveFailed();
        return;
    }
    GameDrawSettingManager::shareInstance()->setSavePath(path);
    requestStorage(kRegisterRequestCode, true);
}

void GameDrawScene::forgetPictureWrite() {
    m_bFrameAwaited = false;
    BackgroundPngWriter::shared().forget(m_uSaveWrite);
    m_uSaveWrite = 0;
}

Image* GameDrawScene::drawFramedPicture(Texture2D* frameTexture) {
    Sprite* frame = Sprite::createWithTexture(frameTexture);
    if (!frame || !m_pCanvas) return nullptr;
    const Size size = frame->getContentSize();
    frame->setPosition(Point(size.width / 2, size.height / 2));
    frame->setBlendFunc(BlendFunc::premultiplied());
    RenderTexture* framed = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!framed) return nullptr;
    framed->getSprite()->setOpacityModifyRGB(true);

    Sprite* picture = Sprite::createWithTexture(m_pCanvas->getTexture());
    picture->setPosition(frame->getPosition() + kPictureOffsetInFrame);
    picture->setFlipY(true);   // a render texture's rows are bottom-up
    picture->setBlendFunc(BlendFunc::premultiplied());

    framed->beginWithClear(0, 0, 0, 0);
    picture->visit();
    frame->visit();
    framed->end();
    return framed->createImage();   // the render texture says why when it cannot
}

// Every failed save says so once, and the save button works again at the next tap; the
// picture stays on the canvas and kept.
void GameDrawScene::onSaveFailed() {
    m_bSaveStarted = false;
    showSaveFailedMessage();
}

void GameDrawScene::showSaveFailedMessage() {
    ZoGameMsgBox::sharedInstance()->show(nullptr, 0, localized("title_confirm").c_str(),
                                         localized("photo_saved_failed_msg").c_str(), localized("btn_ok").c_str(),
                                         nullptr);
}

void GameDrawScene::onCameraProxyRegisterPhotoAlbumComplete(const char* path, int result) {
    switch (result) {
        case kAlbumSuccess:
            ZoGameWebLog::sharedInstance()->log("game_draw_register_succ", nullptr);
            GameDrawSettingManager::shareInstance()->setSavePath(path ? path : "");
            LocalUtil::showToast(localized("photo_saved_success_msg"), kToastSeconds);
            runAction(Sequence::create({DelayTime::create(kEndingDelay), CallFunc::create([this] { showEnding(); })}));
            return;
        case kAlbumAccessDenied:
            ZoGameWebLog::sharedInstance()->log("game_draw_register_fail_access_denied", nullptr);
            onSaveFailed();
            return;
        case kAlbumUnknownFailure:
            ZoGameWebLog::sharedInstance()->log("game_draw_register_fail_unknown", nullptr);
            onSaveFailed();
            return;
        default: return;
    }
}

// The device proxies through the bridge, against the desktop host in a real
// JVM: sharing, the navigation bar, host messages, the photo album, the
// movie player, the camera, and the engine's permission requests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BridgeExports.h"
#include "JvmTestSupport.h"
#include "bridge/CameraProxy.h"
#include "bridge/HostClientProxy.h"
#include "bridge/MoviePlayerProxy.h"
#include "bridge/ShareHelper.h"
#include "bridge/UIHelper.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PermissionService.h"

using bridgetest::Lines;
using bridgetest::readFile;
using bridgetest::recordedCalls;

namespace {

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct MessageHandler : HostClientProxyHandler {
    // Joins name and data into one text, so a test can compare content and order in a single
    // vector. An empty data text still leaves the equals sign, as in "initregion=". Neither
    // pointer may be null, because std::string cannot take one.
    void onHostClientProxy_OnMessageFromHost(const char* name, const char* data) override {
        heard.push_back(std::string(name) + "=" + data);
    }
    std::vector<std::string> heard;
};

struct ShareResults : ShareHelperHandler {
    void onShareImageResult(int result) override { results.push_back(result); }
    std::vector<int> results;
};

struct CameraReports : CameraProxyHandler {
    void onCameraProxyState(int state) override { reports.push_back("state " + std::to_string(state)); }
    // The spaces stay even when a text is empty: two empty texts and false give "capture  false "
    // with two spaces in the middle and one at the end.
    void onCameraProxyCaptureComplete(const char* first, bool flag, const char* second) override {
        reports.push_back(std::string("capture ") + first + " " + (flag ? "true" : "false") + " " + second);
    }
    // The path is overwritten by each answer while the results pile up, so after several
    // registrations albumPath belongs to the last one.
    void onCameraProxyRegisterPhotoAlbumComplete(const char* path, int result) override {
        albumPath = path;
        albumResults.push_back(result);
    }
    std::vector<std::string> reports;
    std::string albumPath;
    std::vector<int> albumResults;
};

struct MovieReports : MoviePlayerProxyHandler {
    // The arguments are dropped here and below: the movie tests compare which events came and in
    // what order, not their sizes or times.
    void onMoviePlayerPrepared(bool, int, int) override { reports.push_back("prepared"); }
    void onMoviePlayerPlayingInfo(bool, int, int) override { reports.push_back("playing"); }
    void onMoviePlayerComplete() override { reports.push_back("complete"); }
    void onMoviePlayerError() override { reports.push_back("error"); }
    // Copies by length, not up to a terminator, so zero bytes inside the picture survive and
    // nothing points into the caller's buffer afterwards.
    void onScreenShotReceived(void* bytes, int length) override {
        screenshot.assign(static_cast<const char*>(bytes), static_cast<size_t>(length));
    }
    std::vector<std::string> reports;
    std::string screenshot;
};
}   // namespace

// ---- host messages -------------------------------------------------------------

class DeviceHostMessages : public bridgetest::HostFixture {
protected:
    // The proxy is a shared instance that outlives the test, while m_handler dies with the
    // fixture. Without this reset a later callback would go to a destroyed object.
    void TearDown() override { HostClientProxy::sharedInstance()->setHandler(nullptr); }
    MessageHandler m_handler;
};

TEST_F(DeviceHostMessages, TheHostAnswersRegionAndPermissionsAtTheNextFrame) {
    HostClientProxy* proxy = HostClientProxy::sharedInstance();
    proxy->setHandler(&m_handler);
    proxy->sendMessageToHost("getregion", "");
    proxy->sendMessageToHost("check_permission", "");
    EXPECT_EQ(recordedCalls("HostClientProxy."), (Lines{
                                                     R"(HostClientProxy.onMessageFromClient("getregion", ""))",
                                                     R"(HostClientProxy.onMessageFromClient("check_permission", ""))",
                                                 }));
    EXPECT_TRUE(m_handler.heard.empty());
    bridgetest::drainCallbacks();
    EXPECT_EQ(m_handler.heard, (std::vector<std::string>{"initregion=US", "check_permission=SUCCESS_ALL"}));
}

TEST_F(DeviceHostMessages, TheSettingsChooseTheRegionAndCanDenyAPermission) {
    writeSettings(R"({"device": {"region": "kr"},
                      "permissions": {"denied": ["android.permission.WRITE_EXTERNAL_STORAGE"]}})");
    // The fixture already has a host running with default settings, so the host is started again
    // for the new file to count. Handlers live on the native side and are set after this.
    start();
    HostClientProxy::sharedInstance()->setHandler(&m_handler);
    HostClientProxy::sharedInstance()->sendMessageToHost("GetRegion", "");   // names match without regard to case
    HostClientProxy::sharedInstance()->sendMessageToHost("check_permission", "");
    bridgetest::drainCallbacks();
    EXPECT_EQ(m_handler.heard, (std::vector<std::string>{"initregion=kr", "check_permission=DENIED"}));
}

TEST_F(DeviceHostMessages, AMessageArrivingWithoutHandlerIsDropped) {
    HostClientProxy::sharedInstance()->sendMessageToHost("getregion", "");
    // The count is of callbacks run, not of handlers reached. The answer is taken from the queue
    // here and lost, so the handler set afterwards finds nothing on the second drain.
    EXPECT_EQ(bridgetest::drainCallbacks(), 1);
    HostClientProxy::sharedInstance()->setHandler(&m_handler);
    bridgetest::drainCallbacks();
    EXPECT_TRUE(m_handler.heard.empty());
}

// Calls the exported JNI function directly, as Java would, to pass nulls for the data and then for
// both texts. No drain is needed, because the export reaches the handler within the call. A null
// becomes "", which gives "initregion=" and then "=".
TEST_F(DeviceHostMessages, ANullHostStringArrivesAsAnEmptyText) {
    HostClientProxy::sharedInstance()->setHandler(&m_handler);
    JNIEnv* env = bridgetest::env();
    jstring name = env->NewStringUTF("initregion");
    Java_kr_co_nuvolk_anicommon_HostClientProxy_nativeSendMessageToClient(env, nullptr, name, nullptr);
    Java_kr_co_nuvolk_anicommon_HostClientProxy_nativeSendMessageToClient(env, nullptr, nullptr, nullptr);
    // This code was not called from Java, so no return to Java would release the local reference;
    // it is given back by hand.
    env->DeleteLocalRef(name);
    EXPECT_EQ(m_handler.heard, (std::vector<std::string>{"initregion=", "="}));
}

TEST_F(DeviceHostMessages, ToastsAreRecordedAndMessagesWithoutMeaningHereAreOnlyNoted) {
    HostClientProxy::sharedInstance()->sendMessageToHost("toast", "Press back again to leave");
    HostClientProxy::sharedInstance()->sendMessageToHost("showad", nullptr);
    HostClientProxy::sharedInstance()->sendMessageToHost("teleport", "");
    Lines lines = bridgetest::recordedLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), R"(I/HostClientProxy: toast "Press back again to leave")"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), R"(HostClientProxy.onMessageFromClient("showad", null))"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), R"(W/HostClientProxy: unknown message "teleport" is ignored)"),
              lines.end());
    EXPECT_EQ(bridgetest::drainCallbacks(), 0);
}

// ---- sharing ---------------------------------------------------------------------

class DeviceShare : public bridgetest::HostFixture {
protected:
    void TearDown() override { ShareHelper::sharedInstance()->clearHandler(&m_results); }
    ShareResults m_results;
};

// The list in the settings replaces the default and does not add to it: network 5 is available
// without a list and gone once the list is [1].
TEST_F(DeviceShare, TheNetworksOfTheSettingsAreAvailable) {
    EXPECT_TRUE(ShareHelper::sharedInstance()->checkShareTarget(5));   // every network by default
    writeSettings(R"({"shareTargets": [1]})");
    start();
    EXPECT_FALSE(ShareHelper::sharedInstance()->checkShareTarget(5));
    EXPECT_TRUE(ShareHelper::sharedInstance()->checkShareTarget(1));
}

TEST_F(DeviceShare, ASharedPictureAndItsTextAreKeptPerNetwork) {
    std::string picture = m_folder.write("20240131235959.png", "picture bytes");
    ShareHelper::sharedInstance()->shareImage(1, picture, "Look what I coloured", &m_results);
    bridgetest::drainCallbacks();
    EXPECT_EQ(m_results.results, (std::vector<int>{0}));
    // Network 1 keeps its files under shared/twitter. The sorted names put the picture first and
    // the text second, which the two index checks below rely on.
    std::vector<std::string> kept = filesIn(hostFile("shared/twitter"));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(readFile(hostFile("shared/twitter/" + kept[0])), "picture bytes");
    EXPECT_EQ(readFile(hostFile("shared/twitter/" + kept[1])), "Look what I coloured");
}

// Each call has one thing wrong. Network 0 is allowed but its picture was never written, which
// gives 2; network 5 has a real picture but is not in the list, which gives 1. The results arrive
// in the order of the calls.
TEST_F(DeviceShare, AMissingPictureOrNetworkIsReportedAsSuch) {
    writeSettings(R"({"shareTargets": [0]})");
    start();
    ShareHelper::sharedInstance()->shareImage(0, m_folder.file("nothing.png"), "text", &m_results);
    ShareHelper::sharedInstance()->shareImage(5, m_folder.write("p.png", "x"), "text", &m_results);
    bridgetest::drainCallbacks();
    EXPECT_EQ(m_results.results, (std::vector<int>{2, 1}));
}

TEST_F(DeviceShare, AClearedHandlerHearsNothingAndClearingAnotherLeavesItSet) {
    ShareResults other;
    ShareHelper* share = ShareHelper::sharedInstance();
    // The share's answer is already queued when the handler is cleared. It still runs, so the
    // drain counts 1, but it looks up the handler at that moment and finds none. An owner can
    // therefore clear itself and go away with a share pending.
    share->shareImage(1, m_folder.write("p.png", "x"), "text", &m_results);
    // Clearing names the handler it means and does nothing if another one is set, so one owner
    // cannot unhook the next.
    share->clearHandler(&other);
    EXPECT_EQ(share->getHandler(), &m_results);
    share->clearHandler(&m_results);
    EXPECT_EQ(share->getHandler(), nullptr);
    EXPECT_EQ(bridgetest::drainCallbacks(), 1);
    EXPECT_TRUE(m_results.results.empty());
}

// ---- navigation bar --------------------------------------------------------------

using DeviceNavigationBar = bridgetest::HostFixture;

TEST_F(DeviceNavigationBar, TheHeightIsZeroUnlessTheSettingsGiveOne) {
    EXPECT_EQ(UIHelper::sharedInstance()->getSystemNavHeight(), 0.0f);
    writeSettings(R"({"device": {"navigationBarHeight": 48.5}})");
    start();
    // 48.5 has an exact float form, so it can be compared for equality after its way through the
    // settings, Java and JNI.
    EXPECT_EQ(UIHelper::sharedInstance()->getSystemNavHeight(), 48.5f);
}

// ---- photo album and camera ------------------------------------------------------

class DeviceCamera : public bridgetest::HostFixture {
protected:
    void SetUp() override {
        // The override hides the base version, so the host's set-up has to be called here, before
        // the test uses the proxy.
        HostFixture::SetUp();
        CameraProxy::sharedInstance()->setHandler(&m_reports);
    }
    void TearDown() override { CameraProxy::sharedInstance()->setHandler(nullptr); }
    CameraReports m_reports;
};

TEST_F(DeviceCamera, ThePictureIsCopiedIntoItsAlbumAndTheResultTellsWhatHappened) {
    std::string picture = m_folder.write("20240131235959.png", "saved picture");
    CameraProxy::sharedInstance()->registerToPhotoAlbum(picture.c_str(), "Colouring Book");
    bridgetest::drainCallbacks();
    EXPECT_EQ(m_reports.albumResults, (std::vector<int>{0}));
    EXPECT_EQ(m_reports.albumPath, hostFile("album/Colouring Book/20240131235959.png"));
    EXPECT_EQ(readFile(m_reports.albumPath), "saved picture");

    CameraProxy::sharedInstance()->registerToPhotoAlbum(m_folder.file("gone.png").c_str(), "Colouring Book");
    bridgetest::drainCallbacks();
    EXPECT_EQ(m_reports.albumResults, (std::vector<int>{0, 2}));

    // Another picture of the same name (the same second, a clock set back) keeps the first.
    std::string again = m_folder.write("again/20240131235959.png", "another picture");
    CameraProxy::sharedInstance()->registerToPhotoAlbum(again.c_str(), "Colouring Book");
    bridgetest::drainCallbacks();
    EXPECT_EQ(m_reports.albumPath, hostFile("album/Colouring Book/20240131235959-2.png"));
    EXPECT_EQ(readFile(m_reports.albumPath), "another picture");
    EXPECT_EQ(readFile(hostFile("album/Colouring Book/20240131235959.png")), "saved picture");
}

TEST_F(DeviceCamera, ADeniedStoragePermissionAnswersOne) {
    writeSettings(R"({"permissions": {"denied": ["android.permission.WRITE_EXTERNAL_STORAGE"]}})");
    start();
    std::string picture = m_folder.write("p.png", "saved picture");
    CameraProxy::sharedInstance()->registerToPhotoAlbum(picture.c_str(), "Colouring Book");
    bridgetest::drainCallbacks();
    EXPECT_EQ(m_reports.albumResults, (std::vector<int>{1}));
    // On a denial the answer carries the source path, not an album path, and the album folder is
    // not even created.
    EXPECT_EQ(m_reports.albumPath, picture);
    EXPECT_FALSE(std::filesystem::exists(hostFile("album")));
}

// Slashes in the name become underscores, so "../../escaped" turns into the single folder
// ".._.._escaped". The name ".." has no slash to replace and would still mean the parent, so it
// becomes "album". Both pictures are stored and answer 0.
TEST_F(DeviceCamera, AnAlbumNameCannotLeadOutOfTheAlbumFolder) {
    std::string picture = m_folder.write("p.png", "saved picture");
    CameraProxy::sharedInstance()->registerToPhotoAlbum(picture.c_str(), "../../escaped");
    CameraProxy::sharedInstance()->registerToPhotoAlbum(picture.c_str(), "..");
    bridgetest::drainCallbacks();
    EXPECT_EQ(m_reports.albumResults, (std::vector<int>{0, 0}));
    EXPECT_EQ(filesIn(hostFile("album")), (std::vector<std::string>{".._.._escaped", "album"}));
}

TEST_F(DeviceCamera, ACaptureWithoutPathSendsAnEmptyTextAndIsAnsweredNotTaken) {
    CameraProxy::sharedInstance()->capture(nullptr);
    EXPECT_EQ(recordedCalls("CameraProxy."), (Lines{R"(CameraProxy.capture(""))"}));
    bridgetest::drainCallbacks();
    EXPECT_EQ(m_reports.reports, (std::vector<std::string>{"capture  false "}));
}

// The five values differ, so two fields swapped on the way through JNI would show in the recorded
// call.
TEST_F(DeviceCamera, TheCameraSetUpGoesInItsOrder) {
    CameraProxy::sharedInstance()->initCamera({1.0f, 2.0f, 3.0f, 4.0f, true});
    EXPECT_EQ(recordedCalls("CameraProxy."), (Lines{"CameraProxy.initCamera(1.0, 2.0, 3.0, 4.0, true)"}));
}

// ---- movie player ----------------------------------------------------------------

class DeviceMovie : public bridgetest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        MoviePlayerProxy::sharedInstance()->setHandler(&m_reports);
    }
    void TearDown() override { MoviePlayerProxy::sharedInstance()->setHandler(nullptr); }
    MovieReports m_reports;
};

TEST_F(DeviceMovie, PlayingReportsCompletionForAFileAndAnErrorOtherwiseAtTheNextFrame) {
    MoviePlayerProxy* player = MoviePlayerProxy::sharedInstance();
    player->setViewMode(4);
    player->startMoviePlayer();
    std::string absolute = m_folder.write("assets/intro.mp4", "not really a movie");
    // The movie is found by its bare name through this search path, which makes the first play end
    // in "complete".
    engine::FileUtils::shared().setSearchPaths({m_folder.file("assets")});
    player->loadMovie("intro.mp4");
    player->play();
    EXPECT_TRUE(m_reports.reports.empty());
    bridgetest::drainCallbacks();
    // Missing, or outside the asset roots though the file exists.
    for (const std::string& movie : {std::string("missing.mp4"), absolute, std::string("../assets/intro.mp4")}) {
        // Draining after each play keeps one answer per movie, so the three errors below stand for
        // the three names in the loop.
        player->loadMovie(movie.c_str());
        player->play();
        bridgetest::drainCallbacks();
    }
    // FileUtils is shared by the tests of this process, so this test's folder must not stay in its
    // search paths.
    engine::FileUtils::shared().setSearchPaths({""});
    EXPECT_EQ(m_reports.reports, (std::vector<std::string>{"complete", "error", "error", "error"}));
    EXPECT_EQ(recordedCalls("MoviePlayerProxy.")[0], "MoviePlayerProxy.setViewMode(4)");
}

TEST_F(DeviceMovie, AScreenshotArrivesWithItsByteCount) {
    // The length is given because the fifth byte is zero: a plain C string would end after 4 of
    // the 7 bytes, and the test could not notice a cut-off picture.
    const std::string bytes("\x89PNG\0\x01\x02", 7);
    jbyteArray array = bridgetest::javaBytes(bytes);
    Java_kr_co_nuvolk_anicommon_MoviePlayerProxy_nativeNotifyOnScreenShotReceived(bridgetest::env(), nullptr, array);
    bridgetest::env()->DeleteLocalRef(array);
    EXPECT_EQ(m_reports.screenshot, bytes);
}

// ---- the engine's permission requests --------------------------------------------

namespace {
struct PermissionAnswers : engine::PermissionRequestHandler {
    void onRequestPermissionResult(const engine::PermissionRequest&, bool granted, bool) override {
        answers.push_back(granted);
    }
    std::vector<bool> answers;
};

std::vector<bool> askForStorage() {
    PermissionAnswers handler;
    engine::PermissionRequest request;
    request.requestCode = 36882;
    request.permission = engine::kPermissionWriteExternalStorage;
    request.handler = &handler;
    engine::PermissionService::shared().requestPermission(request);
    engine::PermissionService::shared().deliverAnswers();
    return handler.answers;
}
}   // namespace

using DevicePermissions = bridgetest::HostFixture;

TEST_F(DevicePermissions, TheEnginesRequestsAreGrantedUnlessTheSettingsDenyThem) {
    EXPECT_EQ(askForStorage(), (std::vector<bool>{true}));
    writeSettings(R"({"permissions": {"denied": ["android.permission.WRITE_EXTERNAL_STORAGE"]}})");
    start();
    EXPECT_EQ(askForStorage(), (std::vector<bool>{false}));
    // The settings name the permission by its Android text, while the call to the host carries the
    // number 2.
    EXPECT_EQ(recordedCalls("HostPermissions."), (Lines{"HostPermissions.isGranted(2)"}));
}

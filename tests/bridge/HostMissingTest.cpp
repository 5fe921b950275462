// The call mechanism when the host cannot be reached: a JVM without the host
// classes, a VM holder without a VM, a method the class lacks, a thread that
// is not attached, a host method that throws.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "BridgeExports.h"
#include "JvmTestSupport.h"
#include "bridge/CameraProxy.h"
#include "bridge/HostCall.h"
#include "bridge/HostClientProxy.h"
#include "bridge/MoviePlayerProxy.h"
#include "bridge/ShareHelper.h"
#include "bridge/UIHelper.h"
#include "bridge/ZoGameAppLaunch.h"
#include "bridge/ZoGameContentProxy.h"
#include "bridge/ZoGameMsgBox.h"
#include "bridge/ZoGamePatcher.h"
#include "bridge/ZoGameProperty.h"
#include "bridge/ZoGameUtils.h"
#include "bridge/ZoGameWebLog.h"
#include "engine/platform/JavaVMHolder.h"

namespace {
// Restores the VM holder's VM when a test took it away.
class WithoutVM {
public:
    // The member initializer runs before the body, so the current VM is saved before the holder is
    // cleared. The other way round the destructor would restore null, and later tests in this
    // process would run without a VM.
    WithoutVM() : m_pVM(engine::JavaVMHolder::getJavaVM()) { engine::JavaVMHolder::setJavaVM(nullptr); }
    ~WithoutVM() { engine::JavaVMHolder::setJavaVM(m_pVM); }

private:
    JavaVM* m_pVM;
};
}   // namespace

TEST(HostMissing, GettersAnswerTheirFailureResultNeverTheDefault) {
    testsupport::LogCapture log;
    ZoGameProperty* store = ZoGameProperty::sharedInstance();
    // Each default passed in differs from the failure result, so the two can't be confused: 5
    // against -1, 5.5 against -1.0, true against false, "given" against the empty text. A getter
    // that fell back to its default would fail here.
    EXPECT_EQ(store->getInt("x", 5), -1);
    EXPECT_EQ(store->getDouble("x", 5.5), -1.0);
    EXPECT_FALSE(store->getBool("x", true));
    EXPECT_EQ(store->getString("x", "given"), "");
    EXPECT_TRUE(log.contains("ZoGameProperty: Failed to find class of kr/co/nuvolk/ZoGameProperty\n")) << log.text();
    // A failed FindClass leaves a Java exception pending, and most JNI calls are not allowed until
    // it is cleared. This checks that the bridge cleared it.
    bridgetest::expectNoPendingException();
}

TEST(HostMissing, EveryServiceAnswersItsFixedFailureResultUnderItsOwnTag) {
    struct Case {
        const char* tag;
        std::function<bool()> answersFailure;
    } cases[] = {
        {"ZoGameUtils", [] { return ZoGameUtils::sharedInstance()->timeFrom1970() == 0.0; }},
        {"ZoGameUtils", [] { return ZoGameUtils::sharedInstance()->getLocalTimeWithDelta(0).empty(); }},
        {"ZoGameUtils", [] { return ZoGameUtils::sharedInstance()->getElapsedTimeInSec("a", "b") == 0; }},
        {"ZoGameUtils", [] { return !ZoGameUtils::sharedInstance()->getIsTVMode(); }},
        {"ZoGamePatcher", [] { return ZoGamePatcher::sharedInstance()->getListConfig().empty(); }},
        {"ZoGamePatcher", [] { return !ZoGamePatcher::sharedInstance()->isPatchFileExist("a"); }},
        {"ZoGameContentProxy", [] { return !ZoGameContentProxy::sharedInstance()->download("u", "", false, 7); }},
        {"ZoGameContentProxy", [] { return ZoGameContentProxy::sharedInstance()->getDownloadedSize("u") == 0; }},
        {"ZoGameContentProxy", [] { return ZoGameContentProxy::sharedInstance()->getFreeSpace() == 0; }},
        {"ZoGameAppLaunch",
         [] {
             ZoGameAppLaunch::AppLaunchInfo info;
             return !ZoGameAppLaunch::sharedInstance()->isInstalled(info) &&
                    ZoGameAppLaunch::sharedInstance()->getProperPkgName(info).empty();
         }},
        {"ShareHelper", [] { return !ShareHelper::sharedInstance()->checkShareTarget(5); }},
        {"UIHelper", [] { return UIHelper::sharedInstance()->getSystemNavHeight() == 0.0f; }},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        EXPECT_TRUE(c.answersFailure()) << c.tag;
        EXPECT_TRUE(log.contains(std::string(c.tag) + ": Failed to find class of kr/co/nuvolk/")) << log.text();
    }
    bridgetest::expectNoPendingException();
}

TEST(HostMissing, DeviceProxiesLogUnderTheirShortNameAndDoNothing) {
    testsupport::LogCapture log;
    // These three calls return nothing to check, so the log is the only evidence that they reached
    // the class lookup and stopped there. One capture holds all the lines, hence contains and not
    // an exact comparison.
    HostClientProxy::sharedInstance()->sendMessageToHost("getregion", "");
    CameraProxy::sharedInstance()->registerToPhotoAlbum("/tmp/p.png", "album");
    MoviePlayerProxy::sharedInstance()->setViewMode(4);
    EXPECT_TRUE(log.contains("HostClientProxy: Failed to find class of kr/co/nuvolk/anicommon/HostClientProxy\n"));
    EXPECT_TRUE(log.contains("CameraProxy: Failed to find class of kr/co/nuvolk/anicommon/CameraProxy\n"));
    EXPECT_TRUE(log.contains("MoviePlayerProxy: Failed to find class of kr/co/nuvolk/anicommon/MoviePlayerProxy\n"));
    bridgetest::expectNoPendingException();
}

TEST(HostMissing, WithoutAVMEveryCallFailsSayingSo) {
    // Declared before the capture, so it is destroyed last and the VM comes back when the test
    // ends, even after a failed expectation.
    WithoutVM noVM;
    testsupport::LogCapture log;
    EXPECT_EQ(ZoGameProperty::sharedInstance()->getInt("x", 5), -1);
    // The exact comparison also proves that nothing else was logged: the call stopped at the
    // missing environment and never reported a class lookup.
    EXPECT_EQ(log.text(), "ZoGameProperty: Failed to get the JNI environment: the Java VM holder has no VM\n");
}

TEST(HostMissing, AMissingMethodIsNamedAndItsClassReferenceFreed) {
    testsupport::LogCapture log;
    // java/lang/Object exists in any JVM, so the class lookup succeeds and the method lookup is
    // the step that fails.
    HostCall call("Probe", "java/lang/Object", "noSuchMethod", "()I");
    EXPECT_FALSE(call.isReady());
    // A call that isn't ready hands back the failure result it was given. The exact log text below
    // shows that callInt adds no second message.
    EXPECT_EQ(call.callInt(-7), -7);
    EXPECT_EQ(log.text(), "Probe: Failed to find static method id of noSuchMethod\n");
    bridgetest::expectNoPendingException();
}

TEST(HostMissing, AThreadThatIsNotAttachedIsAttachedAndStaysAttached) {
    std::string logged;
    bool attachedAfter = false;
    // A new std::thread is unknown to the JVM, unlike the main thread that created it. The results
    // are copied to the outer variables because the capture ends with the lambda.
    std::thread caller([&] {
        testsupport::LogCapture log;
        ZoGameProperty::sharedInstance()->getInt("x", 5);
        logged = log.text();
        void* env = nullptr;
        // GetEnv only asks and never attaches, so JNI_OK here means that getInt attached the
        // thread and left it so. The question has to come before the detach below.
        attachedAfter = engine::JavaVMHolder::getJavaVM()->GetEnv(&env, JNI_VERSION_1_4) == JNI_OK;
        // JNI requires an attached native thread to detach before it exits.
        engine::JavaVMHolder::getJavaVM()->DetachCurrentThread();   // the thread ends here
    });
    // Joining first makes the thread's writes to logged and attachedAfter visible here without a
    // lock.
    caller.join();
    // It got as far as looking the class up: the environment was there.
    EXPECT_EQ(logged, "ZoGameProperty: Failed to find class of kr/co/nuvolk/ZoGameProperty\n");
    EXPECT_TRUE(attachedAfter);
}

TEST(HostMissing, AHostMethodThatThrowsAnswersTheFailureResultAndLeavesNoException) {
    testsupport::LogCapture log;
    HostCall call("Throwing", "kr/co/nuvolk/bridgetest/Throwing", "fail", "()I");
    // Fatal on purpose: if the class or method were not found, callInt would also answer -3 and
    // the check below would pass without any exception having been thrown.
    ASSERT_TRUE(call.isReady());
    EXPECT_EQ(call.callInt(-3), -3);
    EXPECT_TRUE(log.contains("Throwing: The host method fail threw; its answer is dropped")) << log.text();
    bridgetest::expectNoPendingException();
}

TEST(HostMissing, AMessageBoxStillTakesASequenceIdAndItsResultStillArrivesOnce) {
    struct Handler : ZoGameMsgBoxHandler {
        void onZoGameMsgBoxResult(int msgBoxId, int buttonIndex) override {
            results.push_back({msgBoxId, buttonIndex});
        }
        std::vector<std::pair<int, int>> results;
    } handler;
    int before = ZoGameMsgBox::g_iCurrentSeqId;
    ZoGameMsgBox::sharedInstance()->show(&handler, 4358, "t", "m", "OK", nullptr);
    EXPECT_EQ(ZoGameMsgBox::g_iCurrentSeqId, before + 1);
    Java_kr_co_nuvolk_ZoGameMsgBox_onZoGameMsgBoxResult(bridgetest::env(), nullptr, before + 1, 0);
    Java_kr_co_nuvolk_ZoGameMsgBox_onZoGameMsgBoxResult(bridgetest::env(), nullptr, before + 1, 0);
    EXPECT_EQ(handler.results, (std::vector<std::pair<int, int>>{{4358, 0}}));
}

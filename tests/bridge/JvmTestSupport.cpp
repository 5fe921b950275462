#include "JvmTestSupport.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaVMHolder.h"
#include "engine/platform/JniText.h"

namespace bridgetest {

namespace {
JavaVM* g_pVM = nullptr;
// A JNIEnv belongs to one thread, here the one that ran SetUp. The helpers below must therefore be
// called from that thread.
JNIEnv* g_pEnv = nullptr;
constexpr const char* kTestHost = "kr/co/nuvolk/bridgetest/TestHost";

// Answers null when the class isn't found, after reporting and clearing the exception. The caller
// owns the local reference.
jclass testHost() {
    jclass found = g_pEnv->FindClass(kTestHost);
    expectNoPendingException();
    return found;
}

// ASSERT leaves only this function, so when a lookup fails the lambda never runs, the test is
// marked failed and the caller carries on with its starting value, such as 0 or an empty list.
void callTestHost(const char* method, const char* signature, const std::function<void(jclass, jmethodID)>& call) {
    jclass host = testHost();
    ASSERT_NE(host, nullptr);
    jmethodID id = g_pEnv->GetStaticMethodID(host, method, signature);
    ASSERT_NE(id, nullptr) << method;
    call(host, id);
    expectNoPendingException();
    g_pEnv->DeleteLocalRef(host);
}

std::string text(jstring value) { return value ? engine::jni::toUtf8(g_pEnv, value) : "(null)"; }

// Loads the library for the application class loader, so the host classes' natives bind to it.
void loadForHostClasses(const std::string& library) {
    callTestHost("load", "(Ljava/lang/String;)V", [&](jclass host, jmethodID id) {
        jstring path = g_pEnv->NewStringUTF(library.c_str());
        g_pEnv->CallStaticVoidMethod(host, id, path);
        g_pEnv->DeleteLocalRef(path);
    });
}
}   // namespace

JvmEnvironment::JvmEnvironment(std::string classPath, std::string coreLibrary, std::string desktopLibrary)
    : m_strClassPath(std::move(classPath)),
      m_strCoreLibrary(std::move(coreLibrary)),
      m_strDesktopLibrary(std::move(desktopLibrary)) {}

void JvmEnvironment::SetUp() {
    std::string classPathOption = "-Djava.class.path=" + m_strClassPath;
    JavaVMOption options[] = {
        {const_cast<char*>(classPathOption.c_str()), nullptr},
        {const_cast<char*>("-Djava.awt.headless=true"), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},   // JNI misuse by the bridge fails loudly
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = options;
    void* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&g_pVM, &env, &args), JNI_OK) << "cannot start the JVM";
    g_pEnv = static_cast<JNIEnv*>(env);
    engine::JavaVMHolder::setJavaVM(g_pVM);
    // The core first: the desktop library links against it and must find the one loaded here.
    if (!m_strCoreLibrary.empty()) loadForHostClasses(m_strCoreLibrary);
    if (!m_strDesktopLibrary.empty()) loadForHostClasses(m_strDesktopLibrary);
}

JNIEnv* env() { return g_pEnv; }

void expectNoPendingException() {
    if (!g_pEnv->ExceptionCheck()) return;
    g_pEnv->ExceptionDescribe();
    // Clearing lets the following JNI calls and tests go on. The failure is recorded without
    // ending the caller.
    g_pEnv->ExceptionClear();
    ADD_FAILURE() << "a Java exception is pending";
}

void restartHost(const std::string& writable, const std::string& settingsFile) {
    // The native side and the Java host are given the same folder, so both work on the same files.
    engine::FileUtils::shared().setWritablePath(writable);
    callTestHost("restart", "(Ljava/lang/String;Ljava/lang/String;)V", [&](jclass host, jmethodID id) {
        jstring folder = g_pEnv->NewStringUTF(writable.c_str());
        jstring settings = g_pEnv->NewStringUTF(settingsFile.c_str());
        g_pEnv->CallStaticVoidMethod(host, id, folder, settings);
        g_pEnv->DeleteLocalRef(folder);
        g_pEnv->DeleteLocalRef(settings);
    });
}

Lines recordedLines() {
    Lines lines;
    callTestHost("lines", "()[Ljava/lang/String;", [&](jclass host, jmethodID id) {
        auto array = static_cast<jobjectArray>(g_pEnv->CallStaticObjectMethod(host, id));
        // Checked before the array is touched, because GetArrayLength must not be called while an
        // exception is pending.
        expectNoPendingException();
        if (!array) return;
        jsize count = g_pEnv->GetArrayLength(array);
        for (jsize i = 0; i < count; ++i) {
            auto line = static_cast<jstring>(g_pEnv->GetObjectArrayElement(array, i));
            lines.push_back(text(line));
            // Local references are normally freed when native code returns to Java, which this
            // thread doesn't do. Without this they would pile up with each recorded line.
            g_pEnv->DeleteLocalRef(line);
        }
        g_pEnv->DeleteLocalRef(array);
    });
    return lines;
}

// Keeps the recorded order. An empty prefix matches every line.
Lines recordedCalls(const std::string& prefix) {
    Lines matching;
    for (const std::string& line : recordedLines())
        if (line.rfind(prefix, 0) == 0) matching.push_back(line);
    return matching;
}

int drainCallbacks() {
    int delivered = 0;
    callTestHost("drain", "()I", [&](jclass host, jmethodID id) { delivered = g_pEnv->CallStaticIntMethod(host, id); });
    return delivered;
}

// Delivers callbacks first, then asks done, and looks at the clock last. So even with 0 seconds
// there is one full round, and a condition met by the final delivery still counts as success.
bool drainUntil(const std::function<bool()>& done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        drainCallbacks();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Speaks to HostRecorder directly and not through TestHost. The converted value can be null, so it
// is freed only when there is one.
void tell(const char* method, const char* value) {
    jclass recorder = g_pEnv->FindClass("kr/co/nuvolk/host/HostRecorder");
    ASSERT_NE(recorder, nullptr);
    jmethodID answer = g_pEnv->GetStaticMethodID(recorder, "answer", "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring name = g_pEnv->NewStringUTF(method);
    jstring told = engine::jni::toJavaString(g_pEnv, value);
    g_pEnv->CallStaticVoidMethod(recorder, answer, name, told);
    expectNoPendingException();
    g_pEnv->DeleteLocalRef(name);
    if (told) g_pEnv->DeleteLocalRef(told);
    g_pEnv->DeleteLocalRef(recorder);
}

void queueMessageBoxAnswer(int button, const char* text) {
    callTestHost("queueMessageBoxAnswer", "(ILjava/lang/String;)V", [&](jclass host, jmethodID id) {
        jstring told = engine::jni::toJavaString(g_pEnv, text);
        g_pEnv->CallStaticVoidMethod(host, id, static_cast<jint>(button), told);
        if (told) g_pEnv->DeleteLocalRef(told);
    });
}

namespace {
constexpr const char* kServer = "kr/co/nuvolk/bridgetest/LocalContentServer";

void callServer(const char* method, const char* signature, const std::function<void(jclass, jmethodID)>& call) {
    jclass server = g_pEnv->FindClass(kServer);
    expectNoPendingException();
    ASSERT_NE(server, nullptr);
    jmethodID id = g_pEnv->GetStaticMethodID(server, method, signature);
    ASSERT_NE(id, nullptr) << method;
    call(server, id);
    expectNoPendingException();
    g_pEnv->DeleteLocalRef(server);
}
}   // namespace

jbyteArray javaBytes(const std::string& bytes) {
    jbyteArray array = g_pEnv->NewByteArray(static_cast<jsize>(bytes.size()));
    g_pEnv->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()),
                               reinterpret_cast<const jbyte*>(bytes.data()));
    return array;
}

// The server reports its own port, so the address is known only after it has started. The result
// has no slash at the end.
std::string startContentServer() {
    int port = 0;
    callServer("start", "()I", [&](jclass server, jmethodID id) { port = g_pEnv->CallStaticIntMethod(server, id); });
    return "http://127.0.0.1:" + std::to_string(port);
}

// The checksum kind crosses as its plain int value, so the numbering of the enum is part of the
// agreement with the Java method.
void serveContent(const std::string& path, const std::string& bytes, Checksum checksum, int cutAfter) {
    callServer("serve", "(Ljava/lang/String;[BII)V", [&](jclass server, jmethodID id) {
        jstring where = g_pEnv->NewStringUTF(path.c_str());
        jbyteArray body = javaBytes(bytes);
        g_pEnv->CallStaticVoidMethod(server, id, where, body, static_cast<jint>(checksum), static_cast<jint>(cutAfter));
        g_pEnv->DeleteLocalRef(where);
        g_pEnv->DeleteLocalRef(body);
    });
}

void serveHostile(const std::string& path, Hostile kind, long pauseMillis) {
    callServer("serveHostile", "(Ljava/lang/String;IJ)V", [&](jclass server, jmethodID id) {
        jstring where = g_pEnv->NewStringUTF(path.c_str());
        g_pEnv->CallStaticVoidMethod(server, id, where, static_cast<jint>(kind), static_cast<jlong>(pauseMillis));
        g_pEnv->DeleteLocalRef(where);
    });
}

void stopContentServer() {
    callServer("stop", "()V", [&](jclass server, jmethodID id) { g_pEnv->CallStaticVoidMethod(server, id); });
}

std::string md5Hex(const std::string& bytes) {
    std::string hex;
    callServer("md5Hex", "([B)Ljava/lang/String;", [&](jclass server, jmethodID id) {
        jbyteArray body = javaBytes(bytes);
        auto answer = static_cast<jstring>(g_pEnv->CallStaticObjectMethod(server, id, body));
        // Converting the answer makes further JNI calls, so a pending exception has to be dealt
        // with first.
        expectNoPendingException();
        hex = text(answer);
        g_pEnv->DeleteLocalRef(answer);
        g_pEnv->DeleteLocalRef(body);
    });
    return hex;
}

void HostFixture::SetUp() {
    // The folder must exist before start() passes it to the host. A folder that is already there
    // is no error.
    std::filesystem::create_directories(m_folder.path() + "/files");
    start();
}

// Only writes the file. SetUp has already started a host by then, so the test must call start()
// again for the settings to count.
void HostFixture::writeSettings(const std::string& json) { m_folder.write("settings.json", json); }

// Also serves as the restart inside a test: the folder stays the same, so what the previous host
// saved is there for the next one.
void HostFixture::start() { restartHost(m_folder.path() + "/files/", m_folder.file("settings.json")); }

// Binary mode keeps the bytes as they are on disk. A missing file gives an empty string, just as
// an empty file does.
std::string HostFixture::readHostFile(const std::string& name) const {
    std::ifstream in(hostFile(name), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Takes a full path where readHostFile takes a name inside the host's folder. Here too a missing
// file reads as empty.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

}   // namespace bridgetest

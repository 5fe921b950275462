// The real JVM the bridge's tests run in, and helpers to drive the desktop
// host inside it.
//
// `main` registers a JvmEnvironment with the class path of the test program:
// the host jar and the test classes, or (for the "host class missing" tests)
// the test classes alone. With the host, the core library and then the
// desktop library are loaded for the JVM's application class loader, as the
// desktop host loads them, so the host classes' natives bind to them.
//
//   HostFixture: a fresh writable folder, a host restarted on it with the
//   test's settings, recording on.
//   ZoGameProperty::sharedInstance()->getInt("x", 5);
//   EXPECT_EQ(bridgetest::recordedCalls("ZoGameProperty."), (Lines{"ZoGameProperty.getInt(\"x\", 5)"}));
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <string>
#include <vector>

#include "support/GLTestEnvironment.h"

namespace bridgetest {

using Lines = std::vector<std::string>;

// The whole file, or an empty text when it cannot be read.
std::string readFile(const std::string& path);

class JvmEnvironment : public ::testing::Environment {
public:
    JvmEnvironment(std::string classPath, std::string coreLibrary, std::string desktopLibrary);
    void SetUp() override;
    void TearDown() override {}

private:
    std::string m_strClassPath;        // the JVM's class path
    std::string m_strCoreLibrary;      // loaded for the host classes; empty: none
    std::string m_strDesktopLibrary;   // loaded after the core; empty: none
};

// The test thread's environment (the thread that made the VM).
JNIEnv* env();

// Fails the test with the pending Java exception, if any.
void expectNoPendingException();

// ---- driving the host ---------------------------------------------------------
void restartHost(const std::string& writable, const std::string& settingsFile);
Lines recordedLines();
// The recorded lines that start with the prefix ("ZoGameWebLog.", "-> ").
Lines recordedCalls(const std::string& prefix);
int drainCallbacks();
// Drains once per millisecond until `done` holds; false when it does not within the seconds.
bool drainUntil(const std::function<bool()>& done, double seconds = 10.0);
// The host method answers `value` from now on (null: a null text).
void tell(const char* method, const char* value);
void queueMessageBoxAnswer(int button, const char* text);

// ---- the local HTTP server (127.0.0.1, an ephemeral port) -------------------------
enum class Checksum { None = 0, Right = 1, Wrong = 2 };
// Starts it (anew) and answers its base address, "http://127.0.0.1:PORT".
std::string startContentServer();
// cutAfter >= 0 ends the body early while the full length is announced.
void serveContent(const std::string& path, const std::string& bytes, Checksum checksum, int cutAfter = -1);
// A hostile answer at the path: a byte every pauseMillis for ever, bytes for ever, ten gigabytes
// announced, or no answer at all.
enum class Hostile { Trickle = 1, Endless = 2, Huge = 3, Silent = 4 };
void serveHostile(const std::string& path, Hostile kind, long pauseMillis = 200);
void stopContentServer();
std::string md5Hex(const std::string& bytes);

// A new Java byte[] with the bytes (a local reference).
jbyteArray javaBytes(const std::string& bytes);

// A fresh writable folder and a host restarted on it, recording. Tests write
// settings() before calling start() when they need other than the defaults.
class HostFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void writeSettings(const std::string& json);
    void start();
    std::string hostFile(const std::string& name) const { return m_folder.path() + "/files/host/" + name; }
    std::string readHostFile(const std::string& name) const;

    testsupport::TempDir m_folder;   // files/ is the writable folder; settings.json beside it
};

}   // namespace bridgetest

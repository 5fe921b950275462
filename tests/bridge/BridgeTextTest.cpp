// Texts through the desktop host in a real JVM: characters outside the Basic
// Multilingual Plane (emoji, rare Han characters) cross JNI whole, both ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JvmTestSupport.h"
#include "bridge/ZoGameMsgBox.h"
#include "bridge/ZoGameProperty.h"

using bridgetest::Lines;
using bridgetest::recordedCalls;

namespace {
// Each holds at least one character that Java keeps as a surrogate pair.
const std::vector<std::string> kTexts = {
    "Look what I drew \xF0\x9F\x8E\xA8!",                          // U+1F3A8 artist palette
    "\xF0\x9F\x98\x80",                                            // an emoji alone
    "\xF0\xA0\x80\x8B \xE3\x81\xAC\xE3\x82\x8A\xE3\x81\x88",       // U+2000B, then kana
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xF0\x9F\x91\x8B",   // Arabic and a waving hand
};

struct InputHandler : ZoGameMsgBoxHandler {
    void onZoGameMsgBoxResult(int, int) override {}
    void onZoGameMsgInputBoxResult(int, int, const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};
}   // namespace

using BridgeText = bridgetest::HostFixture;

TEST_F(BridgeText, ACharacterOutsideTheBasicPlaneReachesTheHostAndComesBackUnchanged) {
    ZoGameProperty* store = ZoGameProperty::sharedInstance();
    for (const std::string& text : kTexts) {
        store->setString("share_text", text.c_str());
        // The host's own record shows what Java received, read back through the same helper.
        EXPECT_EQ(recordedCalls("ZoGameProperty.setString").back(),
                  "ZoGameProperty.setString(\"share_text\", \"" + text + "\")");
        EXPECT_EQ(store->getString("share_text", ""), text);
        // Java wrote the file itself: real UTF-8 there means Java held real characters.
        EXPECT_NE(readHostFile("properties.json").find(text), std::string::npos) << readHostFile("properties.json");
    }
}

TEST_F(BridgeText, ATextTheHostAnswersInACallbackArrivesWhole) {
    for (const std::string& text : kTexts) {
        bridgetest::queueMessageBoxAnswer(0, text.c_str());
        InputHandler handler;
        ZoGameMsgBox::sharedInstance()->showInputBox(&handler, 5, "Name", "Who drew it?", "OK", nullptr, nullptr);
        bridgetest::drainCallbacks();
        EXPECT_EQ(handler.texts, (std::vector<std::string>{text}));
    }
}

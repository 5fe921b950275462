// The parental gate, both twins, on the content pack's layouts: the row of number
// words, attempts judged after the third digit, the shake and its retries,
// cancelling at any time with exactly one result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/runtime/Director.h"
#include "framework/VelaUtil.h"
#include "promotion/moreapps/MoreAppsKidsLock.h"
#include "promotion/moreapps/PopupKidsLock.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;
using KansoMoreApps::MoreAppsKidsLock;

namespace {
constexpr float kFrame = 1.0f / 60;

// One callback as it was heard. Equality covers all three fields, so comparing whole lists also
// catches a missing, extra or misplaced result.
struct Result {
    std::string key;
    bool success;
    bool cancel;
    bool operator==(const Result&) const = default;
};
// It stands in the namespace of Result so that the test library finds it by argument-dependent
// lookup and prints a failed comparison readably; the two flags come out as 1 or 0.
std::ostream& operator<<(std::ostream& out, const Result& r) {
    return out << "(\"" << r.key << "\", " << r.success << ", " << r.cancel << ")";
}

// One object listens to both twins and keeps everything in one list, so the same checks serve
// either gate. The gates are given its address, and it therefore has to outlive them.
class Listener : public KansoMoreApps::MoreAppsKidsLockResultListener, public PopupKidsLockResultListener {
public:
    void onMoreAppsKidsLockResult(const std::string& key, bool success, bool cancel) override {
        results.push_back({key, success, cancel});
    }
    void onPopupKidsLockResult(const std::string& key, bool success, bool cancel) override {
        results.push_back({key, success, cancel});
    }
    std::vector<Result> results;
};

// The word image of digit d is 20 + 2d wide, so a sprite's width tells its digit.
float wordWidth(int digit) { return 20.0f + 2 * digit; }
// Narrower than the narrowest word, which is 20 for digit 0, so a comma can never pass for a
// digit.
constexpr float kCommaWidth = 6;

void writePng(const testsupport::TempDir& dir, const std::string& name, int width, int height) {
    std::string path = dir.file(name);
    // The image names contain folders that a new temporary directory does not have yet, so they
    // are made before the file is saved.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<Color4B> pixels(width * height, Color4B{200, 40, 40, 255});
    ASSERT_TRUE(testsupport::makeImage(width, height, pixels)->saveToFile(path));
}

// Only the number words and the comma are replaced, so their widths are known; the rest is the pack's.
void writeWordImages(const testsupport::TempDir& dir, const std::string& folder) {
    for (int d = 0; d < 10; ++d)
        writePng(dir, folder + "kidslock_wordnum_" + std::to_string(d) + ".png", wordWidth(d), 10);
    writePng(dir, folder + "kidslock_wordnum_comma.png", kCommaWidth, 4);
}

class KidsLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        writeWordImages(m_images, "reskansomoreapps/kidslock/");
        writeWordImages(m_images, "kidslock/");
        m_savedPaths = FileUtils::shared().getSearchPaths();
        // The temporary folder comes before the pack, so the generated words are found first under
        // names that both have. The old paths were saved just above because the file utilities are
        // shared with other tests.
        FileUtils::shared().setSearchPaths({m_images.path(), CONTENT_PACK_DIR});
        Director::shared().setDesignResolutionSize(0, 0, ResolutionPolicy::None);
        Director::shared().runWithScene(Scene::create());
        step(1);
    }
    void TearDown() override {
        Director::shared().end();
        // One more pass through the loop after end() lets work left for the next frame finish
        // while the listener and the picture folder still exist.
        Director::shared().mainLoop(kFrame);
        FileUtils::shared().setSearchPaths(m_savedPaths);
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::shared().mainLoop(kFrame);
    }
    // Adding 0.5 rounds to the nearest frame, so a quotient that falls just short of a whole
    // number does not lose one: 0.25 s is 15 frames and 0.35 s is 21.
    static void wait(float seconds) { step(static_cast<int>(seconds / kFrame + 0.5f)); }

    // Autoreleased: show it before the next frame.
    KidsLockGate* makeGate(bool moreApps, const std::string& key) {
        if (moreApps) return MoreAppsKidsLock::create(key, &m_listener);
        return PopupKidsLock::create(key, &m_listener);
    }
    KidsLockGate* show(KidsLockGate* gate) {
        gate->showPopup(nullptr, 500);
        step(2);
        for (MenuItem* item : items(gate)) {
            // A digit's button has the digit itself as its tag, and whatever is left over is taken
            // for the close button. The pointers belong to this gate's layout, so they must not be
            // used once the gate is gone.
            if (item->getTag() >= 0 && item->getTag() <= 9) m_buttons[item->getTag()] = item;
            else m_pClose = item;
        }
        return gate;
    }
    static std::vector<MenuItem*> items(KidsLockGate* gate) {
        std::vector<MenuItem*> found;
        VelaUtil::findAllChildsByClass(gate->getLayoutRoot(), found);
        return found;
    }
    // The button is activated directly, without a touch, so these tests do not depend on where it
    // is drawn.
    void press(int digit) { m_buttons.at(digit)->activate(); }
    void pressAnswer(KidsLockGate* gate) {
        for (int i = 0; i < 3; ++i) press(gate->getAnswerDigit(i));
    }
    void pressWrong(KidsLockGate* gate) {
        // The remainder keeps the wrong digit on a real button: 9 becomes 0. It always differs
        // from the right digit, so one wrong place is enough to spoil the attempt.
        press((gate->getAnswerDigit(0) + 1) % 10);
        press(gate->getAnswerDigit(1));
        press(gate->getAnswerDigit(2));
    }
    static size_t digitsShown(KidsLockGate* gate) {
        // An entered digit appears as a child of its input slot, so the sum over the three slots
        // runs from 0 to 3.
        size_t count = 0;
        for (const char* tag : {"inp_1", "inp_2", "inp_3"})
            count += VelaUtil::findFirstChildByTag(gate->getLayoutRoot(), tag, true)->getChildrenCount();
        return count;
    }

    testsupport::TempDir m_images;
    std::vector<std::string> m_savedPaths;
    std::map<int, MenuItem*> m_buttons;   // by digit; the gate's layout holds them
    MenuItem* m_pClose = nullptr;         // the close button; the layout holds it
    Listener m_listener;
};
}   // namespace

TEST_F(KidsLockTest, TheLayoutsResolveTheTenDigitsTheCloseButtonAndTheTaggedNodes) {
    for (bool moreApps : {true, false}) {
        testsupport::LogCapture log;
        KidsLockGate* gate = show(makeGate(moreApps, ""));
        std::vector<MenuItem*> found = items(gate);
        // Ten digits and the close button. The count alone would also hold if two buttons shared a
        // tag, so the loop below asks for each digit.
        EXPECT_EQ(found.size(), 11u);
        for (int d = 0; d < 10; ++d) EXPECT_TRUE(m_buttons.count(d)) << d;
        EXPECT_FALSE(log.contains("not found")) << log.text();
        gate->closePopup();
        m_buttons.clear();
    }
}

// The twins' rows: the words of the answer with commas between, left to right.
TEST_F(KidsLockTest, TheRowShowsTheAnswerAsWordsWithCommasInEachTwinsSpacing) {
    struct Case {
        bool moreApps;
        float gap;
        float commaY;
        Point commaAnchor;
    };
    const Case cases[] = {{true, 10, -30, Point(0, 0)}, {false, 0, 0, Point(0, 0.5f)}};
    for (const Case& c : cases) {
        KidsLockGate* gate = show(makeGate(c.moreApps, ""));
        Node* placeholder = VelaUtil::findFirstChildByTag(gate->getLayoutRoot(), "wordnum_placeholder", true);
        ASSERT_EQ(placeholder->getChildrenCount(), 1u);
        Node* row = placeholder->getChildren()[0];
        ASSERT_EQ(row->getChildrenCount(), 5u);
        // The widths come from the gate's own answer, so the check holds for whatever digits were
        // drawn and also proves their order.
        const float widths[] = {wordWidth(gate->getAnswerDigit(0)), kCommaWidth, wordWidth(gate->getAnswerDigit(1)),
                                kCommaWidth, wordWidth(gate->getAnswerDigit(2))};
        float x = 0;
        for (int i = 0; i < 5; ++i) {
            Node* piece = row->getChildren()[i];
            EXPECT_EQ(piece->getContentSize().width, widths[i]) << i;
            EXPECT_EQ(piece->getPositionX(), x) << i;
            const bool comma = i % 2 == 1;
            EXPECT_EQ(piece->getPositionY(), comma ? c.commaY : 0) << i;
            EXPECT_EQ(piece->getAnchorPoint(), comma ? c.commaAnchor : Point(0, 0.5f)) << i;
            // The gap follows every piece, the last one too. For the answer 1, 2, 3 with a gap of
            // 10 the pieces stand at 0, 32, 48, 82 and 98, and the row is 134 wide, not 124. With
            // no gap it is 84.
            x += widths[i] + c.gap;
        }
        EXPECT_EQ(row->getContentSize().width, x);
        EXPECT_EQ(row->getAnchorPoint(), Point(0.5f, 0.5f));
        EXPECT_EQ(row->getPosition(), VelaUtil::getCenterOfContentSize(placeholder));
        gate->closePopup();
        m_buttons.clear();
    }
}

// In Arabic the words are read from the right: the row holds the same pieces from the last word to the first.
TEST_F(KidsLockTest, InARightToLeftLanguageTheFirstWordStandsAtTheRight) {
    struct ArabicWhileInScope {
        ArabicWhileInScope() { VelaUtil::setCurrentLanguageCode("ar"); }
        ~ArabicWhileInScope() { VelaUtil::setCurrentLanguageCode(""); }
    } arabic;
    // Digits are drawn at random: a gate whose first and last words differ, so that their order shows.
    KidsLockGate* drawn = makeGate(true, "");
    while (drawn->getAnswerDigit(0) == drawn->getAnswerDigit(2)) drawn = makeGate(true, "");
    KidsLockGate* gate = show(drawn);
    Node* row = VelaUtil::findFirstChildByTag(gate->getLayoutRoot(), "wordnum_placeholder", true)->getChildren()[0];
    ASSERT_EQ(row->getChildrenCount(), 5u);
    const float widths[] = {wordWidth(gate->getAnswerDigit(2)), kCommaWidth, wordWidth(gate->getAnswerDigit(1)),
                            kCommaWidth, wordWidth(gate->getAnswerDigit(0))};
    float x = 0;
    for (int i = 0; i < 5; ++i) {
        Node* piece = row->getChildren()[i];
        EXPECT_EQ(piece->getContentSize().width, widths[i]) << i;
        EXPECT_EQ(piece->getPositionX(), x) << i;
        x += widths[i] + 10;   // the more-apps twin's gap
    }
    gate->closePopup();
}

// Each pressed digit shows in its own slot: the digit's box inside the slot's, the centres agreeing.
TEST_F(KidsLockTest, EachPressedDigitIsDrawnCentredInsideItsSlot) {
    for (bool moreApps : {true, false}) {
        SCOPED_TRACE(moreApps ? "more-apps twin" : "app's twin");
        KidsLockGate* gate = show(makeGate(moreApps, ""));
        press(7);
        press(0);
        press(4);
        for (const char* tag : {"inp_1", "inp_2", "inp_3"}) {
            Node* slot = VelaUtil::findFirstChildByTag(gate->getLayoutRoot(), tag, true);
            ASSERT_EQ(slot->getChildrenCount(), 1u) << tag;
            const Size& area = slot->getContentSize();
            ASSERT_GT(area.width, 0) << tag << ": a slot of the layout has its size";
            const Rect digit = slot->getChildren()[0]->boundingBox();   // in the slot's own space
            ASSERT_GT(digit.size.width, 0) << tag << ": the pack's digit image";
            EXPECT_GE(digit.getMinX(), 0) << tag;
            EXPECT_GE(digit.getMinY(), 0) << tag;
            EXPECT_LE(digit.getMaxX(), area.width) << tag;
            EXPECT_LE(digit.getMaxY(), area.height) << tag;
            EXPECT_FLOAT_EQ(digit.getMidX(), area.width / 2) << tag;
            EXPECT_FLOAT_EQ(digit.getMidY(), area.height / 2) << tag;
        }
        gate->closePopup();
        m_buttons.clear();
    }
}

// The dialog is scaled by the screen's shorter side: in landscape by its height, in
// portrait by its width, so the close button and every digit stay on the screen.
TEST_F(KidsLockTest, TheDialogFitsTheScreenInLandscapeAndPortrait) {
    Director& director = Director::shared();
    for (Size frame : {Size(96, 54), Size(54, 96)}) {
        director.setFrameSize(frame);
        director.setProjection2D();
        KidsLockGate* gate = show(makeGate(true, ""));
        wait(0.5f);   // popped in
        const Size window = director.getWinSize();
        EXPECT_FLOAT_EQ(gate->getLayoutRoot()->getScale(), std::min(window.width, window.height) / 768) << frame.width;
        std::vector<MenuItem*> buttons = items(gate);
        for (MenuItem* item : buttons) {
            const Point low = item->convertToWorldSpace(Point(0, 0));
            const Point high =
                item->convertToWorldSpace(Point(item->getContentSize().width, item->getContentSize().height));
            EXPECT_GE(low.x, 0) << frame.width << " x " << frame.height << ", button " << item->getTag();
            EXPECT_LE(high.x, window.width) << frame.width << " x " << frame.height << ", button " << item->getTag();
            EXPECT_GE(low.y, 0) << frame.width << " x " << frame.height << ", button " << item->getTag();
            EXPECT_LE(high.y, window.height) << frame.width << " x " << frame.height << ", button " << item->getTag();
        }
        gate->closePopup();
        m_buttons.clear();
    }
    director.setFrameSize(Size(testsupport::kSurfaceWidth, testsupport::kSurfaceHeight));
    director.setProjection2D();
}

TEST_F(KidsLockTest, TheRightDigitsSucceedAfterThreeTenthsOfASecondAndRemoveThePopup) {
    KidsLockGate* gate = show(MoreAppsKidsLock::create("", &m_listener));
    pressAnswer(gate);
    EXPECT_EQ(digitsShown(gate), 3u);
    // Fifteen frames stop short of the 0.3 s delay, which is 18 frames, and the six that follow go
    // past it. After that the popup has been removed, so the scene is asked and the gate pointer
    // is left alone.
    wait(0.25f);
    EXPECT_TRUE(m_listener.results.empty()) << "judged only after the delay";
    EXPECT_NE(gate->getParent(), nullptr);
    wait(0.1f);
    EXPECT_EQ(m_listener.results, (std::vector<Result>{{"", true, false}})) << "an empty key comes back empty";
    EXPECT_EQ(Director::shared().getRunningScene()->getChildrenCount(), 0u);
}

// A play script presses the buttons tagged with the answer's places; a repeated digit's
// button carries each of its places. Seeds are tried until both kinds of answer were met.
TEST_F(KidsLockTest, TheAnswerTagsPressTheRightButtonsInBothTwinsAlsoForARepeatedDigit) {
    bool sawRepeat = false, sawDistinct = false;
    for (unsigned seed = 1; seed < 500 && !(sawRepeat && sawDistinct); ++seed) {
        VelaUtil::seedRandomWithCLibrary(seed);
        KidsLockGate* gate = show(makeGate(seed % 2 == 0, ""));
        const int a = gate->getAnswerDigit(0), b = gate->getAnswerDigit(1), c = gate->getAnswerDigit(2);
        const bool repeat = a == b || b == c || a == c;
        if (repeat ? sawRepeat : sawDistinct) {
            gate->closePopup();
            continue;
        }
        (repeat ? sawRepeat : sawDistinct) = true;
        for (int place = 0; place < 3; ++place) {
            Node* button = VelaUtil::findFirstChildByTag(gate->getLayoutRoot(),
                                                         "kidslock_answer_" + std::to_string(place + 1), true);
            ASSERT_NE(button, nullptr) << "seed " << seed << ", place " << place + 1;
            EXPECT_EQ(button, m_buttons.at(gate->getAnswerDigit(place))) << "seed " << seed << ", place " << place + 1;
            static_cast<MenuItem*>(button)->activate();
        }
        wait(0.35f);
        EXPECT_EQ(m_listener.results, (std::vector<Result>{{"", true, false}})) << "seed " << seed;
        m_listener.results.clear();
        m_buttons.clear();
    }
    VelaUtil::forgetRandomSeed();
    EXPECT_TRUE(sawRepeat && sawDistinct);
}

TEST_F(KidsLockTest, AWrongAttemptShakesBackToWhereItWasAndTheNextAttemptCanSucceed) {
    KidsLockGate* gate = show(PopupKidsLock::create("settings", &m_listener));
    wait(0.5f);   // the pop-in is over
    const Point start = gate->getLayoutRoot()->getPosition();
    // The digits are pressed one by one instead of through pressWrong(), because the fail count
    // has to be read before the third.
    press((gate->getAnswerDigit(0) + 1) % 10);
    press(gate->getAnswerDigit(1));
    EXPECT_EQ(gate->getFailCount(), 0) << "a wrong first digit is not judged yet";
    press(gate->getAnswerDigit(2));
    EXPECT_EQ(gate->getFailCount(), 1);
    wait(0.2f);
    EXPECT_NE(gate->getLayoutRoot()->getPosition(), start) << "shaking";
    press(gate->getAnswerDigit(0));
    EXPECT_EQ(digitsShown(gate), 3u) << "a press while judging is ignored";
    // Together with the 0.2 s above this makes 0.55 s, enough for the shake to end. The position
    // must match exactly, or repeated failures would let the dialog drift.
    wait(0.35f);
    EXPECT_EQ(gate->getLayoutRoot()->getPosition(), start);
    EXPECT_EQ(digitsShown(gate), 0u) << "a fresh attempt";

    pressWrong(gate);
    wait(0.55f);
    pressAnswer(gate);
    wait(0.35f);
    EXPECT_EQ(m_listener.results, (std::vector<Result>{{"settings", true, false}}));
}

TEST_F(KidsLockTest, TheThirdWrongAttemptFailsWhenItsShakeEnds) {
    KidsLockGate* gate = show(MoreAppsKidsLock::create("k", &m_listener));
    for (int attempt = 0; attempt < 2; ++attempt) {
        pressWrong(gate);
        // The wait outlasts the shake; presses made earlier would be ignored and the next attempt
        // would not count.
        wait(0.55f);
    }
    EXPECT_TRUE(m_listener.results.empty());
    pressWrong(gate);
    wait(0.45f);
    EXPECT_TRUE(m_listener.results.empty()) << "the shake runs first";
    wait(0.1f);
    // Both flags are false, which tells a failure from a cancel, where the last one is true.
    EXPECT_EQ(m_listener.results, (std::vector<Result>{{"k", false, false}}));
}

// Cancelling stops the pending shake or delay: one result, the cancel.
TEST_F(KidsLockTest, TheBackKeyOrTheCloseButtonCancelsOnceEvenWhileAnAttemptIsJudged) {
    struct Case {
        bool lastAttempt;   // the shake would end in failure
        bool right;         // the success delay is running instead
        bool backKey;
    };
    for (Case c : {Case{true, false, true}, Case{false, true, false}, Case{false, false, false}}) {
        m_listener.results.clear();
        KidsLockGate* gate = show(MoreAppsKidsLock::create("k", &m_listener));
        if (c.lastAttempt)
            for (int attempt = 0; attempt < 2; ++attempt) {
                pressWrong(gate);
                wait(0.55f);
            }
        if (c.right) pressAnswer(gate);
        else pressWrong(gate);
        wait(0.1f);
        if (c.backKey) gate->keyBackClicked();
        else m_pClose->activate();
        wait(1.0f);
        EXPECT_EQ(m_listener.results, (std::vector<Result>{{"k", false, true}}))
            << c.lastAttempt << c.right << c.backKey;
        m_buttons.clear();
    }
}

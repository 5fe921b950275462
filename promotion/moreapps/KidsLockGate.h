// KidsLockGate: the parental gate shared by the more-apps popup and the
// app's own twin. Three numbers are shown as words ("three, three, zero");
// the adult presses the matching digit buttons in order.
//
// Each attempt takes three presses and is judged after the third: all right
// succeeds 0.3 s later; a wrong attempt shakes the dialog (0.49 s) and then
// starts a fresh attempt with the same digits, and the third wrong attempt
// fails the gate. Presses while an attempt is judged are ignored without a
// sound. The close button or the back key cancels at any time; the result
// arrives exactly once, after the popup has been removed, with the caller's
// key: (true, false) success, (false, false) failure, (false, true) cancel.
//
// The twins differ only in their assets and a few details (KidsLockAssets);
// each delivers the result to its own listener type.
//
// Layout contract: nodes tagged "inp_1", "inp_2", "inp_3" (the pressed
// digits appear in them) and "wordnum_placeholder" (the row of words is
// centred on it), ten buttons calling "onClickNum" whose integer tag is
// their digit, and a close button calling "onClickClose"; designed for a
// screen 768 units high. When the digit buttons also carry the string tags
// "num_0" .. "num_9", the button of the k-th answer digit is tagged
// "kidslock_answer_k" for play scripts.
//
// Ownership: the listener is not owned and must outlive the popup.
// Threading: engine thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/VelaPopupScene.h"

namespace engine {
class Action;
class FiniteTimeAction;
class LayerColor;
class Sprite;
class Node;
}   // namespace engine

// What one twin draws and plays.
struct KidsLockAssets {
    const char* layoutFile;        // the popup's layout
    const char* wordImageFormat;   // "%d" is the digit
    const char* commaImage;
    const char* digitImageFormat;   // the pressed digit in its slot; "%d" is the digit
    const char* clickSound;
    float wordGap;             // design units after each image of the row
    float commaDrop;           // commas sit this far below the line, anchored bottom-left; 0: centred like the words
    bool backKeyPlaysClick;    // the back key plays the click sound before cancelling
    bool stopsEffectsOnExit;   // leaving the stage stops every sound effect
};

class KidsLockGate : public VelaPopupScene {
public:
    static constexpr int kDigits = 3;
    static constexpr int kAllowedRetries = 2;   // wrong attempts that get another try
    static constexpr float kSuccessDelay = 0.3f;
    static constexpr float kDesignHeight = 768;

    ~KidsLockGate() override;

    // The scene's problems (layout, images) go to the diagnostic log.
    void showLog(const std::string& text) override;
    void closePopup() override;
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;
    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Ref* target, const std::string& selectorName) override;

    virtual void onClickCloseBtn(engine::Ref* sender);
    virtual void onClickNum(engine::Ref* sender);
    virtual void refreshLayout();
    virtual void onCancel();
    virtual void onFailed();
    virtual void onSuccess();

    int getAnswerDigit(int index) const { return m_aAnswer.at(index); }
    int getFailCount() const { return m_nFailCount; }
    engine::Node* getLayoutRoot() const { return m_pRoot; }

protected:
    explicit KidsLockGate(const KidsLockAssets& assets);
    // Stores the key, draws the digits and runs the popup initialisation (input below off).
    bool initWithKey(const std::string& key);
    // Hands the outcome to the twin's listener; called after the popup is removed.
    virtual void deliverResult(const std::string& key, bool success, bool cancel) = 0;

private:
    void finish(bool success, bool cancel);
    void buildWordRow();
    void tagAnswerButtons();
    engine::Sprite* imageSprite(const std::string& file);
    engine::Action* shakeThen(engine::FiniteTimeAction* followUp) const;
    void playClick() const;

    const KidsLockAssets& m_assets;                        // the twin's static table
    std::string m_strKey;                                  // the caller's key, handed back unchanged; "" at first
    std::array<int32_t, kDigits> m_aAnswer{};              // digits to enter, each 0..9; drawn in initWithKey
    engine::Node* m_pRoot = nullptr;                       // not retained (the holder keeps it); null until on stage
    std::array<engine::Node*, kDigits> m_apInputSlots{};   // not retained; null when the layout lacks them
    engine::Node* m_pWordPlaceholder = nullptr;            // not retained; null when the layout lacks it
    int32_t m_nInputCount = 0;                             // digits pressed in this attempt, 0..3
    bool m_bAllCorrect = true;                             // every digit pressed so far in this attempt matched
    int32_t m_nFailCount = 0;                              // wrong attempts followed by another try, 0..2
};

// KansoMoreApps::MoreAppsScene: the catalogue of MoreAppsMgr as one page
// that scrolls up and down — a top banner, a looping strip of icons that
// sticks to the top once the page has moved 250 units, and two columns of
// app panels. A tap opens the app (or its store page), after the parental
// gate when the catalogue's "kidslock_type" asks for it:
//   "once_per_scene"  the gate until it is passed once in this scene
//   "everytime"       the gate at every tap
//   "install_only"    the gate only for an app that is not installed
//   anything else     no gate
// Every step is logged ("ccma_" events). The close button and the back key
// tell the delegate, which removes the scene; the scene never removes itself.
//
// While the page is on the stage it owns the screen: the touches and the back
// key of everything else under its parent (the menu's drags, its exit key, the
// house-ad banner) are switched off, and the banner, drawn above every z order
// the page and its gate use, is hidden. Exactly what it switched off or hid
// comes back when the page leaves.
//
// The page is laid out once from the manager's lists (a later refresh does not
// change an open scene); sizes are design units of a screen 768 high. Its app
// panels are built as the scroll comes near them (a view's height ahead), let
// go when it is far from them and drawn only while in the view, so a long
// catalogue costs what its visible rows cost.
//
// Nodes carry string tags for play scripts: "moreapps_close",
// "moreapps_topbanner", "moreapps_icon_<id>", "moreapps_panel_<id>".
//
// Ownership: the delegate is not owned. Threading: engine thread.
//
//   MoreAppsScene* scene = MoreAppsScene::create(this);   // this: a MoreAppsScene::Delegate
//   running->addChild(scene, 100);
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/VelaScene.h"
#include "framework/VelaScrollView.h"
#include "framework/VelaSwitchedOffInputs.h"
#include "promotion/moreapps/MoreAppsData.h"
#include "promotion/moreapps/MoreAppsKidsLock.h"

namespace engine {
class Keypadable;
class Sprite;
class Touchable;
}   // namespace engine

namespace KansoMoreApps {

class ThumbIconScrollView;
class UrlImageView;

class MoreAppsScene : public VelaScene, public VelaScrollViewDelegate, public MoreAppsKidsLockResultListener {
public:
    class Delegate {
    public:
        virtual void onMoreAppsSceneClose(const std::string& text) = 0;

    protected:
        ~Delegate() = default;
    };

    static constexpr float kDesignHeight = 768;
    static constexpr float kTopBannerHeight = 250;
    static constexpr int kGateZOrder = 500;
    // A portrait window shows the page at this width: the strip, the panels and the corner buttons.
    static constexpr float kPortraitPageWidth = 1040;

    // The root's scale and the window in page units.
    struct PageFrame {
        float scale;
        float width;
        float viewHeight;
    };
    static PageFrame pageFrameFor(const engine::Size& window);

    static MoreAppsScene* create(Delegate* delegate);
    ~MoreAppsScene() override;

    virtual bool init(Delegate* delegate);
    void scrollViewDidScroll(VelaScrollView* view) override;
    void onMoreAppsKidsLockResult(const std::string& key, bool success, bool cancel) override;

    void onClickEvent(engine::Node* node, VelaCommand* command, engine::Touch* touch) override;
    void keyBackClicked() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void closeMoreAppsScene(const std::string& by);
    engine::Node* createAppPanel(int index, const URLImageData* banner, const URLImageData* icon,
                                 const URLImageData* text);

    // The page's height for this many app ids.
    static float contentHeightFor(size_t appCount);
    VelaScrollView* getScrollView() const { return m_pScrollView; }
    ThumbIconScrollView* getIconStrip() const { return m_pIconStrip; }
    UrlImageView* getTopBanner() const { return m_pTopBanner; }
    engine::Sprite* getTopGoBadge() const { return m_pTopGoBadge; }
    float getContentHeight() const { return m_fContentHeight; }
    // The app panels built now: those near the view (see updatePanels).
    size_t getBuiltPanelCount() const;

private:
    void initLandscape();
    void addTopBanner(engine::Node* content, float width);
    void addIconStrip(engine::Node* content, float width);
    void addAppPanels(engine::Node* content);
    float panelTop(size_t index) const;
    engine::Node* buildPanel(size_t index);
    void updatePanels();
    engine::Node* maskedView(UrlImageView* view, const char* mask, const engine::Point& anchor);
    void openLink(const std::string& id, const std::string& by);
    void showGate();
    void logLink(const char* event, const char* result) const;
    void quietenOthers();
    void restoreOthers();

    Delegate* m_pDelegate = nullptr;                  // not owned; null: closing only logs
    std::map<std::string, LinkInfoData> m_mapLinks;   // the manager's links when the page was built
    VelaScrollView* m_pScrollView = nullptr;          // child of the root; the vertical page
    ThumbIconScrollView* m_pIconStrip = nullptr;      // in the page; null until built
    float m_fContentHeight = 0;                       // design units
    UrlImageView* m_pTopBanner = nullptr;             // in the page; null without a top banner
    engine::Sprite* m_pTopGoBadge = nullptr;          // in the page; null when its image is missing
    engine::Sprite* m_pBottom = nullptr;              // in the page, at its foot; hidden above the view
    engine::Node* m_pContent = nullptr;               // the page's content (the scroll view's container)
    // An app of the panels as the page was laid out: its id and copies of its images.
    struct PanelApp {
        std::string id;
        std::optional<URLImageData> banner, icon, text;
    };
    std::vector<PanelApp> m_vecPanelApps;     // the manager's app ids with images, in order
    std::vector<engine::Node*> m_vecPanels;   // one per entry of m_vecPanelApps, in the page; null while not built
    bool m_bLockPassed = false;               // the gate was passed in this scene
    LinkInfoData m_currentLink;               // the link being opened
    std::string m_strBy;                      // where it was tapped
    // What quietenOthers switched off or hid, each retained until restoreOthers; empty off the stage.
    VelaSwitchedOffInputs<engine::Touchable> m_QuietTouchables;
    VelaSwitchedOffInputs<engine::Keypadable> m_QuietKeypadables;
    std::vector<engine::Node*> m_vecHiddenBanners;
};

}   // namespace KansoMoreApps

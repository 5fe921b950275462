// ScrollSceneBase: a scene built around one vertical scroll view, with
// decorative images in the over-scroll (bounce) areas above and below the
// content.
//
// `setScrollView` takes the view (a child the subclass added), turns its own
// clipping off, scrolls it to the top of the content and becomes its
// delegate. Each list of images is shown one at a time: the head image sits
// above the content's top edge, the tail image below its bottom edge, and the
// view may be pulled past the content by exactly the shown image's height.
// The index advances before each showing, so a list of two or more first
// shows its second image. Each release of a pull of more than 100 points past
// the top brings the next head image.
//
// Ownership: the view and both holders belong to the scene's tree; the
// fields only point at them. Threading: engine thread only.
//
//   VelaScrollView* view = VelaScrollView::create(viewSize, content);
//   addChild(view);
//   setScrollView(view, {}, {"main/img_ui/main_bounce_bottom.png"});
#pragma once

#include <string>
#include <vector>

#include "framework/VelaScene.h"
#include "framework/VelaScrollView.h"

class VelaOnlyInScreenDrawNode;

class ScrollSceneBase : public VelaScene, public VelaScrollViewDelegate {
public:
    // How far past the top a pull must go, in points, before its release changes the head image.
    static constexpr float kPullToChangeDistance = 100;

    virtual VelaScrollView* getScrollView() const { return m_pScrollView; }
    virtual void setScrollView(VelaScrollView* view, const std::vector<std::string>& headImages,
                               const std::vector<std::string>& tailImages);
    void scrollViewDidScroll(VelaScrollView* view) override;
    // New, empty head and tail holders at the container's top and bottom edges.
    virtual void invalidateScrollView();
    virtual void changeOverScrollHeadImage();
    virtual void changeOverScrollTailImage();

private:
    enum class End { Head, Tail };
    void changeOverScrollImage(End end);

    VelaScrollView* m_pScrollView = nullptr;           // not owned (a child of the scene); null until setScrollView
    bool m_bPullArmed = false;                         // a pull past the top went beyond 100 points
    VelaOnlyInScreenDrawNode* m_pHeadNode = nullptr;   // not owned (in the container); null until invalidateScrollView
    VelaOnlyInScreenDrawNode* m_pTailNode = nullptr;   // not owned (in the container); null until invalidateScrollView
    int m_iHeadIndex = 0;                              // index into m_vecHeadImages of the image shown
    int m_iTailIndex = 0;                              // index into m_vecTailImages of the image shown
    std::vector<std::string> m_vecHeadImages;          // image paths for above the content; may be empty
    std::vector<std::string> m_vecTailImages;          // image paths for below the content; may be empty
};

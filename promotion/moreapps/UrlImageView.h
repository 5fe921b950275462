// KansoMoreApps::UrlImageView: a catalogue image that is fetched through
// MoreAppsMgr and decoded only while the view is on screen.
//
// States: not ready → ready (the manager reported the file on the device) →
// on screen (the texture loads asynchronously, then fades in over 0.4 s)
// ↔ off screen (the sprite is dropped unless textures are kept, and the
// placeholder colour shows again). The on-screen test runs in every visit:
// the view's rectangle in world space against the window. A view off screen
// draws nothing. Every 50th loaded image drops the textures no node uses.
//
// Ownership: the view's children are its sprite and placeholder; it
// waits for the manager's report of its address while on stage, until it
// is ready. Threading: engine thread.
//
//   UrlImageView* banner = UrlImageView::create(Size(458, 223), mgr->getImageData_Banner(id));
#pragma once

#include <string>

#include "engine/nodes/Node.h"
#include "promotion/moreapps/MoreAppsMgr.h"

namespace engine {
class LayerColor;
class Sprite;
class Texture2D;
}   // namespace engine

namespace KansoMoreApps {

class UrlImageView : public engine::NodeRGBA, public RequestDownloadCompleteCallback {
public:
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr int kLoadsBetweenTextureDrops = 50;

    // Null when the data is null.
    static UrlImageView* create(const engine::Size& size, const URLImageData* data);
    // A file inside the resources, ready at once.
    static UrlImageView* create(const engine::Size& size, const std::string& localPath, const engine::Color4B& color);
    ~UrlImageView() override;

    virtual bool init(const engine::Size& size, const URLImageData* data);
    virtual bool init(const engine::Size& size, const std::string& localPath, const engine::Color4B& color);
    virtual void onLoadAsyncComplete(engine::Texture2D* texture);
    void onRequestDownloadComplete(const std::string& url, bool success, int value) override;

    void setVisibleInScreen(bool visible);
    // Shows or hides a piece of a page holding image views; hidden, they go off screen at once (a
    // hidden node is not visited, so their own test would not run and a sprite would stay).
    static void showPiece(engine::Node* piece, bool shown);
    // The view's rectangle in world coordinates, at least 1 x 1.
    engine::Rect getViewRect() const;
    void setRemoveTextureWhenNotVisible(bool remove) { m_bRemoveTextureWhenNotVisible = remove; }

    bool isReady() const { return m_bReady; }
    bool isInScreen() const { return m_bInScreen; }
    engine::Sprite* getSprite() const { return m_pSprite; }

    void onEnter() override;
    void onExit() override;
    void visit() override;

private:
    void addPlaceholder(const engine::Color4B& color);

    std::string m_strUrl;                           // address to download; empty for a local image
    std::string m_strLocalPath;                     // the file to show; empty until ready
    engine::Sprite* m_pSprite = nullptr;            // child (the tree holds it); null until loaded
    engine::LayerColor* m_pPlaceholder = nullptr;   // child; null without a colour
    engine::Color4B m_color{255, 255, 255, 0};      // placeholder colour; alpha 0: none
    bool m_bReady = false;                          // the file is on the device
    bool m_bInScreen = false;                       // the last on-screen state
    bool m_bLoading = false;                        // an asynchronous load is on its way
    bool m_bRemoveTextureWhenNotVisible = true;     // drop the sprite off screen
};

}   // namespace KansoMoreApps

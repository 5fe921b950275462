// GameDrawScene: the colouring canvas, the screen a child colours on.
//
// The picture is a render texture (`m_pCanvas`) inside the canvas layout's
// node tagged "draw", the drawing area of W x H points. Touches on the
// drawing area only queue records (`PendingDrawInfo`: a segment and its dab
// count); `onUpdatePendingDraws` renders them, every frame and at once when
// an operation finishes. Each record is assembled off screen: a coverage
// mask (brush dabs, or a filled region) goes into `m_pComposeTexture`, the
// source image (tool colour, the picture's colour image or a glitter
// pattern, always with the lines on top, in `m_pSourceTexture`) is laid over
// it with (destination alpha, zero) so it shows only where the mask covers,
// and the result is drawn onto the picture. Stickers are stamped directly.
// Every finished operation (a stroke, a fill tap, a sticker) is one history
// snapshot, a copy of the canvas on the GPU (CanvasHistory: nothing is read
// back, so an operation never waits for its own drawing); undo steps back
// through at most six of them and redo gives back what undo took until the
// child draws again. The picture is kept between
// visits (GameDrawKeeping.cpp, scenebase/KeptWork.h) and drawn back when the
// same picture opens again; the new-page button starts it again after asking
// by picture. The save button draws the framed picture, has it written as a
// PNG on a worker (engine/render/BackgroundPngWriter.h) and, once written,
// asks the host to put it in the photo album; a failed save says so and may
// be tried again.
//
// Speed: the source image depends only on the tool, so it is rendered again
// only when the tool changes; the compose and canvas passes of a stroke are
// limited by the scissor to the pixels its dabs can reach. Outside that box
// the literal full-canvas passes change nothing (the mask is transparent
// there), so the pixels are the same; `setFastStrokesEnabled(false)` draws
// every record the literal way, to measure the difference.
//
// The three render textures and the snapshots are made at the screen's
// pixel density and, being render textures, come back with their pixels
// after a lost GL context (the engine's object registry), when the app was
// warned (it went to the background first). A context lost without warning
// gives them back empty. For that case the newest snapshot is read into
// memory once the child pauses (kSnapshotPauseSeconds after an operation,
// undo or redo, with no stroke running): the scene draws the last one read
// back into the canvas at the next frame, starts the history again from it
// and renders the source image again. An operation finished less than that
// pause before such a loss is lost with it.
//
// Around the canvas (GameDrawSceneFlow.cpp): the background, the top bar
// ("game/game_top_1.ccbi": home, new page, undo, redo, save and the sibling-app jump) scaled
// vertically by H / 1024 - 0.34, the container with the canvas and the tool
// panel between the top bar and the bottom tenth, the bottom background and
// the house-ad banner (or the host's own, "showad"). Every visit adds one to
// the stored "play_coloring_count". On the stage the scene is the camera
// proxy's handler, hears "come_to_background" / "come_to_foreground" (the
// drawing update stops in the background) and keeps its ten sound effects
// loaded. Home and the back key (which closes a popup first) go back to the
// picture menu; a successful save goes on to the ending.
//
// Hands (GameDrawHands.cpp): every finger is followed by itself, so a finger
// that starts on the paper draws while others rest elsewhere (on the panel,
// the frame, the screen's edge) and buttons take taps while one rests. The
// first finger on the paper draws; a second one that lands on it within
// kPinchWindow of the first makes the two a pinch, and what the first laid
// is taken back, so a pinch leaves no mark; a later one does nothing. A
// touch the platform reports large (kPalmInches across) that stays still
// for kPalmSeconds is a resting palm: what it laid is taken back and it is
// ignored from then on (a platform that reports no touch size, like the
// desktop host, never has palms). The pinch zooms the paper between 1x and
// 4x about the point between the fingers and pans it, inside its window
// between the panel and the top bar, which clips it (CanvasZoom); below
// 1.05x, or after two quick two-finger taps, it glides back to the whole
// page. Every tool works at the picture point under the finger at any zoom:
// the picture's own pixels, the history, the kept work and the saved
// picture do not change with it. Leaving the canvas puts the zoom back.
//
// Strokes (DabTrail): the dabs lie a quarter of the brush apart along the
// finger's path at any speed, carried from one move to the next, and the
// point where the finger lifts is dabbed. The eraser's dabs are laid
// kEraserCoverBoost times over, adding up: wherever its dab reaches at all
// it removes the whole colour, so no fringe of what it rubbed out stays.
//
// Files: GameDrawScene.cpp (the scene), GameDrawSceneFlow.cpp (building,
// entering and leaving, buttons, the back key), GameDrawCanvas.cpp (canvas,
// strokes, sounds), GameDrawHands.cpp (fingers, pinch and zoom), GameDrawSceneFill.cpp (fill taps),
// GameDrawHistory.cpp (history and saving), GameDrawKeeping.cpp (kept work,
// redo, a new page).
//
// Threading: engine thread only; permission answers and host call-backs
// arrive on it.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "bridge/CameraProxy.h"
#include "bridge/ZoGameMsgBox.h"
#include "colouring/CanvasHistory.h"
#include "colouring/CanvasZoom.h"
#include "colouring/DabTrail.h"
#include "colouring/GameDrawFill.h"
#include "configuration/ToolKind.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/platform/PermissionService.h"
#include "engine/render/BackgroundPngWriter.h"
#include "engine/render/GLObjectRegistry.h"
#include "engine/render/GLState.h"
#include "scenebase/GameBase.h"

namespace engine {
class Image;
class Layer;
class LayerColor;
class Node;
class ParticleSystem;
class RenderTexture;
class Sprite;
class SpriteBatchNode;
class Texture2D;
}   // namespace engine

class GameDrawPanel;
class PoboJumpFlow;
class VelaScissorLayer;

class GameDrawScene : public GameBase,
                      public RemakeKeeper,
                      public CameraProxyHandler,
                      public engine::PermissionRequestHandler,
                      public ZoGameMsgBoxHandler {
public:
    // One queued drawing record.
    struct PendingDrawInfo {
        PendingDrawInfo(std::string kind, engine::Color3B colour, float size, engine::Point from, engine::Point to,
                        int count)
            : toolType(std::move(kind)), toolColor(colour), toolSize(size), from(from), to(to), count(count) {}
        std::string toolType;        // getToolType() when made
        engine::Color3B toolColor;   // getToolColor() when made
        float toolSize;              // getToolSize() when made, points
        engine::Point from;          // segment start, drawing-area points
        engine::Point to;            // segment end, drawing-area points
        int count;                   // brush dabs of the segment; 1 for taps
    };

    static constexpr int kHistoryLimit = 6;
    // After an operation, an undo or a redo: the newest snapshot is read into memory once the
    // child drew nothing for this long.
    static constexpr float kSnapshotPauseSeconds = 1.0f;
    static constexpr int kSaveRequestCode = 36882;       // before writing the file
    static constexpr int kRegisterRequestCode = 22136;   // before registering it in the album
    static constexpr int kAlbumSuccess = 0;
    static constexpr int kAlbumAccessDenied = 1;
    static constexpr int kAlbumUnknownFailure = 2;
    // Hands on the paper.
    static constexpr float kPinchWindow = 0.25f;          // seconds: a second finger this soon makes a pinch
    static constexpr float kPalmInches = 0.75f;           // a contact this large may be a palm
    static constexpr float kPalmSeconds = 0.1f;           // ... once it stayed still this long
    static constexpr float kTwoFingerTapSeconds = 0.3f;   // a pinch this short that barely moved is a tap
    static constexpr float kDoubleTapSeconds = 0.5f;      // two two-finger taps this close glide home
    static constexpr float kDabsPerBrush = 4;             // dabs a brush's width along a stroke
    static constexpr int kEraserCoverBoost = 16;          // the eraser's dabs, laid over one another

    static GameDrawScene* create();
    // The image files a canvas made now loads: its layouts', its brushes' and backgrounds',
    // and the selected picture's lines (a change of scene has them decoded ahead).
    static std::vector<std::string> imagesToLoad();
    GameDrawScene();
    ~GameDrawScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void sendLog(std::string lastAction) override;

    // ---- the scene as a whole ------------------------------------------------------------------
    static constexpr const char* kTopBarLayout = "game/game_top_1.ccbi";
    static constexpr const char* kCanvasLayout = "game/game_canvas.ccbi";
    static constexpr const char* kNewPageLayout = "game/game_new_page.ccbi";
    static constexpr const char* kEffectLayout = "main/effect_coloring.ccbi";
    static constexpr const char* kBackgroundFile = "game/img/main_bg.png";
    static constexpr const char* kBottomBackgroundFile = "game/img/game_bg_bottom.png";
    static constexpr const char* kCrayonFile = "game/img/crayon.png";
    static constexpr const char* kSprayFile = "game/img/spray.png";
    // The ten effects the scene keeps loaded while it is on the stage, in their loading order.
    static constexpr const char* kEffectSounds[] = {"sound/main/main_sound_btn.wav", "sound/main/jump.mp3",
                                                    "sound/main/shararang.mp3",      "sound/game/sticker_01.mp3",
                                                    "sound/game/paint_01.mp3",       "sound/game/coloring_01.mp3",
                                                    "sound/game/sticker_02.wav",     "sound/game/paint_02.mp3",
                                                    "sound/game/coloring_02.mp3",    "sound/game/eraser_02.mp3"};

    virtual void onComeToForeground(engine::Ref* object);
    virtual void onComeToBackground(engine::Ref* object);
    // Back to the picture menu; the sender is null for the back key.
    virtual void onClickHomeBtn(engine::Ref* sender);
    // The four tabs' draw menus: 0 crayon, 1 paint, 2 glitter, 3 sticker.
    virtual void onClickCrayonBtn(engine::Ref* sender);
    virtual void onClickPaintBtn(engine::Ref* sender);
    virtual void onClickGlitterBtn(engine::Ref* sender);
    virtual void onClickStickerBtn(engine::Ref* sender);
    // The jump's install popup: its close button, its download button (or the message box's yes).
    virtual void onClickCloseBtn(engine::Ref* sender);
    virtual void onClickFreeDownload(engine::Ref* sender);
    void keyBackClicked() override;
    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Ref* target, const std::string& selectorName) override;

    // ---- canvas and strokes ------------------------------------------------------------------
    void initCanvas();
    // The paper's window between `floorY` (the panel's top, container points) and the top bar, the
    // paper at home in it.
    void placeCanvas(float floorY);
    void onTouchEvent(engine::Node* node, engine::Touch* touch, int eventCode) override;
    // Every frame on the stage: the hands' clock, palms found, the zoom's glide home.
    void onUpdateHands(float elapsed);
    // The tool panel's commands; the drawing area's "draw" has no handler.
    void onClickEvent(engine::Node* node, VelaCommand* command, engine::Touch* touch) override;
    void onUpdatePendingDraws(float elapsed);
    void showDrawEffect(const engine::Point& point);
    void drawEffectSound();

    // ---- history and saving --------------------------------------------------------------------
    // The canvas as the history's newest snapshot, at once.
    void saveDrawHistory();
    // The snapshot the last operation owes the history, if it is still owed (oweSnapshot).
    void takeOwedSnapshot();
    // What the pause after an operation does: the newest snapshot read into memory, for a
    // GL context lost without warning.
    void keepNewestSnapshotInMemory();
    virtual void onClickUndoBtn(engine::Ref* sender);
    // Gives back what the last undo took; nothing when there is nothing to redo.
    virtual void onClickRedoBtn(engine::Ref* sender);
    // Asks, by picture, whether to start the picture again.
    virtual void onClickNewPageBtn(engine::Ref* sender);
    // The new-page question over the canvas (once: not while a popup shows).
    void askNewPage();
    virtual void onClickNewPageYes(engine::Ref* sender);
    virtual void onClickNewPageNo(engine::Ref* sender);
    // Keeps the picture (scenebase/KeptWork.h) if it changed since it was last kept.
    void keepWork();
    void keepForRemake() override { keepWork(); }
    virtual void onClickSaveBtn(engine::Ref* sender);
    void onRequestPermissionResult(const engine::PermissionRequest& request, bool granted,
                                   bool permanentlyDenied) override;
    void onCameraProxyState(int state) override {}
    void onCameraProxyCaptureComplete(const char* first, bool flag, const char* second) override {}
    void onCameraProxyRegisterPhotoAlbumComplete(const char* path, int result) override;
    // The jump's install message box (4358): its yes downloads.
    void onZoGameMsgBoxResult(int msgBoxId, int buttonIndex) override;
    // Replaces the scene with the ending scene.
    void showEnding();
    // Opens as the host asked to start (AppContext::startScreen): on its draw menu and tool,
    // and with the new-page question when that was the screen asked for.
    void openAsAsked();

    // Where the canvas reads its picture number: the host's "game_menu_selected_id"
    // (default 1) unless a test gives its own; null puts the host's back.
    using PictureIdReader = int (*)();
    static void setPictureIdReader(PictureIdReader reader) { g_fnPictureIdReader = reader; }

    // The folder pictures are saved in: the writable path and the localized "app_title".
    static std::string pictureFolder();
    // folder/stem.png, or folder/stem-2.png, -3 ... when that name is taken by a file or by a
    // write in flight: a save never replaces a picture (two saves in one local second, a clock
    // set back).
    static std::string freePicturePath(const std::string& folder, const std::string& stem);

    // ---- what the scene holds, for the tests and the benchmark ----------------------------------------
    engine::RenderTexture* getCanvas() const { return m_pCanvas; }
    GameDrawPanel* getPanel() const { return m_pPanel; }
    engine::Node* getTopBar() const { return m_pTopBar; }
    float getTopBarScale() const { return m_fTopBarScale; }
    PoboJumpFlow* getJumpFlow() const { return m_pJump; }
    engine::Layer* getContainer() const { return m_pContainer; }
    engine::Node* getDrawNode() const { return m_pDrawNode; }
    const std::deque<PendingDrawInfo>& getPendingDraws() const { return m_dequePendingDraws; }
    // The history, with the snapshot still owed to the last operation taken first.
    const CanvasHistory& getDrawHistory() {
        takeOwedSnapshot();
        return m_history;
    }
    // Whether the picture changed since it was last kept.
    bool isWorkChanged() const { return m_bWorkChanged; }
    bool isStrokeActive() const { return m_bStrokeActive; }
    // Off: every record re-renders the source and composes the whole canvas (strokes and fills).
    void setFastStrokesEnabled(bool enabled) { m_bFastStrokes = enabled; }
    // Off: each move is one run of dabs from the last point, a quarter brush apart by the move's
    // length but at least one, and the lift point is not dabbed (the spacing before the even
    // trail), to measure the difference.
    void setEvenDabSpacing(bool enabled) { m_bEvenDabSpacing = enabled; }
    engine::Node* getCanvasNode() const { return m_pCanvasNode; }
    engine::Node* getCanvasWindow() const;
    const CanvasZoom& getZoom() const { return m_zoom; }

    static constexpr const char* kSketchFileFormat = "game/img/sketch/%d.png";
    static constexpr const char* kColorFileFormat = "game/img/color/%d.png";
    static constexpr const char* kGlitterFileFormat = "game/img/glitter/%d.png";
    static constexpr const char* kPaperFile = "game/img/canvas_draw.png";
    static constexpr const char* kFrameFile = "game/img/frame.png";

private:
    // A finger on the paper: drawing (the running operation is its), pinching, or resting (a later
    // finger, a palm, the one left of a pinch: ignored until it lifts).
    enum class HandRole { Drawing, Pinching, Resting };
    struct CanvasTouch {
        int id;   // the host's finger id
        HandRole role;
        double downAt;             // m_dHandsClock when it went down
        engine::Point startView;   // view pixels
        engine::Point lastView;    // view pixels, at its last event
        float majorAxis;           // view pixels as last reported; 0: not reported
    };

    // Hears of lost GL contexts: whether the canvas's pixels were kept for the last one.
    class ContextWatch : public engine::GLObject {
    public:
        explicit ContextWatch(GameDrawScene* scene)
            : m_pScene(scene), m_uGeneration(engine::glstate::contextGeneration()) {}
        // The surface is about to go: the picture is kept as when the app leaves the screen.
        void keepContentsForContextLoss() override;
        void recreateGLObjects() override;
        // True once after a new context in which the canvas came back without its pixels.
        bool takeLostPixels();

    private:
        GameDrawScene* m_pScene;      // not retained: the scene owns the watch
        bool m_bKept = false;         // the pixels were read back before the loss; false at first
        bool m_bLostPixels = false;   // a new context came without them; false at first
        unsigned m_uGeneration;       // the context generation last seen
    };
    // After a context lost without warning: the newest snapshot read into memory back into the
    // canvas (the picture as it opened when none was read yet); the history starts from it.
    void restoreAfterLostContext();

    // The building steps around the canvas, in the order init runs them.
    void countVisit();
    void addBackground();
    void addTopBar();
    void initJumpButtons();
    void addContainer();
    void addBottomBackground();
    void addBanner();
    void scheduleDrawing(bool on);

    // Opened without the picture menu (the launcher's canvas route), no draw menus were
    // loaded: loads them and picks the first menu's default tool.
    void loadDrawMenusIfNone();
    // A draw record's segment as the centre points of its dabs' batch.
    engine::SpriteBatchNode* makeDabs(engine::Texture2D* brush, const PendingDrawInfo& info, float toolSize) const;
    void renderRecord(const PendingDrawInfo& info);
    void renderSticker(const PendingDrawInfo& info);
    void playStickerBurst(const engine::Point& point);
    void renderStroke(const PendingDrawInfo& info, engine::Texture2D* brush, ToolKind kind);
    // Draws the tool's source image into m_pSourceTexture, unless it already holds it.
    void prepareSource(ToolKind kind);
    // The sprite of the source image of a tool kind; a new autoreleased sprite, placed over the drawing area.
    engine::Sprite* makeSourceSprite(ToolKind kind) const;
    // The mask (drawn `maskLayers` times) into the compose texture, revealed through, drawn onto the
    // canvas; limited to `area` when given.
    void composeStroke(engine::SpriteBatchNode* mask, int maskLayers, const engine::PixelRect* area);
    // The pixels of the render textures that the dabs of `mask` can reach.
    engine::PixelRect dabPixels(engine::SpriteBatchNode* mask) const;
    // The render textures' pixels under `box` (points), `marginPoints` wider all round and a pixel
    // more for filtering, inside the textures.
    engine::PixelRect canvasPixels(const engine::Rect& box, float marginPoints) const;
    static constexpr float kFillFilterPoints = 2;   // the doubled fill mask's filtering reaches this far
    void finishOperation();
    engine::Point canvasCentre() const;

    // The drawing finger's operation, at drawing-area points.
    void beginOperationAt(const engine::Point& point);
    void extendStrokeTo(const engine::Point& point, bool lifting);
    void queueRecord(const engine::Point& from, const engine::Point& to, int count);

    // Fingers on the paper (GameDrawHands.cpp).
    void canvasTouchBegan(engine::Touch* touch);
    void canvasTouchMoved(engine::Touch* touch);
    void canvasTouchFinished(engine::Touch* touch, bool ended);
    CanvasTouch* canvasTouch(int id);
    CanvasTouch* touchInRole(HandRole role);
    void forgetCanvasTouch(int id);
    bool isLarge(const CanvasTouch& hand) const;
    // Whether the point (drawing-area points) is on the paper.
    bool isOnPaper(const engine::Point& point) const;
    engine::Point paperPoint(engine::Touch* touch) const;
    // What the drawing finger laid since it went down goes: its stroke so far, or its tap's operation.
    void takeBackOperation();
    void beginPinch();
    void movePinch();
    void endPinch(const CanvasTouch& lifted);
    // The two pinching fingers' middle and distance, in the window's points.
    bool pinchFingers(engine::Point& middle, float& spread) const;
    void findPalms();
    void applyZoom();
    void resetHands();

    void renderFill(const PendingDrawInfo& info);
    std::string currentMenuType() const;

    void drawSnapshot(engine::Image* snapshot);
    // An operation's snapshot is taken in the frame after the operation's, once the GPU drew it,
    // rather than in its touch call or its frame (where copying the canvas would wait for that
    // drawing); everything that changes the canvas or reads the history takes it first.
    void oweSnapshot();
    // The history changed: its newest snapshot is read into memory after a pause in drawing.
    void noteHistoryChanged();
    void onSnapshotPauseOver(float elapsed);
    // The picture's kept work into the canvas, if there is some of this picture's size.
    void restoreKeptWork();
    // The picture changed: it is kept after a pause in drawing, or when the child leaves.
    void noteWorkChanged();
    void onKeepPauseOver(float elapsed);
    void clearRedo();
    void updateRedoButton();
    // The canvas white with the line drawing on it, as a new picture starts.
    void drawBlankPage();
    void requestStorage(int requestCode, bool flag);
    // Loads the frame's image in the background, then startWritingFramedPicture.
    void drawOnceTheFrameIsLoaded();
    // Draws the framed picture and hands it to the background PNG writer under a free name;
    // the save goes on in onPictureWritten once it is written (or could not be).
    void startWritingFramedPicture(engine::Texture2D* frame);
    void onPictureWritten(const std::string& path, bool written);
    // The scene goes: its write in flight still lands, but calls nothing here.
    void forgetPictureWrite();
    // The picture in `frame`, read back (autoreleased); null when it cannot be drawn.
    engine::Image* drawFramedPicture(engine::Texture2D* frame);
    void showSaveFailedMessage();
    void onSaveFailed();

    engine::Node* m_pTopBar = nullptr;       // not retained (a child); "game/game_top_1.ccbi"; null when missing
    float m_fTopBarScale = 0;                // the top bar's vertical scale (its buttons' horizontal one); 0 until init
    PoboJumpFlow* m_pJump = nullptr;         // retained; the top bar's sibling-app jump; null until init
    int m_iPictureId = 1;                    // "game_menu_selected_id"; 1 until the canvas is built
    engine::Layer* m_pContainer = nullptr;   // not retained (a child); the canvas layout, tool panel, bottom bar
    VelaScissorLayer* m_pCanvasWindow = nullptr;          // not retained (a child of the container); clips the paper
    engine::Node* m_pCanvasNode = nullptr;                // not retained (a child of the window); the canvas layout
    engine::Sprite* m_pSketch = nullptr;                  // not retained; the layout's "sketch" sprite, may be null
    engine::Node* m_pDrawNode = nullptr;                  // not retained; the layout's "draw" node; null when missing
    engine::RenderTexture* m_pCanvas = nullptr;           // retained (and a child of m_pDrawNode); the picture
    engine::RenderTexture* m_pComposeTexture = nullptr;   // retained; one operation is assembled here
    engine::RenderTexture* m_pSourceTexture = nullptr;    // retained; the source image of the tool
    engine::Sprite* m_pSketchSprite = nullptr;     // retained; the line drawing, flipped once drawn into the canvas
    engine::Sprite* m_pRevealSprite = nullptr;     // retained; shows m_pSourceTexture with (dst alpha, zero)
    engine::LayerColor* m_pClearLayer = nullptr;   // retained; transparent, blend (one, zero), W x H
    engine::Sprite* m_pCrayonBrush = nullptr;      // retained; only its texture is used
    engine::Sprite* m_pSprayBrush = nullptr;       // retained; only its texture is used
    engine::Node* m_pEffectNode = nullptr;         // not retained (a child of m_pDrawNode); the sparkles; may be null
    engine::ParticleSystem* m_pEffectParticle = nullptr;   // not retained; the sparkles' child tagged 1; may be null
    std::string m_strSourceKey;                            // what m_pSourceTexture holds; "" when nothing
    bool m_bFastStrokes = true;                            // source kept, passes scissored to the dabs

    bool m_bEvenDabSpacing = true;   // dabs by DabTrail

    std::deque<PendingDrawInfo> m_dequePendingDraws;   // queued records, oldest first
    DabTrail m_trail;                                  // the running stroke's path, drawing-area points
    bool m_bStrokeActive = false;                      // a stroke is running
    bool m_bTapTakeable = false;    // the drawing finger's fill or sticker is the newest history step
    bool m_bSoundPlaying = false;   // a drawing sound's window is open
    double m_dSoundStartTime = 0;   // seconds since 1970 the window opened
    float m_fSoundDuration = 0;     // the window, seconds

    std::vector<CanvasTouch> m_vecCanvasTouches;   // the fingers on the paper, in the order they came
    double m_dHandsClock = 0;                      // seconds of the scene's frames on the stage
    double m_dLastTwoFingerTapAt = -1;             // m_dHandsClock when the last two-finger tap ended; -1: none
    CanvasZoom m_zoom;                             // the paper's zoom and pan in its window

    ContextWatch m_contextWatch{this};   // lost contexts, for restoreAfterLostContext
    GameDrawPanel* m_pPanel = nullptr;   // retained; the tool panel; null when its layout is missing
    GameDrawFill m_fill;                 // the fill mask and the region fill

    CanvasHistory m_history{kHistoryLimit};   // the undo snapshots and what undo took, on the GPU
    bool m_bSnapshotOwed = false;             // the canvas holds an operation the history has not taken
    unsigned m_uSnapshotOwedFrame = 0;        // Director::getTotalFrames() when it was owed
    bool m_bWorkChanged = false;              // the picture changed since it was last kept
    bool m_bSaveStarted = false;              // a save is under way or done in this visit (a failure clears it)
    bool m_bAskNewPageOnEntry = false;        // the host asked to start on the new-page question
    bool m_bFrameAwaited = false;             // a save waits for the frame's image (cleared when the scene goes)
    engine::BackgroundPngWriter::Ticket m_uSaveWrite = 0;   // the picture's write in flight; 0: none

    static PictureIdReader g_fnPictureIdReader;   // null: the host's property store
};

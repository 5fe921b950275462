// GameDrawScene: the canvas and its window, the drawing finger's points
// turned into records, strokes, stickers, the composition, sparkles and
// drawing sounds.
#include <algorithm>
#include <cmath>

#include "bridge/ZoGameUtils.h"
#include "colouring/GameDrawPanel.h"
#include "colouring/GameDrawScene.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/render/Texture2D.h"
#include "framework/VelaScissorLayer.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"

using namespace engine;

namespace {
constexpr const char* kEffectLayout = "main/effect_coloring.ccbi";
constexpr const char* kStickerBurstLayout = "main/touch_effect.ccbi";
constexpr const char* kCrayonFile = "game/img/crayon.png";
constexpr const char* kSprayFile = "game/img/spray.png";
constexpr unsigned kDabBatchCapacity = 29;
constexpr float kBrushImageSize = 40;   // brush images are drawn at size / 40
constexpr float kSparkleRate = 7;       // particles per second while the finger moves
constexpr int kEffectParticleTag = 1;
constexpr float kStickerBurstScale = 0.5f;
constexpr float kCanvasMargin = 4;   // points between the frame and the bars around it

constexpr BlendFunc kBlendAddAlpha{GL_ONE, GL_SRC_ALPHA};
constexpr BlendFunc kBlendAdd{GL_ONE, GL_ONE};
// Multiplies the drawn colour by the alpha already in the target and drops the target's own
// colour. Where the mask has alpha 0.5, a source value of 0.8 becomes 0.4; where it has 0, the
// result is transparent.
constexpr BlendFunc kBlendReveal{GL_DST_ALPHA, GL_ZERO};

GameDrawSettingManager* settings() { return GameDrawSettingManager::shareInstance(); }

struct DrawingSound {
    const char* file;
    float window;   // seconds before the sound may play again
};

DrawingSound drawingSoundOf(ToolKind kind) {
    if (kind == ToolKind::Sticker) return {"sound/game/sticker_02.wav", 0.2f};
    if (isFillTool(kind)) return {"sound/game/paint_02.mp3", 1.0f};
    if (kind == ToolKind::MagicCrayon || kind == ToolKind::Crayon || kind == ToolKind::Glitter)
        return {"sound/game/coloring_02.mp3", 0.4f};
    return {"sound/game/eraser_02.mp3", 0.7f};
}

RenderTexture* makeCanvasTexture(const Size& size, const Point& centre) {
    RenderTexture* texture =
        RenderTexture::createAtScreenDensity(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!texture) return nullptr;
    texture->getSprite()->setOpacityModifyRGB(true);
    texture->setPosition(centre);
    texture->getTexture()->setAntiAliasTexParameters();
    texture->retain();
    return texture;
}
}   // namespace

GameDrawScene::PictureIdReader GameDrawScene::g_fnPictureIdReader = nullptr;

// In the draw node's own coordinates, so the node must have been found first.
Point GameDrawScene::canvasCentre() const { return VelaUtil::getCenterOfContentSize(m_pDrawNode); }

void GameDrawScene::initCanvas() {
    m_iPictureId = g_fnPictureIdReader ? g_fnPictureIdReader() : GameDrawSettingManager::getSelectedPictureId();

    m_pCanvasNode = loadLayoutFile(kCanvasLayout);
    if (!m_pCanvasNode) return;   // the reader named the file
    m_pCanvasNode->ignoreAnchorPointForPosition(false);
    m_pCanvasNode->setAnchorPoint(Point(0.5f, 0.5f));
    m_pCanvasWindow = VelaScissorLayer::create();
    m_pCanvasWindow->addChild(m_pCanvasNode);
    m_pContainer->addChild(m_pCanvasWindow);
    placeCanvas(0);   // over the whole container until the panel is there

    std::string sketchFile = strutil::format(kSketchFileFormat, m_iPictureId);
    m_pSketch = dynamic_cast<Sprite*>(VelaUtil::findFirstChildByTag(m_pCanvasNode, "sketch", false));
    Sprite* sketchImage = Sprite::create(sketchFile);
    if (m_pSketch && sketchImage) m_pSketch->setTexture(sketchImage->getTexture());
    m_pDrawNode = VelaUtil::findFirstChildByTag(m_pCanvasNode, "draw", false);
    if (!m_pDrawNode) {
        showLog(strutil::format("%s: no node tagged \"draw\"", kCanvasLayout));
        return;
    }
    if (!sketchImage) {
        ENGINE_LOGE("GameDrawScene",
                    "picture %d cannot be coloured: its line drawing %s cannot be loaded (the content pack makes it "
                    "from drawings/%d.svg)",
                    m_iPictureId, sketchFile.c_str(), m_iPictureId);
        return;
    }
    const Size area = m_pDrawNode->getContentSize();
    const Point centre = canvasCentre();

    assignRetained(m_pSketchSprite, sketchImage);
    m_pSketchSprite->setPosition(centre);
    m_pSketchSprite->setScale(area.width / m_pSketchSprite->getContentSize().width);
    m_pSketchSprite->setBlendFunc(BlendFunc::premultiplied());

    m_pCanvas = makeCanvasTexture(area, centre);
    m_pComposeTexture = makeCanvasTexture(area, centre);
    m_pSourceTexture = makeCanvasTexture(area, centre);
    if (!m_pCanvas || !m_pComposeTexture || !m_pSourceTexture) {
        showLog(strutil::format("%s: the canvas textures of %g x %g points cannot be made", kCanvasLayout, area.width,
                                area.height));
        releaseAndClear(m_pCanvas);
        return;
    }
    m_pComposeTexture->clear(0, 0, 0, 0);
    m_pSourceTexture->clear(0, 0, 0, 0);
    // Clears a box of the compose texture under the scissor: transparent, replacing what is there.
    assignRetained(m_pClearLayer, LayerColor::create(Color4B{0, 0, 0, 0}, area.width, area.height));
    m_pClearLayer->setBlendFunc(BlendFunc::disabled());

    assignRetained(m_pRevealSprite, Sprite::createWithTexture(m_pSourceTexture->getTexture()));
    m_pRevealSprite->setPosition(centre);
    m_pRevealSprite->setBlendFunc(kBlendReveal);

    drawBlankPage();
    restoreKeptWork();
    m_pSketchSprite->setFlipY(true);   // lines up with the source texture's bottom-up rows
    m_pDrawNode->addChild(m_pCanvas);

    if (Sprite* crayon = Sprite::create(kCrayonFile)) assignRetained(m_pCrayonBrush, crayon);
    if (Sprite* spray = Sprite::create(kSprayFile)) assignRetained(m_pSprayBrush, spray);
    if (m_pCrayonBrush) m_pCrayonBrush->setBlendFunc(kBlendAddAlpha);
    if (m_pSprayBrush) m_pSprayBrush->setBlendFunc(kBlendAddAlpha);

    m_pEffectNode = loadLayoutFile(kEffectLayout);
    if (m_pEffectNode) {
        m_pDrawNode->addChild(m_pEffectNode);
        m_pEffectParticle = dynamic_cast<ParticleSystem*>(m_pEffectNode->getChildByTag(kEffectParticleTag));
        if (m_pEffectParticle) m_pEffectParticle->setEmissionRate(0);
    }

    saveDrawHistory();
    registerClickEvent(m_pDrawNode, "@draw();");
}

// The paper with its frame, centred in its window, the room between `floorY` (the tool panel's top when
// out, in the container) and the top bar, and made smaller where it does not fit there, never larger than
// drawn: on every screen shape the whole paper is in view and takes touches with the panel out or down.
// The render textures keep their size in the layout's points, so the saved picture is the same on every
// shape. The window clips the paper when it is zoomed; this is its home, at 1x.
void GameDrawScene::placeCanvas(float floorY) {
    const Size& container = m_pContainer->getContentSize();
    const Size window(container.width, container.height - floorY);
    m_pCanvasWindow->setPosition(Point(0, floorY));
    m_pCanvasWindow->setContentSize(window);
    Rect extent = Rect(Point(0, 0), m_pCanvasNode->getContentSize());
    for (Node* child : m_pCanvasNode->getChildren()) extent = extent.unionWithRect(child->boundingBox());
    const float roomHeight = window.height - 2 * kCanvasMargin;
    const float roomWidth = window.width - 2 * kCanvasMargin;
    const float scale = std::min({1.0f, roomWidth / extent.size.width, roomHeight / extent.size.height});
    // The node's anchor is its content's centre; the frame around it may not be centred on it.
    const Point content = VelaUtil::getCenterOfContentSize(m_pCanvasNode);
    const Point extentCentre(extent.getMidX(), extent.getMidY());
    const Point roomCentre(window.width / 2, window.height / 2);
    m_zoom.setHome(scale, roomCentre - (extentCentre - content) * scale, extent, content, window);
    applyZoom();
}

Node* GameDrawScene::getCanvasWindow() const { return m_pCanvasWindow; }

void GameDrawScene::applyZoom() {
    m_pCanvasNode->setScale(m_zoom.scale());
    m_pCanvasNode->setPosition(m_zoom.position());
}

// ---- the drawing finger's operation ---------------------------------------------------------------------

void GameDrawScene::queueRecord(const Point& from, const Point& to, int count) {
    m_dequePendingDraws.emplace_back(settings()->getToolType(), settings()->getToolColor(), settings()->getToolSize(),
                                     from, to, count);
}

void GameDrawScene::beginOperationAt(const Point& point) {
    const ToolKind kind = settings()->getToolKind();
    if (isFillTool(kind) || kind == ToolKind::Sticker) {
        m_bSoundPlaying = false;
        queueRecord(point, point, 1);
        finishOperation();
        m_bTapTakeable = true;
        return;
    }
    m_bStrokeActive = true;
    showDrawEffect(point);
    queueRecord(point, point, 1);
    m_trail.start(point);
}

void GameDrawScene::extendStrokeTo(const Point& point, bool lifting) {
    const float brush = settings()->getToolSize();   // the current draw menu's brush size
    showDrawEffect(point);
    if (!m_bEvenDabSpacing) {
        const Point& last = m_trail.lastPoint();
        const float distance = last.distance(point);
        const int count = brush * 0.5f >= distance ? 1 : static_cast<int>(distance / brush * kDabsPerBrush);
        queueRecord(last, point, std::max(count, 1));
        m_trail.start(point);
        return;
    }
    const float spacing = brush / kDabsPerBrush;
    DabTrail::Run run;
    bool dabLiftPoint = false;
    if (lifting) dabLiftPoint = m_trail.finishAt(point, spacing, run);
    else run = m_trail.extendTo(point, spacing);
    if (run.count > 0) queueRecord(run.from, run.to(), run.count);
    if (dabLiftPoint) queueRecord(point, point, 1);
}

void GameDrawScene::finishOperation() {
    m_bStrokeActive = false;
    m_bTapTakeable = false;
    onUpdatePendingDraws(0);
    if (m_pEffectParticle) m_pEffectParticle->setEmissionRate(0);
    saveDrawHistory();
    clearRedo();   // something new: what undo took cannot come back
    noteWorkChanged();
}

// ---- rendering records -----------------------------------------------------------------------------

void GameDrawScene::onUpdatePendingDraws(float) {
    // Lost pixels are restored first, so that the queued records are drawn on top of the recovered
    // picture and not wiped by it.
    if (m_contextWatch.takeLostPixels()) restoreAfterLostContext();
    while (!m_dequePendingDraws.empty()) {
        // Rendered by reference to the front element, so it may be popped only afterwards. Going
        // front to back keeps the order of the strokes.
        renderRecord(m_dequePendingDraws.front());
        m_dequePendingDraws.pop_front();
    }
}

void GameDrawScene::renderRecord(const PendingDrawInfo& info) {
    if (!m_pCanvas) return;
    // The tool is read again: the queue empties at every finish, before another tool can be picked.
    const ToolKind kind = settings()->getToolKind();
    if (kind == ToolKind::Sticker) {
        renderSticker(info);
    } else if (isFillTool(kind)) {
        renderFill(info);
    } else if (kind == ToolKind::Glitter) {
        if (m_pSprayBrush) renderStroke(info, m_pSprayBrush->getTexture(), kind);
    } else if (m_pCrayonBrush) {
        renderStroke(info, m_pCrayonBrush->getTexture(), kind);
    }
}

void GameDrawScene::renderSticker(const PendingDrawInfo& info) {
    drawEffectSound();
    Sprite* sticker = Sprite::create(settings()->getToolNormal());
    if (!sticker) return;   // the image loader named the file
    sticker->setPosition(info.from);
    // Drawn into the canvas texture, the sticker becomes part of the picture and needs no node of
    // its own; only the burst is added to the tree.
    m_pCanvas->begin();
    sticker->visit();
    m_pCanvas->end();
    playStickerBurst(info.from);
}

void GameDrawScene::playStickerBurst(const Point& point) {
    Node* burst = loadLayoutFile(kStickerBurstLayout);
    if (!burst) return;
    burst->setScale(kStickerBurstScale);
    const Size& size = burst->getContentSize();
    // Shifts the burst by half its scaled size to centre it on the point: a layout of 200 by 200
    // at scale 0.5 moves by 50 each way.
    burst->setPosition(point - Point(size.width * kStickerBurstScale / 2, size.height * kStickerBurstScale / 2));
    m_pDrawNode->addChild(burst);
    // Stays 0 when the layout has no animation manager or no auto-play timeline, and the burst is
    // then removed without a wait. Otherwise it lasts for the timeline's duration times its
    // stretch factor.
    float length = 0;
    if (auto* animations = dynamic_cast<LayoutAnimationManager*>(burst->getUserObject()))
        if (const auto* timeline = animations->timelineById(animations->getAutoPlaySequenceId()))
            length = timeline->duration * animations->getKeyframeTimeStretch();
    burst->runAction(Sequence::create({DelayTime::create(length), RemoveSelf::create()}));
}

SpriteBatchNode* GameDrawScene::makeDabs(Texture2D* brush, const PendingDrawInfo& info, float toolSize) const {
    SpriteBatchNode* dabs = SpriteBatchNode::createWithTexture(brush, kDabBatchCapacity);
    dabs->setBlendFunc(BlendFunc::premultiplied());
    // At least one dab, which also keeps the division below from dividing by zero.
    const int count = std::max(info.count, 1);
    const Point step = (info.to - info.from) * (1.0f / count);
    for (int i = 0; i < count; ++i) {
        Sprite* dab = Sprite::createWithTexture(brush);
        dab->setScale(toolSize / kBrushImageSize);
        // The end point gets no dab, because the next segment begins there. From x 0 to 100 with
        // count 10 the dabs lie at 0, 10, up to 90; a tap has equal ends and puts its single dab
        // on the point.
        dab->setPosition(info.from + step * static_cast<float>(i));
        dabs->addChild(dab);
    }
    return dabs;
}

void GameDrawScene::renderStroke(const PendingDrawInfo& info, Texture2D* brush, ToolKind kind) {
    SpriteBatchNode* dabs = makeDabs(brush, info, settings()->getToolSize());
    // The eraser's cover adds up over its dabs laid again and again: whole wherever a dab reaches.
    const int layers = kind == ToolKind::Eraser ? kEraserCoverBoost : 1;
    if (layers > 1) dabs->setBlendFunc(kBlendAdd);
    prepareSource(kind);
    if (m_bFastStrokes) {
        engine::PixelRect area = dabPixels(dabs);
        composeStroke(dabs, layers, &area);
    } else {
        composeStroke(dabs, layers, nullptr);
    }
}

Sprite* GameDrawScene::makeSourceSprite(ToolKind kind) const {
    Sprite* source = nullptr;
    if (kind == ToolKind::Glitter) {
        source = Sprite::create(strutil::format(kGlitterFileFormat, settings()->getToolIndex()));
    } else if (showsColourImage(kind)) {
        source = Sprite::create(strutil::format(kColorFileFormat, m_iPictureId));
        if (source) source->setFlipY(true);
    } else {
        source = Sprite::create(kPaperFile);
        if (source) source->setColor(settings()->getToolColor());
    }
    if (!source) return nullptr;   // the image loader named the file
    source->setBlendFunc(BlendFunc::premultiplied());
    source->setPosition(canvasCentre());
    source->setScale(m_pDrawNode->getContentSize().width / source->getContentSize().width);
    return source;
}

void GameDrawScene::prepareSource(ToolKind kind) {
    std::string key;
    if (kind == ToolKind::Glitter) {
        key = strutil::format("glitter %d", settings()->getToolIndex());
    } else if (showsColourImage(kind)) {
        key = "colour image";
    } else {
        Color3B colour = settings()->getToolColor();
        key = strutil::format("paper %d %d %d", colour.r, colour.g, colour.b);
    }
    if (m_bFastStrokes && key == m_strSourceKey) return;
    Sprite* source = makeSourceSprite(kind);
    m_pSourceTexture->beginWithClear(0, 0, 0, 0);
    if (source) source->visit();
    m_pSketchSprite->visit();
    m_pSourceTexture->end();
    m_strSourceKey = key;
}

engine::PixelRect GameDrawScene::dabPixels(SpriteBatchNode* mask) const {
    // The dabs' box in points, one pixel wider all round for the brush's linear filtering.
    float left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY;
    // makeDabs supplies at least one dab, so the infinite start values are replaced before they
    // are converted to int below.
    for (Node* dab : mask->getChildren()) {
        Rect box = dab->boundingBox();
        left = std::min(left, box.getMinX());
        bottom = std::min(bottom, box.getMinY());
        right = std::max(right, box.getMaxX());
        top = std::max(top, box.getMaxY());
    }
    const float density = m_pCanvas->getPixelsPerPoint();
    const int wide = m_pCanvas->getPixelsWide(), high = m_pCanvas->getPixelsHigh();
    // At 2 pixels per point, a box from x 10.3 to 30.6 runs from floor(20.6) - 1 = 19 to
    // ceil(61.2) + 1 = 63, which is 44 pixels wide. Clamping keeps it within the texture, and a
    // box wholly outside shrinks to zero width.
    int x0 = std::clamp(static_cast<int>(std::floor(left * density)) - 1, 0, wide);
    int y0 = std::clamp(static_cast<int>(std::floor(bottom * density)) - 1, 0, high);
    int x1 = std::clamp(static_cast<int>(std::ceil(right * density)) + 1, 0, wide);
    int y1 = std::clamp(static_cast<int>(std::ceil(top * density)) + 1, 0, high);
    return engine::PixelRect{x0, y0, x1 - x0, y1 - y0};
}

void GameDrawScene::composeStroke(SpriteBatchNode* mask, int maskLayers, const engine::PixelRect* area) {
    // Outside `area` the mask is transparent, so the full passes would leave every pixel as it was.
    m_pRevealSprite->setTexture(m_pSourceTexture->getTexture());
    drawEffectSound();
    m_pRevealSprite->setBlendFunc(kBlendReveal);

    if (area) {
        m_pComposeTexture->begin();
        glstate::pushScissor(*area);
        m_pClearLayer->visit();
    } else {
        m_pComposeTexture->beginWithClear(0, 0, 0, 0);
    }
    for (int layer = 0; layer < maskLayers; ++layer) mask->visit();
    m_pRevealSprite->visit();
    if (area) glstate::popScissor();
    m_pComposeTexture->end();

    m_pCanvas->begin();
    if (area) glstate::pushScissor(*area);
    m_pComposeTexture->visit();
    if (area) glstate::popScissor();
    m_pCanvas->end();
}

// ---- sparkles and sounds ------------------------------------------------------------------------------

void GameDrawScene::showDrawEffect(const Point& point) {
    if (!m_pEffectParticle || !m_pEffectNode) return;
    // The sparkles run until finishOperation sets the rate back to 0.
    m_pEffectParticle->setEmissionRate(kSparkleRate);
    m_pEffectNode->setPosition(point);
}

void GameDrawScene::drawEffectSound() {
    const double now = ZoGameUtils::sharedInstance()->timeFrom1970();
    if (m_bSoundPlaying) {
        if (now - m_dSoundStartTime > m_fSoundDuration) m_bSoundPlaying = false;
        return;
    }
    DrawingSound sound = drawingSoundOf(settings()->getToolKind());
    m_bSoundPlaying = true;
    m_dSoundStartTime = now;
    m_fSoundDuration = sound.window;
    VelaSoundManager::playEffect(sound.file);
}

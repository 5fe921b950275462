#include "colouring/CanvasHistory.h"

#include <cmath>

#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

using namespace engine;

CanvasHistory::~CanvasHistory() {
    release(m_dequeSnapshots);
    release(m_dequeRedo);
    releaseAndClear(m_pInMemory);
}

void CanvasHistory::release(std::deque<Snapshot>& snapshots) {
    for (Snapshot& snapshot : snapshots) snapshot.texture->release();
    snapshots.clear();
}

RenderTexture* CanvasHistory::textureForNewSnapshot(RenderTexture* canvas) {
    if (!m_dequeSnapshots.empty() && m_dequeSnapshots.size() >= static_cast<size_t>(m_iLimit)) {
        RenderTexture* oldest = m_dequeSnapshots.front().texture;
        m_dequeSnapshots.pop_front();
        return oldest;   // the caller takes its reference
    }
    const Size points = canvas->getContentSize();
    RenderTexture* texture =
        RenderTexture::create(static_cast<int>(std::lround(points.width)), static_cast<int>(std::lround(points.height)),
                              PixelFormat::RGBA8888, false, canvas->getPixelsPerPoint());
    if (texture) texture->retain();
    return texture;
}

bool CanvasHistory::push(RenderTexture* canvas) {
    if (!canvas) return false;
    RenderTexture* texture = textureForNewSnapshot(canvas);
    if (!texture) return false;
    copyPixels(canvas, texture);
    m_dequeSnapshots.push_back({texture, m_uNextSerial++});
    return true;
}

RenderTexture* CanvasHistory::undo() {
    if (m_dequeSnapshots.empty()) return nullptr;
    if (m_dequeSnapshots.size() == 1) return m_dequeSnapshots.front().texture;
    m_dequeRedo.push_back(m_dequeSnapshots.back());
    m_dequeSnapshots.pop_back();
    return m_dequeSnapshots.back().texture;
}

RenderTexture* CanvasHistory::redo() {
    if (m_dequeRedo.empty()) return nullptr;
    // Redo lists are never longer than what undo took, so the limit holds without dropping.
    m_dequeSnapshots.push_back(m_dequeRedo.back());
    m_dequeRedo.pop_back();
    return m_dequeSnapshots.back().texture;
}

RenderTexture* CanvasHistory::dropNewest() {
    if (m_dequeSnapshots.size() < 2) return nullptr;
    m_dequeSnapshots.back().texture->release();
    m_dequeSnapshots.pop_back();
    return m_dequeSnapshots.back().texture;
}

RenderTexture* CanvasHistory::newest() const {
    return m_dequeSnapshots.empty() ? nullptr : m_dequeSnapshots.back().texture;
}

void CanvasHistory::clearRedo() { release(m_dequeRedo); }

void CanvasHistory::restartFrom(RenderTexture* canvas) {
    release(m_dequeSnapshots);
    release(m_dequeRedo);
    push(canvas);
}

size_t CanvasHistory::bytes() const {
    size_t total = m_pInMemory ? m_pInMemory->getDataLen() : 0;
    for (const std::deque<Snapshot>* list : {&m_dequeSnapshots, &m_dequeRedo})
        for (const Snapshot& snapshot : *list)
            total += static_cast<size_t>(snapshot.texture->getPixelsWide()) * snapshot.texture->getPixelsHigh() * 4;
    return total;
}

void CanvasHistory::keepNewestInMemory() {
    if (m_dequeSnapshots.empty() || isNewestInMemory()) return;
    Image* pixels = m_dequeSnapshots.back().texture->createImage();
    if (!pixels) return;   // the render texture said why; the older copy stays
    assignRetained(m_pInMemory, pixels);
    m_uInMemorySerial = m_dequeSnapshots.back().serial;
}

bool CanvasHistory::isNewestInMemory() const {
    return m_pInMemory && !m_dequeSnapshots.empty() && m_dequeSnapshots.back().serial == m_uInMemorySerial;
}

void CanvasHistory::copyPixels(RenderTexture* from, RenderTexture* to) {
    // The texture's own pixels over the target's, centred on them (its whole pixels need not
    // make whole points) and without blending, so every pixel lands on its own unchanged.
    Texture2D* texture = from->getTexture();
    Sprite* picture = Sprite::createWithTexture(texture);
    if (!picture) return;
    picture->setFlipY(true);   // a render texture's rows are bottom-up
    picture->setBlendFunc(BlendFunc::disabled());
    picture->setPosition(Point(texture->getContentSize().width / 2, texture->getContentSize().height / 2));
    to->begin();
    picture->visit();
    to->end();
}

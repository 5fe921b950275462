// GameDrawScene: what a fill tap's record draws. A picture fills the tapped
// region (GameDrawFill finds it and holds the mask) with the tool's source
// image; an empty page turns wholly into the tool colour under its colour image.
#include "colouring/GameDrawScene.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "framework/strutil.h"

using namespace engine;

std::string GameDrawScene::currentMenuType() const {
    return GameDrawSettingManager::shareInstance()->getMainMenuByItemId(m_iPictureId).menuType;
}

void GameDrawScene::renderFill(const PendingDrawInfo& info) {
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    const std::string menuType = currentMenuType();
    if (strutil::equalsIgnoreCase(menuType, "game_item")) {
        if (!m_fill.fillRegionAt(info.from, m_iPictureId, settings->getToolColorR(), settings->getToolColorG(),
                                 settings->getToolColorB()))
            return;   // a line, or outside the drawing: nothing drawn, no sound
        Sprite* mask = m_fill.getFillMaskSprite();
        if (!mask) return;
        mask->setPosition(canvasCentre());
        prepareSource(settings->getToolKind());
        drawEffectSound();
        if (m_bFastStrokes) {
            // The doubled mask's filtering reaches a point beyond the region's own pixels.
            const engine::PixelRect area = canvasPixels(m_fill.getFilledArea(), kFillFilterPoints);
            GameDrawFill::composeFill(m_pComposeTexture, mask, m_pRevealSprite, m_pSourceTexture, m_pCanvas, &area);
        } else {
            GameDrawFill::composeFill(m_pComposeTexture, mask, m_pRevealSprite, m_pSourceTexture, m_pCanvas);
        }
    } else if (strutil::equalsIgnoreCase(menuType, "game_item_empty")) {
        // The whole page, without a drawing sound.
        Sprite* colorImage = Sprite::create(strutil::format(kColorFileFormat, m_iPictureId));
        if (!colorImage) return;   // the image loader named the file
        colorImage->setBlendFunc(BlendFunc::premultiplied());
        colorImage->setPosition(canvasCentre());
        colorImage->setScale(m_pDrawNode->getContentSize().width / colorImage->getContentSize().width);
        GameDrawFill::fillWholePage(m_pCanvas, settings->getToolColor(), colorImage);
    }
}

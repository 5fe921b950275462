#include "engine/nodes/Menu.h"

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Sprite.h"

namespace engine {

// ---- MenuItem ------------------------------------------------------------------------

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    return createWith(&MenuItem::initWithTarget, target, selector);
}

MenuItem* MenuItem::create(std::function<void(Ref*)> callback) {
    return createWith(&MenuItem::initWithCallback, std::move(callback));
}

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setTarget(target, selector);
    return true;
}

bool MenuItem::initWithCallback(std::function<void(Ref*)> callback) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    m_callback = std::move(callback);
    return true;
}

// Neither pointer is checked here; activate uses the pair only when both are set and otherwise
// falls back to m_callback, which this leaves as it was.
void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    m_pListener = target;
    m_pfnSelector = selector;
}

void MenuItem::activate() {
    if (!m_bEnabled) return;
    // The call-back may remove the item, or close the layer it calls (its target):
    // both live until the call returns.
    retain();
    if (m_pListener && m_pfnSelector) {
        // The call-back may change the target through setTarget, so the local copy makes sure the
        // release goes to the object that was retained.
        Ref* listener = m_pListener;
        listener->retain();
        (listener->*m_pfnSelector)(this);
        listener->release();
    } else if (m_callback) {
        m_callback(this);
    }
    release();
}

// ---- MenuItemSprite --------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector) {
    return createWith(&MenuItemSprite::initWithNormalSprite, normal, selected, disabled, target, selector);
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          SEL_MenuHandler selector) {
    // Checked before anything is set up, because the normal image gives the item its size and is
    // the fallback for the other two.
    if (!normal) {
        ENGINE_LOGE("MenuItemSprite", "a menu item needs a normal image");
        return false;
    }
    if (!MenuItem::initWithTarget(target, selector)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    // The images are children, so without these two flags tinting or fading the item would leave
    // them unchanged.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemSprite::replaceImage(Node*& field, Node* image) {
    // Setting the same image again must stop here: removing it first could drop its last reference
    // before it is added back.
    if (field == image) return;
    if (field) removeChild(field, true);
    field = image;
    if (image) {
        // Anchor and position at zero put the image's bottom-left corner on the item's, so image
        // and touch area coincide.
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_pNormalImage, image);
    // The content size is also the area itemForTouch tests. A null image leaves the previous size
    // in place.
    if (image) setContentSize(image->getContentSize());
    showCurrentImage();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_pSelectedImage, image);
    showCurrentImage();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_pDisabledImage, image);
    showCurrentImage();
}

void MenuItemSprite::showCurrentImage() {
    // The normal image is the default. A disabled item without a disabled image shows it even when
    // selected, since the selected image needs an enabled item.
    Node* shown = m_pNormalImage;
    if (!m_bEnabled && m_pDisabledImage) shown = m_pDisabledImage;
    else if (m_bEnabled && m_bSelected && m_pSelectedImage) shown = m_pSelectedImage;
    for (Node* image : {m_pNormalImage, m_pSelectedImage, m_pDisabledImage})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::selected() {
    // The base call comes first because showCurrentImage reads the flag it sets.
    MenuItem::selected();
    showCurrentImage();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    showCurrentImage();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    showCurrentImage();
}

// ---- MenuItemImage ------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile, Ref* target,
                                     SEL_MenuHandler selector) {
    return create(normalFile, selectedFile, "", target, selector);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Ref* target, SEL_MenuHandler selector) {
    return createWith(&MenuItemImage::initWithFiles, normalFile, selectedFile, disabledFile, target, selector);
}

bool MenuItemImage::initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                                  const std::string& disabledFile, Ref* target, SEL_MenuHandler selector) {
    Node* normal = Sprite::create(normalFile);
    // An empty name means no such image, and the null passed on makes the item show its normal
    // image in that state.
    Node* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Node* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    return initWithNormalSprite(normal, selected, disabled, target, selector);
}

// ---- Menu ---------------------------------------------------------------------------------

Menu* Menu::create() { return createWith(&Menu::init); }

Menu* Menu::create(const std::vector<MenuItem*>& items) { return createWith(&Menu::initWithItems, items); }

bool Menu::init() { return initWithItems({}); }

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    // These fields are set before touch is enabled so that the registration made in onEnter
    // already carries the menu's priority and swallowing.
    m_iTouchPriority = kDefaultTouchPriority;
    m_bSwallowsTouches = true;
    setTouchEnabled(true);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    for (MenuItem* item : items) addChild(item);
    return true;
}

void Menu::alignItemsVertically(float padding) {
    // Starting at minus one padding cancels the extra one the loop adds. Heights 40 and 20 with
    // padding 5 give 65, so y starts at 32.5 and the centres land at 12.5 and -22.5. Items are
    // placed by their centre, which relies on the 0.5 anchor set at init.
    float height = -padding;
    for (Node* child : m_vecChildren) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : m_vecChildren) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    // The same sum from left to right: widths 60 and 40 with padding 5 give 105, x starts at
    // -52.5, and the centres land at -22.5 and 32.5.
    float width = -padding;
    for (Node* child : m_vecChildren) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (Node* child : m_vecChildren) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

bool Menu::takesTouches() const {
    if (!m_bEnabled) return false;
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemAt(const Point& worldPoint) {
    sortAllChildren();
    // Top-most first: the last drawn child wins.
    for (auto it = m_vecChildren.rbegin(); it != m_vecChildren.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Point local = item->convertToNodeSpace(worldPoint);
        if (Rect(Point(), item->getContentSize()).containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == m_pSelectedItem) return;
    // The old item is told before the new one, so two items of a menu are not shown selected
    // together.
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_pSelectedItem = item;
    if (item) item->selected();
}

bool Menu::touchBegan(Touch* touch) {
    if (!takesTouches() || m_pSelectedItem) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    select(item);
    return true;
}

void Menu::touchMoved(Touch* touch) { select(itemAt(touch->getLocation())); }

void Menu::touchEnded(Touch* touch) {
    MenuItem* item = m_pSelectedItem;
    // Deselecting comes before activation because the call-back may remove the item or the whole
    // menu; nothing of the menu is used after activate.
    select(nullptr);
    if (item) item->activate();
}

void Menu::touchCancelled(Touch* touch) { select(nullptr); }

void Menu::removeChild(Node* child, bool cleanup) {
    // The pointer is not retained, so it must be forgotten before the child can be destroyed;
    // lifting the finger then activates nothing.
    if (child == m_pSelectedItem) m_pSelectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::onExit() {
    // A menu that leaves in mid-touch drops its selection, so the item is not still shown pressed
    // when the menu comes back.
    select(nullptr);
    Layer::onExit();
}

}   // namespace engine

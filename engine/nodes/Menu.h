// Menu and menu items: buttons that call back when tapped.
//
// A Menu is a touch-enabled layer (priority kDefaultTouchPriority, swallowing)
// holding MenuItems. A touch that lands on an enabled, visible item selects
// it; sliding off unselects it, sliding onto another item selects that one;
// lifting the finger over the selected item activates it (its call-back
// runs with the item as argument). A menu that is hidden, disabled or under
// a hidden ancestor claims nothing.
//
// MenuItemSprite shows a normal, a selected and a disabled image (nodes it
// holds as children); MenuItemImage makes them from files.
//
// Ownership: an item does not retain its call-back target. The target is
// usually the scene or layer the item sits in (a layout's owner or root), so
// holding it would keep the whole tree, and every texture it shows, alive.
// A target that is not an ancestor clears the call-back (`setTarget(nullptr,
// nullptr)`) before it goes. While its call-back runs, an item retains itself
// and its target, so a button may close the popup it sits in.
//
//   MenuItemImage* play = MenuItemImage::create("play.png", "play_down.png", this, menu_selector(Home::onPlay));
//   Menu* menu = Menu::create({play});
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/runtime/Selectors.h"

namespace engine {

class MenuItem : public NodeRGBA {
public:
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    static MenuItem* create(std::function<void(Ref*)> callback);
    bool initWithTarget(Ref* target, SEL_MenuHandler selector);
    bool initWithCallback(std::function<void(Ref*)> callback);

    // Runs the call-back when the item is enabled.
    virtual void activate();
    virtual void selected() { m_bSelected = true; }
    virtual void unselected() { m_bSelected = false; }
    bool isSelected() const { return m_bSelected; }
    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool isEnabled() const { return m_bEnabled; }
    // The item's rectangle in its parent's space.
    Rect rect() const { return boundingBox(); }
    void setTarget(Ref* target, SEL_MenuHandler selector);

protected:
    Ref* m_pListener = nullptr;   // not retained; the selector's object, null with a plain call-back
    SEL_MenuHandler m_pfnSelector = nullptr;
    std::function<void(Ref*)> m_callback;   // used when no selector is set
    bool m_bSelected = false;
    bool m_bEnabled = true;
};

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target, SEL_MenuHandler selector);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target, SEL_MenuHandler selector);

    Node* getNormalImage() const { return m_pNormalImage; }
    Node* getSelectedImage() const { return m_pSelectedImage; }
    Node* getDisabledImage() const { return m_pDisabledImage; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replaceImage(Node*& field, Node* image);
    void showCurrentImage();

    Node* m_pNormalImage = nullptr;     // child, may be null before init
    Node* m_pSelectedImage = nullptr;   // child or null: the normal image shows instead
    Node* m_pDisabledImage = nullptr;   // child or null: the normal image shows instead
};

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile, Ref* target,
                                 SEL_MenuHandler selector);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, Ref* target, SEL_MenuHandler selector);
    bool initWithFiles(const std::string& normalFile, const std::string& selectedFile, const std::string& disabledFile,
                       Ref* target, SEL_MenuHandler selector);
};

class Menu : public Layer {
public:
    static constexpr int kDefaultTouchPriority = -128;

    static Menu* create();
    static Menu* create(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithItems(const std::vector<MenuItem*>& items);

    bool isEnabled() const { return m_bEnabled; }
    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    // Lays the items out in a column (a row) centred on the menu's origin, `padding` apart.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);
    // Whether a touch could select an item now: the menu is enabled and neither it nor an ancestor is hidden.
    bool takesTouches() const;
    // The enabled, visible item a touch at the point (world space) would select, the top-most
    // (last drawn) first; null for none.
    MenuItem* itemAt(const Point& worldPoint);

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void removeChild(Node* child, bool cleanup) override;
    void onExit() override;

private:
    void select(MenuItem* item);

    bool m_bEnabled = true;
    MenuItem* m_pSelectedItem = nullptr;   // a child; not retained
};

}   // namespace engine

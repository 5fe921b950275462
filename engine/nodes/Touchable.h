// Touchable and Keypadable: switches for a node's touch and back-key input.
//
// Every layer is both (menus, scroll views, clip layers), and so is every
// app scene. A popup switches off all the enabled ones below it while it is
// shown and switches them back on when it goes.
#pragma once

namespace engine {

class Touchable {
public:
    virtual ~Touchable() = default;
    virtual bool isTouchEnabled() const = 0;
    virtual void setTouchEnabled(bool enabled) = 0;
};

class Keypadable {
public:
    virtual ~Keypadable() = default;
    virtual bool isKeypadEnabled() const = 0;
    virtual void setKeypadEnabled(bool enabled) = 0;
};

}   // namespace engine

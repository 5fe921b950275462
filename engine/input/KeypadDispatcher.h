// KeypadDispatcher: the back key (and menu key) for every registered delegate.
//
// A key press reaches every delegate registered at that moment, in the
// order they registered. Delegates that are engine objects are retained
// while registered; adding or removing delegates while a key is delivered
// takes effect from the next key.
//
// Threading: engine thread only.
#pragma once

#include <vector>

namespace engine {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    enum class Key { Back, Menu };

    ~KeypadDispatcher();
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool hasDelegate(KeypadDelegate* delegate) const;
    // Answers whether any delegate heard it.
    bool dispatchKeypad(Key key);

private:
    struct Entry {
        KeypadDelegate* delegate = nullptr;   // retained when it is an engine object
        bool removed = false;
    };
    void sweep();

    std::vector<Entry> m_vecDelegates;   // in registration order
    int m_iDispatching = 0;              // nesting depth of dispatchKeypad
};

}   // namespace engine

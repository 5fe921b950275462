#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

KeypadDispatcher::~KeypadDispatcher() {
    for (Entry& entry : m_vecDelegates) entry.removed = true;
    sweep();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate || hasDelegate(delegate)) return;
    if (auto* ref = dynamic_cast<Ref*>(delegate)) ref->retain();
    m_vecDelegates.push_back({delegate, false});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    for (Entry& entry : m_vecDelegates)
        if (entry.delegate == delegate) entry.removed = true;
    sweep();
}

bool KeypadDispatcher::hasDelegate(KeypadDelegate* delegate) const {
    return std::any_of(m_vecDelegates.begin(), m_vecDelegates.end(),
                       [&](const Entry& e) { return e.delegate == delegate && !e.removed; });
}

bool KeypadDispatcher::dispatchKeypad(Key key) {
    ++m_iDispatching;
    size_t count = m_vecDelegates.size();   // delegates added meanwhile wait for the next key
    bool heard = false;
    for (size_t i = 0; i < count; ++i) {
        if (m_vecDelegates[i].removed) continue;
        KeypadDelegate* delegate = m_vecDelegates[i].delegate;
        heard = true;
        if (key == Key::Back) delegate->keyBackClicked();
        else delegate->keyMenuClicked();
    }
    --m_iDispatching;
    sweep();
    return heard;
}

void KeypadDispatcher::sweep() {
    if (m_iDispatching > 0) return;
    std::vector<Entry> gone;
    auto keep =
        std::stable_partition(m_vecDelegates.begin(), m_vecDelegates.end(), [](const Entry& e) { return !e.removed; });
    gone.assign(keep, m_vecDelegates.end());
    m_vecDelegates.erase(keep, m_vecDelegates.end());
    for (Entry& entry : gone)
        if (auto* ref = dynamic_cast<Ref*>(entry.delegate)) ref->release();
}

}   // namespace engine

#include "engine/runtime/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter* center = new NotificationCenter();   // lives to the end of the process
    return *center;
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const {
    return std::any_of(m_vecObservers.begin(), m_vecObservers.end(),
                       [&](const Observer& o) { return !o.removed && o.target == target && o.name == name; });
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender) {
    // Sender and selector are not compared, so one target cannot listen to the same name for two
    // senders. An entry marked removed does not count, which lets a selector remove and re-add its
    // target during a post.
    if (!target || !selector || hasObserver(target, name)) return;
    m_vecObservers.push_back({target, selector, name, sender, false});
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (Observer& o : m_vecObservers)
        if (o.target == target && o.name == name) o.removed = true;
    sweep();
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int count = 0;
    for (Observer& o : m_vecObservers)
        if (o.target == target && !o.removed) {
            o.removed = true;
            ++count;
        }
    sweep();
    return count;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++m_iPosting;
    // Fixed before the first call, so observers added by selectors lie beyond it.
    size_t count = m_vecObservers.size();
    for (size_t i = 0; i < count; ++i) {
        // Copy: the call may add observers and so move the list.
        Observer o = m_vecObservers[i];
        if (o.removed || o.name != name || (o.sender && o.sender != object)) continue;
        (o.target->*o.selector)(object);
    }
    --m_iPosting;
    sweep();
}

void NotificationCenter::sweep() {
    if (m_iPosting > 0) return;
    m_vecObservers.erase(
        std::remove_if(m_vecObservers.begin(), m_vecObservers.end(), [](const Observer& o) { return o.removed; }),
        m_vecObservers.end());
}

}   // namespace engine

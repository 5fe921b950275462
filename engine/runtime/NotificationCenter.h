// NotificationCenter: named notifications from one part of the app to others.
//
// An observer is a target object, a selector taking one object, a name and
// an optional sender filter (only posts with that object are delivered).
// Observers are not retained: a target removes itself before it dies.
// Observers added or removed while a notification is delivered take effect
// for the next post.
//
//   NotificationCenter::shared().addObserver(this, callfuncO_selector(Scene::onBackground), "come_to_background", nullptr);
//   NotificationCenter::shared().postNotification("come_to_background");
//   NotificationCenter::shared().removeAllObservers(this);
#pragma once

#include <string>
#include <vector>

#include "engine/runtime/Selectors.h"

namespace engine {

class Ref;

class NotificationCenter {
public:
    static NotificationCenter& shared();

    // A second registration of the same target and name is ignored.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender);
    void removeObserver(Ref* target, const std::string& name);
    // Answers how many observers were removed.
    int removeAllObservers(Ref* target);
    void postNotification(const std::string& name) { postNotification(name, nullptr); }
    // Calls every matching observer's selector with `object`.
    void postNotification(const std::string& name, Ref* object);
    bool hasObserver(Ref* target, const std::string& name) const;

private:
    NotificationCenter() = default;
    struct Observer {
        Ref* target = nullptr;   // not retained
        SEL_CallFuncO selector = nullptr;
        std::string name;
        Ref* sender = nullptr;   // null: any sender
        bool removed = false;
    };
    void sweep();

    std::vector<Observer> m_vecObservers;   // in registration order
    int m_iPosting = 0;                     // nesting depth of postNotification
};

}   // namespace engine

// Ref: the reference count every engine object carries.
//
// An object starts with one reference, owned by whoever created it. `retain`
// adds one, `release` drops one and deletes the object at zero. `autorelease`
// hands the creator's reference to the AutoreleasePool, which releases it when
// the pool drains (at the end of every frame, or when a test calls `drain`).
// Factories (`create`) return autoreleased objects: keep one past the frame by
// retaining it, or by adding it to a node tree, which retains its children.
//
// Every object is counted in the live-object registry (engine/base/LiveObjects.h).
//
// Threading: engine thread only, except objects that never leave the thread
// that made them (the texture cache's decode worker builds plain Images).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>

namespace engine {

namespace liveobjects {
std::map<std::string, size_t> countByClass();
}

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object when the last reference goes.
    void release();
    // Gives one reference to the current autorelease pool; returns this.
    Ref* autorelease();

    unsigned int retainCount() const { return m_uReference; }

protected:
    Ref() { linkLive(); }

private:
    friend std::map<std::string, size_t> liveobjects::countByClass();
    // Every object is in the live-object registry from construction to destruction.
    void linkLive();
    void unlinkLive();

    unsigned int m_uReference = 1;    // references held; the creator holds the first
    Ref* m_pPreviousLive = nullptr;   // neighbours in the live-object registry, not owned
    Ref* m_pNextLive = nullptr;
};

// Replaces a retained pointer field: retains the new value first, so that
// assigning an object to the field that already holds it is safe.
template <typename T>
void assignRetained(T*& field, T* value) {
    if (value) value->retain();
    if (field) field->release();
    field = value;
}

// Releases a retained pointer field and leaves it null.
template <typename T>
void releaseAndClear(T*& field) {
    if (field) {
        T* old = field;
        field = nullptr;
        old->release();
    }
}

// Two-phase construction shared by every engine class: allocate, run the
// matching `init`, autorelease on success, destroy and answer null on failure.
template <typename T, typename... Params, typename... Args>
T* createWith(bool (T::*initFn)(Params...), Args&&... args) {
    T* object = new T();
    if ((object->*initFn)(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// The same for an `init` without arguments, the class's own or inherited.
template <typename T>
T* createInitialised() {
    T* object = new T();
    if (object->init()) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}   // namespace engine

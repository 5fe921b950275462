#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() { unlinkLive(); }

void Ref::retain() {
    assert(m_uReference > 0 && "retain on an object that was already deleted");
    ++m_uReference;
}

void Ref::release() {
    assert(m_uReference > 0 && "release on an object whose count is already zero");
    if (--m_uReference == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::shared().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::shared() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) { m_vecObjects.push_back(object); }

void AutoreleasePool::drain() {
    std::vector<Ref*> pending;
    pending.swap(m_vecObjects);
    for (Ref* object : pending) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_vecObjects.begin(), m_vecObjects.end(), object) != m_vecObjects.end();
}

}  // namespace engine

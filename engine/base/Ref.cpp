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
    if (m_bDraining) return;
    m_bDraining = true;
    // The two lists trade places, each keeping its storage for the frames to come.
    m_vecDraining.swap(m_vecObjects);
    // A release can run a destructor that autoreleases more objects. Those land in m_vecObjects,
    // not in the list being walked, and wait for the next drain.
    for (Ref* object : m_vecDraining) object->release();
    m_vecDraining.clear();
    m_bDraining = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_vecObjects.begin(), m_vecObjects.end(), object) != m_vecObjects.end();
}

}   // namespace engine

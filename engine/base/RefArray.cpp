#include "engine/base/RefArray.h"

#include <algorithm>

namespace engine {

RefArray* RefArray::create() { return createWith(&RefArray::init); }

RefArray::~RefArray() { removeAllObjects(); }

void RefArray::addObject(Ref* object) {
    if (object) object->retain();
    m_vecObjects.push_back(object);
}

void RefArray::removeObjectAtIndex(size_t index) {
    Ref* object = m_vecObjects.at(index);
    m_vecObjects.erase(m_vecObjects.begin() + static_cast<std::ptrdiff_t>(index));
    if (object) object->release();
}

void RefArray::removeAllObjects() {
    // The list is emptied before the first release, so a destructor that reaches back into this
    // array finds it empty.
    std::vector<Ref*> old;
    old.swap(m_vecObjects);
    for (Ref* object : old)
        if (object) object->release();
}

bool RefArray::containsObject(const Ref* object) const {
    return std::find(m_vecObjects.begin(), m_vecObjects.end(), object) != m_vecObjects.end();
}

}   // namespace engine

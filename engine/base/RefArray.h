// RefArray: an engine object holding an ordered list of retained objects.
//
// Used where an engine object must own a list and itself be stored as a
// reference-counted value (for example as a node's named user object).
// Null entries are allowed and kept.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class RefArray : public Ref {
public:
    static RefArray* create();
    ~RefArray() override;

    void addObject(Ref* object);              // retains object (may be null)
    void removeObjectAtIndex(size_t index);   // releases it
    void removeAllObjects();
    Ref* objectAtIndex(size_t index) const { return m_vecObjects.at(index); }
    size_t count() const { return m_vecObjects.size(); }
    bool containsObject(const Ref* object) const;

    auto begin() const { return m_vecObjects.begin(); }
    auto end() const { return m_vecObjects.end(); }

    bool init() { return true; }

private:
    std::vector<Ref*> m_vecObjects;   // retained entries; may hold nulls
};

}   // namespace engine

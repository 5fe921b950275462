// AutoreleasePool: objects whose release is put off until the pool drains.
//
// One pool exists per process, on the engine thread. The main loop drains it
// at the end of every frame; tests drain it by calling `drain` themselves.
// An object autoreleased twice is released twice, once for each call.
// The pool keeps its lists' storage from drain to drain, so a frame that
// autoreleases no more objects than an earlier one allocates nothing for them.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& shared();

    void addObject(Ref* object);
    // Releases every object added since the last drain, in the order added.
    // Objects autoreleased while draining (from a destructor) wait for the next drain.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return m_vecObjects.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> m_vecObjects;    // pending releases, one entry per autorelease call
    std::vector<Ref*> m_vecDraining;   // the releases of the drain under way; empty between drains
    bool m_bDraining = false;          // inside drain(): a nested drain leaves the rest for the next one
};

}   // namespace engine

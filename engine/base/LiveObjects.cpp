#include "engine/base/LiveObjects.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeinfo>

#include "engine/base/Ref.h"

namespace engine {

namespace {
// The registry's list head and its lock. Images are made on the texture cache's
// decode worker too, so linking takes a lock (uncontended almost always).
struct Registry {
    std::mutex lock;
    Ref* head = nullptr;
    size_t count = 0;
};

Registry& registry() {
    static Registry* instance = new Registry();   // outlives every static Ref
    return *instance;
}

std::string readableName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}
}   // namespace

void Ref::linkLive() {
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    m_pNextLive = r.head;
    if (r.head) r.head->m_pPreviousLive = this;
    r.head = this;
    ++r.count;
}

void Ref::unlinkLive() {
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    if (m_pPreviousLive) m_pPreviousLive->m_pNextLive = m_pNextLive;
    else r.head = m_pNextLive;
    if (m_pNextLive) m_pNextLive->m_pPreviousLive = m_pPreviousLive;
    m_pPreviousLive = m_pNextLive = nullptr;
    --r.count;
}

namespace liveobjects {

size_t count() {
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    return r.count;
}

std::map<std::string, size_t> countByClass() {
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    std::map<std::string, size_t> byClass;
    // The lock is held for the whole walk, so no object can unlink itself under the loop. Names
    // are rebuilt per object, which makes this far dearer than count().
    for (Ref* object = r.head; object; object = object->m_pNextLive) ++byClass[readableName(typeid(*object))];
    return byClass;
}

std::string classNameOf(const Ref& object) { return readableName(typeid(object)); }

}   // namespace liveobjects
}   // namespace engine

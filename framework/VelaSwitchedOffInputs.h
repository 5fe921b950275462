// VelaSwitchedOffInputs: the touch or back-key inputs of a scene switched off while something
// is shown over them (a popup, the more-apps page), to be switched back on when it goes.
//
// Each input it switched off is retained until it is switched back on or forgotten: the
// scene below goes on changing while it is covered (the house-ad banner shows its next app,
// a list recycles its cells), so an input removed from the scene meanwhile stays alive for
// its switch back on instead of being reached after it was freed. Input that was off before
// is never in the list (the finders return only inputs switched on), so it stays off.
//
// Move-only; the destructor forgets (releases without switching back on).
//
// Threading: engine thread only.
//
//   VelaSwitchedOffInputs<Touchable> below;
//   below.switchOff(VelaUtil::findAllTouchEnable(parent, false));
//   ...
//   below.switchBackOn();   // exactly those, whatever happened to the scene meanwhile
#pragma once

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/nodes/Touchable.h"

template <typename Input>
class VelaSwitchedOffInputs {
    static_assert(std::is_same_v<Input, engine::Touchable> || std::is_same_v<Input, engine::Keypadable>,
                  "the inputs a scene switches: touch (Touchable) or back key (Keypadable)");

public:
    VelaSwitchedOffInputs() = default;
    VelaSwitchedOffInputs(const VelaSwitchedOffInputs&) = delete;
    VelaSwitchedOffInputs& operator=(const VelaSwitchedOffInputs&) = delete;
    VelaSwitchedOffInputs(VelaSwitchedOffInputs&& other) noexcept { m_vecInputs.swap(other.m_vecInputs); }
    VelaSwitchedOffInputs& operator=(VelaSwitchedOffInputs&& other) noexcept {
        if (this != &other) {
            forget();
            m_vecInputs.swap(other.m_vecInputs);
        }
        return *this;
    }
    ~VelaSwitchedOffInputs() { forget(); }

    // Switches off each input found that `concerns` accepts (all when it is empty), retaining it.
    void switchOff(const std::vector<Input*>& found, const std::function<bool(Input*)>& concerns = {}) {
        for (Input* input : found) {
            if (concerns && !concerns(input)) continue;
            setEnabled(input, false);
            retain(input);
            m_vecInputs.push_back(input);
        }
    }

    // Switches exactly the inputs it switched off back on, and lets them go.
    void switchBackOn() {
        std::vector<Input*> held;
        held.swap(m_vecInputs);
        for (Input* input : held) {
            setEnabled(input, true);
            release(input);
        }
    }

    // Lets them go as they are (their scene is gone, or the app ends).
    void forget() {
        std::vector<Input*> held;
        held.swap(m_vecInputs);
        for (Input* input : held) release(input);
    }

    const std::vector<Input*>& inputs() const { return m_vecInputs; }

private:
    static void setEnabled(Input* input, bool enabled) {
        if constexpr (std::is_same_v<Input, engine::Touchable>) input->setTouchEnabled(enabled);
        else input->setKeypadEnabled(enabled);
    }
    // Touchables and Keypadables are nodes (layers, scenes): engine objects to retain.
    static void retain(Input* input) {
        if (auto* object = dynamic_cast<engine::Ref*>(input)) object->retain();
    }
    static void release(Input* input) {
        if (auto* object = dynamic_cast<engine::Ref*>(input)) object->release();
    }

    std::vector<Input*> m_vecInputs;   // switched off by this list, in the order found; each retained
};

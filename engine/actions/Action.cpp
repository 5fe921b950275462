#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    m_pTarget = target;
    m_pOriginalTarget = target;
}

void Action::stop() { m_pTarget = nullptr; }

bool ActionInterval::initWithDuration(float duration) {
    m_fDuration = std::max(0.0f, duration);
    m_dElapsed = 0;
    return true;
}

// The small tolerance absorbs rounding when summed frame times land just short of the duration.
bool ActionInterval::isDone() const { return m_dElapsed + 1e-6 >= m_fDuration; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_dElapsed = 0;
}

void ActionInterval::step(float dt) {
    m_dElapsed += dt;
    double t = m_fDuration > 0 ? m_dElapsed / m_fDuration : 1.0;
    // Makes the last update land exactly on the end state.
    if (isDone()) t = 1.0;
    update(static_cast<float>(std::clamp(t, 0.0, 1.0)));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_bDone = false;
}

void ActionInstant::step(float dt) {
    m_bDone = true;
    update(1);
}

}   // namespace engine

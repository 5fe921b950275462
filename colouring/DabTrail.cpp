#include "colouring/DabTrail.h"

#include <cmath>

using namespace engine;

namespace {
// Closer than this to the lift point, the last dab counts as on it (a hundredth of a point).
constexpr float kSameSpot = 0.01f;
}   // namespace

void DabTrail::start(const Point& point) {
    m_ptLast = point;
    m_fSinceLastDab = 0;
}

DabTrail::Run DabTrail::extendTo(const Point& point, float spacing) {
    Run run;
    const float length = m_ptLast.distance(point);
    const float firstAt = spacing - m_fSinceLastDab;   // along the piece, where the next dab is due
    if (length <= 0 || firstAt > length) {
        m_fSinceLastDab += length;
        m_ptLast = point;
        return run;
    }
    const Point direction = (point - m_ptLast) * (1.0f / length);
    run.count = static_cast<int>(std::floor((length - firstAt) / spacing)) + 1;
    run.from = m_ptLast + direction * firstAt;
    run.step = direction * spacing;
    m_fSinceLastDab = length - (firstAt + spacing * static_cast<float>(run.count - 1));
    m_ptLast = point;
    return run;
}

bool DabTrail::finishAt(const Point& point, float spacing, Run& run) {
    run = extendTo(point, spacing);
    return m_fSinceLastDab > kSameSpot;
}

// DabTrail: where a stroke's brush dabs go, evenly spaced along the path of
// the finger whatever its speed.
//
// A stroke starts with a dab where the finger went down. Each later point
// extends the path with a straight piece; the dabs on it continue the
// spacing of the ones before, carried across pieces, so a slow finger (many
// short pieces) and a fast one (few long ones) lay the same even line: no
// beads where a piece was long, no heap where pieces were short. The finish
// also dabs the point where the finger lifted, if the spacing left it bare.
//
// A run is what the canvas queues as one record: `count` dabs at `from`,
// `from + step`, ..., `from + step x (count - 1)`.
//
//   DabTrail trail;
//   trail.start(down);                              // the canvas dabs `down`
//   DabTrail::Run run = trail.extendTo(p, spacing); // queue it when run.count > 0
//   bool lift = trail.finishAt(up, spacing, run);   // then one dab at `up` when true
#pragma once

#include "engine/base/Geometry.h"

class DabTrail {
public:
    struct Run {
        engine::Point from;   // the first dab
        engine::Point step;   // from one dab to the next
        int count = 0;        // dabs of the run; 0 when the piece ends before the next dab is due
        engine::Point to() const { return from + step * static_cast<float>(count); }
    };

    // A stroke starts at `point`, which has its dab.
    void start(const engine::Point& point);
    // The path goes on straight to `point`; the dabs due on that piece, `spacing` apart (> 0).
    Run extendTo(const engine::Point& point, float spacing);
    // The finger lifts at `point`: `run` gets the dabs due up to it, and the answer is whether
    // `point` itself still needs a dab (the last one falls short of it).
    bool finishAt(const engine::Point& point, float spacing, Run& run);

    const engine::Point& lastPoint() const { return m_ptLast; }

private:
    engine::Point m_ptLast;      // the path's end so far
    float m_fSinceLastDab = 0;   // path length from the last dab to m_ptLast
};

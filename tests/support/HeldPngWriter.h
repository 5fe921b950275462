// Holds the background PNG writer's worker before each write until the test lets
// it go, so a test sees what happens while a write is in flight.
//
//   testsupport::HeldPngWriter held;
//   scene->onClickSaveBtn(nullptr);   // ... the write waits
//   held.release();                   // the worker goes on (and does on leaving the scope)
#pragma once

#include <condition_variable>
#include <mutex>

namespace testsupport {

class HeldPngWriter {
public:
    HeldPngWriter();
    // Lets the worker go, waits for its writes (at most 5 s) and takes the hold away.
    ~HeldPngWriter();
    HeldPngWriter(const HeldPngWriter&) = delete;
    HeldPngWriter& operator=(const HeldPngWriter&) = delete;

    void release();

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_bReleased = false;
};

}   // namespace testsupport

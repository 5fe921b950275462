#include "support/HeldPngWriter.h"

#include <string>

#include "engine/render/BackgroundPngWriter.h"

namespace testsupport {

HeldPngWriter::HeldPngWriter() {
    engine::BackgroundPngWriter::shared().setBeforeWrite([this](const std::string&) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_released.wait(lock, [this] { return m_bReleased; });
    });
}

HeldPngWriter::~HeldPngWriter() {
    release();
    engine::BackgroundPngWriter::shared().waitUntilWritten(5);
    engine::BackgroundPngWriter::shared().setBeforeWrite(nullptr);
}

void HeldPngWriter::release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bReleased = true;
    m_released.notify_all();
}

}   // namespace testsupport

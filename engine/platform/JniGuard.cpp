#include "engine/platform/JniGuard.h"

#include "engine/base/Log.h"

namespace engine {

void reportJniException(const char* entry, const char* what) noexcept {
    try {
        ENGINE_LOGE("JNI",
                    "%s: a C++ exception was stopped at the JNI border (%s); the call answers its failure result",
                    entry, what ? what : "");
    } catch (...) {
        // Logging itself failed (no memory): nothing more can be said.
    }
}

}   // namespace engine

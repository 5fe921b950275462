// Signature: a 64-bit FNV-1a hash of bytes, for telling whether what a frame
// would draw is the same as the last one's (Node::addOwnDrawingToSignature,
// FrameDamage).
//
//   uint64_t signature = kSignatureStart;
//   mixIntoSignature(signature, &value, sizeof value);
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

inline constexpr uint64_t kSignatureStart = 14695981039346656037ull;

inline void mixIntoSignature(uint64_t& signature, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) {
        signature ^= p[i];
        signature *= 1099511628211ull;
    }
}

}   // namespace engine

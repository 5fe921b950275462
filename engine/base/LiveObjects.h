// LiveObjects: how many reference-counted objects are alive, by class.
//
// Every Ref links itself into one registry when it is made and unlinks when it
// is deleted (two pointer writes each way, no allocation), so the count is
// always known. Grouping by class name walks the registry only when asked.
//
// Threading: engine thread only (like every Ref).
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace engine {
class Ref;
}

namespace engine::liveobjects {

// Objects alive now.
size_t count();
// Objects alive now by their class's readable name ("engine::Sprite", "MainScene").
std::map<std::string, size_t> countByClass();
// The readable name of an object's class, for diagnostics.
std::string classNameOf(const Ref& object);

}   // namespace engine::liveobjects

// PlayedSounds: the names of the sounds the app started to play, kept for the
// desktop host's play scripts (`expect-sound`) until the host takes them.
//
// The desktop library makes the engine tell it every sound as the VM loads it;
// the host takes what was played since it last took (SoundOutput.takePlayed).
// Only the latest `kKeptSounds` are kept, so a long run in a window, where
// nobody takes them, holds no more than that.
//
// Threading: the engine thread plays and the host's thread takes (the same
// thread in the desktop host); a lock guards the list either way.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace desktop {

constexpr std::size_t kKeptSounds = 256;

// From now on the engine's played sounds are kept here.
void keepPlayedSounds();
// The sounds played since the last take, oldest first; the list is empty afterwards.
std::vector<std::string> takePlayedSounds();

}   // namespace desktop

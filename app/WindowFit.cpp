#include "app/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace desktop {

WindowSize fitWindow(int surfaceWidth, int surfaceHeight, WindowSize usable, WindowSize frame) {
    double roomWidth = std::max(1, usable.width - frame.width);
    double roomHeight = std::max(1, usable.height - frame.height);
    double scale = std::min({1.0, roomWidth / surfaceWidth, roomHeight / surfaceHeight});
    // Rounded down, so that the rounding never makes the window overflow the room.
    return {std::max(1, static_cast<int>(std::floor(surfaceWidth * scale))),
            std::max(1, static_cast<int>(std::floor(surfaceHeight * scale)))};
}

}   // namespace desktop

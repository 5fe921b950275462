// WindowFit: the size a window opens at to show a surface on a screen.
//
// The window keeps the surface's shape and is the largest that fits the
// screen's usable area (without the task bars) once the window manager's
// frame (title bar, borders) is added, never larger than the surface itself
// and never smaller than one pixel a side.
//
//   WindowSize size = fitWindow(1080, 1920, {1366, 740}, {0, 28});   // 400 x 712
#pragma once

namespace desktop {

struct WindowSize {
    int width = 0;    // window coordinates
    int height = 0;   // window coordinates
};

// `usable` is the screen's usable area, `frame` what the window manager adds around the window.
WindowSize fitWindow(int surfaceWidth, int surfaceHeight, WindowSize usable, WindowSize frame);

}   // namespace desktop

// FrameDamage: the pixels of the screen that the next frame draws differently.
//
// Before a frame, the director walks the running scene and compares what each node
// draws itself (Node::addOwnDrawingToSignature, its place on the screen, its order
// among its ancestors' siblings, the version of its texture's pixels) with what it drew
// in the last frame walked. A node that changed adds the pixels it covered then and
// covers now; a node showing a texture whose pixels changed adds only the part that
// shows them (Node::rectShowingTexels: the stroke just drawn into the canvas, not the
// whole canvas); a subtree that left the scene adds what it covered (`noteLeaving`).
// The answer is the box around all of them on the surface, one pixel wider each way for
// the edges' antialiasing; empty when nothing would draw differently.
//
// The director then draws only that box (the scissor holds everything else as the
// last frame left it) on surfaces that keep their pixels between presents, and the
// whole frame otherwise. Pixels drawn this way are the same as a whole frame's: each
// pixel's colour depends only on what is drawn over it.
//
// Threading: engine thread only.
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"

namespace engine {

class Node;

class FrameDamage {
public:
    static FrameDamage& shared();

    // Walks `root` and answers the changed pixels of a surface of `surface` pixels, at
    // `pixelsPerPoint`; records every node's state for the next call.
    PixelRect collect(Node* root, const PixelRect& surface, float pixelsPerPoint);
    // `node` and its subtree leave the scene: what they drew last needs drawing again.
    static void noteLeaving(Node* node);

private:
    void walk(Node* node, const AffineTransform& parentToWorld, uint64_t parentOrder, bool parentVisible);
    PixelRect toSurface(const AffineTransform& toWorld, const Rect& rect) const;
    static PixelRect recordedPixels(const Node* node);

    PixelRect m_surface;
    float m_fPixelsPerPoint = 1;
    PixelRect m_damage;
    PixelRect m_left;   // what subtrees that left the scene drew, since the last walk
};

}   // namespace engine

// NodePropertyChangeListener: hears a node's property changes; today its visibility.
//
// A node holds at most one (retained). The node's setVisible stores the new
// flag first and then calls `onVisibleChanged` with the new and the old
// value, on every call, also when the value did not change: the listener
// decides what a change is. The framework's listeners restart an embedded
// layout's timeline or a particle system whenever it is shown.
//
// Threading: engine thread only.
//
//   node->setNodePropertyChangeListener(listener);   // retains it; null removes
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class NodePropertyChangeListener : public Ref {
public:
    static NodePropertyChangeListener* create() { return createInitialised<NodePropertyChangeListener>(); }
    bool init() { return true; }
    // Does nothing here.
    virtual void onVisibleChanged(Node* node, bool visible, bool wasVisible) {}
};

}   // namespace engine

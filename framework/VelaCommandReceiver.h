// VelaCommandReceiver: what a scene offers to run command sets handed to it
// by a VelaCommandAction.
//
// A scene class derives from its engine scene type and from this interface;
// the action finds the interface on the scene it is given, and refuses a
// scene that lacks it. Not an engine object: the scene's own reference count
// keeps it alive.
//
// Threading: engine thread only.
//
//   class GameScene : public engine::Scene, public VelaCommandReceiver {
//       void onCallBackRunVelaCommand(engine::Ref* commandSet) override;
//       void showLog(const std::string& text) override;
//   };
#pragma once

#include <string>

namespace engine {
class Ref;
}

class VelaCommandReceiver {
public:
    virtual ~VelaCommandReceiver() = default;
    // Runs `commandSet` when it is a VelaCommandSet; anything else, null included, counts as no set.
    virtual void onCallBackRunVelaCommand(engine::Ref* commandSet) = 0;
    // The scene's report line for problems in its commands (a piece that is not a command).
    virtual void showLog(const std::string& text) = 0;
};

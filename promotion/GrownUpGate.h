// GrownUpGate: a grown-up's check before any way out of the app.
//
// Every path that runs or installs another app, opens a store or web page,
// shares or rates asks here first: `thenLeave(way, leave)` runs `leave` at
// once when the deployment's policy lets the child through, and otherwise
// shows the parental gate (PopupKidsLock) over the running scene and runs
// `leave` only when a grown-up passes it. Cancelling or failing the gate runs
// nothing: the child stays where they were and no visit is recorded.
//
// The gate is drawn over everything (above the house-ad banner and every
// popup) and, like every popup, switches off the touches and back key of the
// whole scene beneath while it shows. While one gate shows, a second way out
// asks nothing and runs nothing.
//
// Policy: the list configuration's "grownup_gate": "every_time" (the
// default), "once_per_launch" (a passed gate is remembered until the process
// ends) or "never" (no gate); read at each way out, compared without regard
// to case. An unknown value means "every_time", with one diagnostic naming
// the key and the value.
//
// Ownership: the gate popup retains the pending request, so `leave` (and what
// it captured) lives as long as the popup and no longer; a scene that leaves
// the stage with the gate up takes the request with it.
// Threading: engine thread only.
//
//   GrownUpGate::thenLeave("share", [this] { processShare(); });
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "promotion/moreapps/PopupKidsLock.h"

class GrownUpGate : public engine::Ref, public PopupKidsLockResultListener {
public:
    enum class Policy { EveryTime, OncePerLaunch, Never };
    static constexpr const char* kPolicyKey = "grownup_gate";
    static constexpr const char* kNodeTag = "grownup_gate";   // the gate popup's string tag
    static constexpr int kZOrder = 100000;                    // over the banner (9999) and every popup

    // The configured policy, read now.
    static Policy policy();
    // Runs `leave` now, or after a passed gate, or never (see above). `way` names the way out, in
    // the gate's key and the diagnostics ("housead", "share", ...).
    static void thenLeave(const std::string& way, std::function<void()> leave);
    // Shows the gate now, whatever the policy says, and runs `leave` only after a pass; nothing
    // while a gate shows. The host's start screen "gate" shows it so; `thenLeave` when it asks.
    static void show(const std::string& way, std::function<void()> leave);
    // Whether the policy asks a grown-up at a way out now.
    static bool asksNow();
    // A grown-up passed a gate of its own (the more-apps page's): remembered as this launch's pass.
    static void notePassed();
    // Whether the running scene shows a gate now.
    static bool isShowing();
    // Forgets a pass of this launch, as a new process would (for tests).
    static void forgetPass();

private:
    explicit GrownUpGate(std::function<void()> leave) : m_fnLeave(std::move(leave)) {}
    void onPopupKidsLockResult(const std::string& way, bool success, bool cancel) override;

    std::function<void()> m_fnLeave;   // what the child asked for; run once, after a pass
    static bool g_bPassedThisLaunch;   // a gate was passed in this process; false at first
};

// Steps for tests that meet the grown-up's gate (promotion/GrownUpGate.h): find it
// over the running scene, pass it with its answer buttons, or close it.
#pragma once

class PopupKidsLock;

namespace testsupport {

// The gate showing over the running scene, or null.
PopupKidsLock* shownGrownUpGate();
// Presses the shown gate's answer, in order, and lets its success delay pass, so what
// it held back runs. False when no gate shows.
bool passGrownUpGate();
// Closes the shown gate with its close button. False when no gate shows.
bool cancelGrownUpGate();

}   // namespace testsupport

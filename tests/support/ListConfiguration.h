// The configuration store filled for a test from a list configuration text.
#pragma once

#include <string>

namespace testsupport {

// Fills the configuration store from `listConfig` ({"config": [{"k": ..., "v": ...}, ...]}). Unless
// the text sets "grownup_gate", the ways out of the app need no grown-up ("never"): the tests of
// what lies behind a way out are not about the gate, which has its own.
void configureWithoutGate(const std::string& listConfig);

}   // namespace testsupport

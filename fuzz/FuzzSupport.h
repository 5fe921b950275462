// What the fuzz targets share: silent diagnostics (a fuzzer runs millions of
// inputs) and one small headless GL context made on first use.
#pragma once

#include <string>

namespace fuzzsupport {

// Sends every diagnostic nowhere; call once at the start of each input.
void quietLogs();
// Makes a 16 x 16 headless GL context current for the engine (once); false when GL is missing.
bool ensureGL();
// Writes `bytes` to a scratch file of that name in a folder of the process and answers its full path.
std::string writeScratchFile(const std::string& name, const std::string& bytes);
// The folder of writeScratchFile, also a search path of the file utilities.
const std::string& scratchFolder();

}   // namespace fuzzsupport

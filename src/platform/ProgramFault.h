#pragma once

#include <functional>
#include <string>

namespace velk {

// A fault of the program itself, not of the folders or the network it meets: a step taken in a
// state that does not call for it, or a primitive asked to destroy what no permission covers.
// Where one is found the step is refused (the caller destroys nothing); this says so in velk.log
// ("Error: ...") and tells the handler installed, once per fault. The test programs install one
// that fails the running test, so that no such fault passes unread; a debug build without a
// handler stops at it.
void ReportProgramFault(const std::string& text);

// Installs the handler (none: only the log and, in a debug build, the stop) and returns the one
// it replaces. For the test programs and their rows that drive a fault on purpose.
using ProgramFaultHandler = std::function<void(const std::string& text)>;
ProgramFaultHandler SetProgramFaultHandler(ProgramFaultHandler handler);

}  // namespace velk

#pragma once

#include <string>

namespace velk {

// Appends one line, with date and time, to "velk.log" in the program folder. Failures to
// write are ignored: the log must never stop the program.
void WriteProgramLog(const std::string& text);

}  // namespace velk

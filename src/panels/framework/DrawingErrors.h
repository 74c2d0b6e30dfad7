#pragma once

#include <string>

namespace panelface {

// An error met while painting a panel's face: written to the program log every time, and shown
// to the user at most once while the program runs (whichever face met it), through a queued
// call: a message box opened inside a paint would run an event loop that paints again. Without
// an application it is only logged.
void ReportDrawingError(const std::string& text);

}  // namespace panelface

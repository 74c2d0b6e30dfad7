#pragma once

#include <string>

class CEditorHost;
class QPainter;

namespace panelface {

// An error met while painting a panel's face: written to the program log every time, and shown
// to the user at most once while the program runs (whichever face met it), through a queued
// call: a message box opened inside a paint would run an event loop that paints again. Without
// an application it is only logged.
void ReportDrawingError(const std::string& text);

// Whether a face can be drawn: its editor has a view (parentView) and the painter is active.
// When not, "ERROR 001: Parent window pointer is NULL." or "ERROR 002: Device context pointer is
// NULL." is reported as above, and nothing is to be drawn.
bool CanDrawFace(const CEditorHost* parentView, const QPainter& dc);

}  // namespace panelface

#pragma once

#include <string>

// The face labels are drawn in: the layouts' face (kLabelFontFace) where it is installed,
// else the closest installed one (a geometric sans: "URW Gothic" or "TeX Gyre Adventor", then
// "DejaVu Sans", then the desktop's). Needs a QGuiApplication.
std::string LabelFontFace();

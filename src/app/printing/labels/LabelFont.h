#pragma once

#include <string>

#include <QFont>

// The face labels are drawn in: the layouts' face (kLabelFontFace) where it is installed,
// else the closest installed one (a geometric sans: "URW Gothic" or "TeX Gyre Adventor", then
// "DejaVu Sans", then the desktop's). Needs a QGuiApplication.
std::string LabelFontFace();

// The font a label of that face, size and weight is drawn with on this machine: the installed
// family and style the face resolves to, named as the font dialog lists them (a face this
// machine lacks stands as the one drawn in its place; bold as the face's own bold style, which
// may be lighter than 700: "Demi"), at that size (none when it is not above 0). Needs a
// QGuiApplication.
QFont ShownLabelFont(const std::string& face, float pointSize, bool bold, bool italic);

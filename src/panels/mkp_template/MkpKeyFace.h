#pragma once

#include <string>

#include <QRect>

#include "panels/framework/FunctionDef.h"

class CButtonDef;
class CFunctionFileMgr;
class CLabeler;
class CQX7Editor;
class QPainter;

// What a key of the template families (the MKP-48 and MKP-32, the 64-, 128- and 192-key
// panels, the level-key panels) shows when it does not show a source's or a destination's own
// name: a function's catalogue label, whole or in the key's two halves, a unit key's three
// lines, a pair key's function label with its two devices' names. The caller has filled the
// key in its colours.
namespace mkpface {

// A function's catalogue label in two halves: split at its bar, else its name base over its
// decimal suffix. False when it has neither: upper is then the whole label, drawn whole.
bool SplitFunctionLabel(const std::string& label, std::string& upper, std::string& lower);

// The key's upper and lower halves with a name each (kind as CLabeler::DrawDeviceName takes it).
void DrawHalves(QPainter& dc, CLabeler& labeler, const QRect& rect, const std::string& upper,
                const std::string& lower, ColorRef text, ColorRef fill, int kind);

// A unit key, a pair key or a function key as its entry says: a unit key's upper label, its
// function's label and its lower label in three lines; a pair key's function label with the
// names of its two devices (through the controller model's catalogues) in its halves, in
// pairNameText; another key's function label in two halves, or whole.
void DrawFunctionKey(QPainter& dc, CLabeler& labeler, const QRect& rect, const CButtonDef& key,
                     const CFunctionFileMgr& catalogue, const CQX7Editor& catalogues, ColorRef text, ColorRef fill,
                     ColorRef pairNameText);

}  // namespace mkpface

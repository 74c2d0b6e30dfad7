#pragma once

#include <QRect>

#include "panels/framework/ButtonDef.h"
#include "panels/framework/FunctionDef.h"

class CFunctionFileMgr;
class QPainter;

// How a key of the MKP panels drawn from the key list is put on the face before its texts.
namespace mkpkeypaint {

// The colours a key's texts are drawn in, over its fill.
struct KeyColours {
    ColorRef fill;
    ColorRef text;
};

// The key's body: its rectangle with rounded corners in its fill, edged in black; the painter is
// left with a black pen and no brush.
void FillKey(QPainter& dc, const QRect& rect, ColorRef fill);

// The key filled in the catalogue's colours of its function (a pair key in those of its group's
// function 0, whatever devices it holds) within a black rounded edge; the painter is left with a
// black pen and no brush. Returns the colours for the key's texts.
KeyColours PaintKeyBack(QPainter& dc, const QRect& rect, const CFunctionFileMgr& catalogue, int group, int function);

}  // namespace mkpkeypaint

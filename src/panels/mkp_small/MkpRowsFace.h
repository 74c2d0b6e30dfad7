#pragma once

#include <QRect>

#include "panels/mkp_small/MkpSmallTable.h"

// The MKP-1 and MKP-2 faces as plain arithmetic: two rows of 22 columns of width
// u = W / 22 - W / 1000 (W the client area's width, integer divisions throughout), the second
// directly below the first, 10 pixels below the strip's free area (stripBottom), on a black body
// reaching m = (u / 4) / 3 past the keys above, below and on the right. A row that starts with a
// caption cell gives it columns 0 to 2 and its keys columns 3 to 21; a row without one has 22
// keys. Rectangles have their right and bottom edges outside.
//
// MKP-1: a caption cell begins each row (entries 0 to 19, then 20 to 39).
MkpFaceLayout LayoutMkp1Face(const QRect& client, int stripBottom);
// MKP-2: a caption cell begins the first row only (entries 0 to 19, then 20 to 41).
MkpFaceLayout LayoutMkp2Face(const QRect& client, int stripBottom);

// The faces' unit for a client width.
constexpr int MkpRowsUnit(int width)
{
    return width / 22 - width / 1000;
}

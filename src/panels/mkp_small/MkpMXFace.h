#pragma once

#include <QRect>

#include "panels/mkp_small/MkpSmallTable.h"

// The MKP-MX and MKP-SX face as plain arithmetic: a block of seven columns by four rows of keys
// on the right, a row of eight level keys with their lamps on the left, two single keys at the
// left edge and a display above them, on a black body 20 units wide and 4 high. The unit is
// v = W / 20 - W / 1000 of the client area's width W (integer divisions throughout); the first
// row starts v / 2 below the strip's free area (stripBottom). Rectangles have their right and
// bottom edges outside.
MkpFaceLayout LayoutMkpMXFace(const QRect& client, int stripBottom);

// The face's unit for a client width.
constexpr int MkpMXUnit(int width)
{
    return width / 20 - width / 1000;
}

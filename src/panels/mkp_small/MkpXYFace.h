#pragma once

#include <QRect>

#include "panels/mkp_small/MkpSmallTable.h"

// The MKP-XY face as plain arithmetic: a row of nine caption cells over three rows of keys on
// a black body, sized by the unit u = W / 22 - W / 1000 of the client area's width W (integer
// divisions throughout). The first row starts u / 2 below the strip's free area (stripBottom,
// the first pixel row under it); the spot for clearing the default destination lies near the
// client area's top left corner. Rectangles have their right and bottom edges outside.
MkpFaceLayout LayoutMkpXYFace(const QRect& client, int stripBottom);

// The face's unit for a client width.
constexpr int MkpXYUnit(int width)
{
    return width / 22 - width / 1000;
}

#include "panels/mkp_small/MkpXYFace.h"

namespace {

constexpr int kXYEntries = 63;

using mkpface::Edges;
using mkpface::Right;

// count keys of width u touching each other from x, entries first on.
void SideBySide(MkpFaceLayout& face, int first, int count, int x, int top, int u)
{
    for (int k = 0; k < count; ++k)
        face.entries[first + k] = QRect(x + k * u, top, u, u);
}

}  // namespace

MkpFaceLayout LayoutMkpXYFace(const QRect& client, int stripBottom)
{
    const int u = MkpXYUnit(client.width());
    const int left = client.x();
    const int x0 = left + u / 5;
    const int y0 = stripBottom + u / 2;
    // Where the source keys and the device keys of rows 2 and 3 begin.
    const int xSources = x0 + 3 * u + u / 8;
    const int xDevices = x0 + 9 * u + u / 8 + 2 * (u / 4);

    MkpFaceLayout face;
    face.unit = u;
    face.entries.resize(kXYEntries);
    face.body = Edges(left, y0 - u / 4, left + 2 * (11 * u + u / 4), y0 + 4 * u + u / 4);
    face.defaultDestinationSpot =
        Edges(client.x() + 5 * u + u / 5, client.y() + u / 2, client.x() + 9 * u + u / 5, client.y() + 3 * u / 2 + 4);

    // Row 0: the caption cells.
    for (int k = 0; k < 9; ++k)
        face.entries[k] = QRect(x0 + k * (2 * u + u / 5 + u / 4 + u / 13), y0, 2 * u + u / 5, u);

    // Row 1: three panel keys, then the eight level keys spread out.
    const int row1 = y0 + u;
    SideBySide(face, 9, 3, x0, row1, u);
    for (int k = 0; k < 8; ++k)
        face.entries[12 + k] = QRect(xSources + k * (2 * u + u / 3 + u / 6 + u / 30), row1, u, u);

    // Row 2: destination keys, source keys, device keys, and the salvo key a little apart.
    const int row2 = y0 + 2 * u;
    SideBySide(face, 20, 3, x0, row2, u);
    SideBySide(face, 23, 6, xSources, row2, u);
    SideBySide(face, 29, 11, xDevices, row2, u);
    face.entries[40] = QRect(Right(face.entries[39]) + u / 4, row2 + u / 8, u, u);

    // Row 3: the same, and two small keys whose bottom is the row's.
    const int row3 = y0 + 3 * u;
    SideBySide(face, 41, 3, x0, row3, u);
    SideBySide(face, 44, 6, xSources, row3, u);
    SideBySide(face, 50, 11, xDevices, row3, u);
    const int smallWidth = (2 * u) / 3;
    const int smallHeight = u - u / 4 - u / 8;
    const int smallLeft = Right(face.entries[60]) + u / 8;
    for (int k = 0; k < 2; ++k)
        face.entries[61 + k] = QRect(smallLeft + k * smallWidth, row3 + u - smallHeight, smallWidth, smallHeight);
    return face;
}

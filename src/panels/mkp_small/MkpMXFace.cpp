#include "panels/mkp_small/MkpMXFace.h"

namespace {

constexpr int kMXEntries = 38;
constexpr int kFirstLevelKey = 15;
constexpr int kLevelKeys = 8;
constexpr int kLastLevelKey = kFirstLevelKey + kLevelKeys - 1;

using mkpface::Edges;
using mkpface::Right;

}  // namespace

MkpFaceLayout LayoutMkpMXFace(const QRect& client, int stripBottom)
{
    const int v = MkpMXUnit(client.width());
    const int left = client.x();
    const int y0 = stripBottom + v / 2;

    MkpFaceLayout face;
    face.unit = v;
    face.entries.resize(kMXEntries);
    face.body = Edges(left, y0, left + 20 * v, y0 + 4 * v);
    face.defaultDestinationSpot =
        Edges(client.x() + 5 * v + v / 5, client.y() + v / 2, client.x() + 9 * v + v / 5, client.y() + 3 * v / 2 + 4);

    // The right block: four rows of seven keys side by side.
    const int firstOfRow[] = {0, 7, 23, 31};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 7; ++k)
            face.entries[firstOfRow[row] + k] = QRect(left + 13 * v + k * v, y0 + row * v, v, v);

    // The two single keys at the left edge.
    face.entries[14] = QRect(left + v / 2, y0 + 2 * v, v, v);
    face.entries[30] = QRect(left + v / 2, y0 + 3 * v, v, v);

    // The level keys, spread out, each under its lamp; every other lamp stands a row higher
    // and is joined to its key by a line.
    for (int k = 0; k < kLevelKeys; ++k) {
        const QRect key(left + 2 * v + k * ((13 * v) / 10), y0 + 2 * v, v, v);
        face.entries[kFirstLevelKey + k] = key;
        const int centre = key.x() + v / 2;
        const bool high = k % 2 == 1;
        const int lampTop = y0 + v / 3 + (high ? 0 : v);
        face.lamps.push_back(QRect(centre - v, lampTop, 2 * v, v / 2));
        if (high)
            face.lampLines.push_back(QLine(centre, key.y() - 3, centre, lampTop + v / 2 - 3));
    }

    face.display = QRect(left + v / 3, y0 + v / 3, 2 * v, v / 2);
    const int nameRight = Right(face.entries[kLastLevelKey]);
    face.nameSpot = Edges(nameRight - 2 * v, y0 + 3 * v, nameRight, y0 + 4 * v);
    return face;
}

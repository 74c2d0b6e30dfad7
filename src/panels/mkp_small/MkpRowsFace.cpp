/*
 * Computes the rectangles of a face of two key rows from the client width and the lower edge of
 * the strip. Entries are numbered straight through: LayRow returns the index after its last entry,
 * and the second row starts there.
 */
#include "panels/mkp_small/MkpRowsFace.h"

namespace {

constexpr int kColumns = 22;
constexpr int kCaptionColumns = 3;

// Lays a row out from entry `first` on; returns the entry after its last.
int LayRow(MkpFaceLayout& face, int first, bool caption, int left, int top, int u)
{
    int entry = first;
    int column = 0;
    if (caption) {
        face.entries[entry++] = QRect(left, top, kCaptionColumns * u, u);
        column = kCaptionColumns;
    }
    for (; column < kColumns; ++column)
        face.entries[entry++] = QRect(left + column * u, top, u, u);
    return entry;
}

MkpFaceLayout LayoutRows(const QRect& client, int stripBottom, bool secondRowCaption)
{
    const int u = MkpRowsUnit(client.width());
    const int m = (u / 4) / 3;
    const int left = client.x();
    const int top = stripBottom + 10;

    MkpFaceLayout face;
    face.unit = u;
    // A row has 1 + 19 = 20 entries with a caption and 22 without, so 40 or 42 in all.
    face.entries.resize(secondRowCaption ? 40 : 42);
    // QRect takes its second corner as inside, hence the - 1.
    face.body = QRect(QPoint(left, top - m), QPoint(left + kColumns * u + m - 1, top + 2 * u + m - 1));
    const int next = LayRow(face, 0, true, left, top, u);
    LayRow(face, next, secondRowCaption, left, top + u, u);
    return face;
}

}  // namespace

MkpFaceLayout LayoutMkp1Face(const QRect& client, int stripBottom)
{
    return LayoutRows(client, stripBottom, true);
}

MkpFaceLayout LayoutMkp2Face(const QRect& client, int stripBottom)
{
    return LayoutRows(client, stripBottom, false);
}

#pragma once

#include <span>
#include <string_view>
#include <vector>

#include <QLine>
#include <QRect>

#include "panels/framework/ButtonDef.h"
#include "panels/framework/PanelFamilyTable.h"

// The table of the small MKP panels ("MKP-XY", "MKP-MX", "MKP-SX", "MKP-1", "MKP-2"): one row
// a model, keyed by the model text like the model table, holding only what the family reads:
// the default keys, the strip's caption, the face and the variants of the panel file.

// A run of default keys that count up together: entry k of the run has the button number
// firstButton + k and the function firstFunction + k (a -1 stays -1 for every entry).
// Caption cells are the cells of a face that are no keys: they carry their caption as upper
// label and never get a row in the key-function section.
struct MkpKeyRun {
    int count = 1;
    int firstButton = -1;
    int group = -1;
    int firstFunction = -1;
    ColorValue upperColor = 0;
    ColorValue lowerColor = 0;
    ColorValue textColor = 0;
    // 2: a destination key; -1 unset.
    int deviceKind = -1;
    int ordinal = -1;
    bool caption = false;
    const char* upperLabel = "";
    const char* lowerLabel = "";
};

// Where the cells of a face are for a client area and the bottom of the strip's free area.
struct MkpFaceLayout {
    // The side of a key: what one click of the view's scroll arrows moves the face by.
    int unit = 0;
    QRect body;
    // A right click there clears the default destination.
    QRect defaultDestinationSpot;
    // By list index.
    std::vector<QRect> entries;
    // The decorations of a face that has them (none empty where it has none): a display, lamps
    // with the lines that join them to their keys, and where the face's name is written.
    QRect display;
    std::vector<QRect> lamps;
    std::vector<QLine> lampLines;
    QRect nameSpot;
};
using MkpFaceLayoutFn = MkpFaceLayout (*)(const QRect& client, int stripBottom);

// What the faces' layouts measure their cells with.
namespace mkpface {

// The cell from its edges, the right and bottom ones outside it.
inline QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The right edge, outside the rectangle.
inline int Right(const QRect& rect)
{
    return rect.x() + rect.width();
}

}  // namespace mkpface

struct MkpSmallModel {
    const char* model;
    // The strip's device-type box ("MKP - XY").
    const char* typeCaption;
    std::span<const MkpKeyRun> keys;
    // The face; none for a model whose face is not drawn yet (the strip and the exclude lists
    // are, and its panel file is kept, but nothing is assigned from its face or the panes).
    MkpFaceLayoutFn layoutFace = nullptr;
    // The name written on the face, in its name spot.
    const char* faceName = "";
    // Caption cells are drawn black (else in their record's fill).
    bool blackCaptions = false;

    // --- the panel file ---
    // The marker line follows the misc section and is looked for there.
    bool markerLine = true;
    // A file without the marker line: the key at this list position becomes the protect key
    // (group 8, function 11); -1 none.
    int protectKeyEntry = -1;
    // The keypad-destination writer compares a group with the device keys' labels without its
    // trailing blanks.
    bool keypadDestinationTrimsGroup = false;
    // Files of the old layout numbered the keys without a gap: from a row numbered
    // oldLayoutGap on, every row numbered oldLayoutGap or above moves up by oldLayoutShift.
    int oldLayoutGap = -1;
    int oldLayoutShift = 0;

    // --- the face's rules ---
    // The first entry a drop can hit (the right click always starts at 1).
    int dropFromEntry = 1;
    // A pane double click whose name the catalogue does not hold puts the name itself on a
    // device key it reaches (else the key's label becomes empty).
    bool walkKeepsUnknownName = false;
    // A source or destination dropped on a key of group 1 or 2 or a key without function, hit
    // on such a key, turns it into a key of the dragged kind (caption cells take none).
    bool convertsKeyKinds = false;
    // A destination dropped on the lower half of a destination pair key is remembered; a
    // default destination the rule no longer accepts after a right click becomes the remembered
    // one when the rule accepts that. A dropped destination becomes the default destination
    // when, after the rule, there is none.
    bool remembersDestination = false;
};

namespace mkpsmall {

// The family's table: every model of the model table's MKP small editor kind.
const CPanelFamilyTable<MkpSmallModel>& Table();
// The model's row; the program knows only the table's models, so an unknown one is a fault.
const MkpSmallModel& Row(std::string_view model);
// The number of entries of a model's default key list.
int KeyCount(const MkpSmallModel& model);

}  // namespace mkpsmall

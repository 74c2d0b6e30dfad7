// A place on a panel's face that a person points at: a key (its upper or lower half), the
// strip's default-destination box, a row of one of the working view's grids, a display section;
// and where it lies in the working view's viewport, from the editor's own layout.
#pragma once

#include <QPoint>
#include <QPushButton>

#include "app/views/AuxGridView.h"
#include "app/views/WorkingView.h"
#include "model/AuxGridTable.h"
#include "panels/framework/RlpEditor.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_keypad/MkpUmdEditor.h"

namespace velk::test {

struct FaceSpot {
    enum Kind { None, Key, DefaultDestination, GridRow, Section } kind = None;
    int index = 0;
    bool upper = true;
    AuxGrid grid = AuxGrid::SourceExclude;
};

inline FaceSpot KeySpot(int key, bool upper = true)
{
    return {FaceSpot::Key, key, upper};
}
inline FaceSpot DefaultDestinationSpot()
{
    return {FaceSpot::DefaultDestination};
}
inline FaceSpot GridRowSpot(AuxGrid grid, int row)
{
    return {FaceSpot::GridRow, row, true, grid};
}
inline FaceSpot SectionSpot(int slot)
{
    return {FaceSpot::Section, slot};
}

// The spot in the view's viewport coordinates, as the editor last laid its face out.
inline QPoint SpotInView(CWorkingView& view, CRlpEditor& editor, const FaceSpot& spot)
{
    QWidget& viewport = *view.viewport();
    switch (spot.kind) {
    case FaceSpot::Key: {
        const ButtonRect key = editor.GetButtons().GetButtonRect(spot.index);
        const int quarter = (key.bottom - key.top) / 4;
        return {(key.left + key.right) / 2, spot.upper ? key.top + quarter : key.bottom - quarter};
    }
    case FaceSpot::DefaultDestination: {
        const QWidget& box = *editor.GetStrip()->GetButton(CStandardButtons::kDefaultDestination).Window();
        return box.mapTo(&viewport, box.rect().center());
    }
    case FaceSpot::GridRow: {
        CAuxGridView& grid = *view.GridView(spot.grid);
        return grid.viewport()->mapTo(&viewport, grid.visualRect(grid.model()->index(spot.index, 1)).center());
    }
    case FaceSpot::Section:
        return dynamic_cast<CMkpUmdEditor&>(editor).GetDisplayTable().SectionArea(spot.index).center();
    case FaceSpot::None:
        break;
    }
    return {};
}

}  // namespace velk::test

#pragma once

#include "platform/TSListCtrl.h"

class CDeviceLevelRows;

// The level list of the definition and replication dialogs on screen ("Level Mapping to
// Router"): a thin view over CDeviceLevelRows. Columns "Levels", "Input"/"Output", "Options" and,
// for destinations, "Attributes"; combo cells take their choices from the rows, and every
// changed cell goes back to the rows, whose rules may change other cells. User-interface
// thread only.
class CLevelListView : public CTSListCtrl {
public:
    struct Layout {
        int level;
        int number;
        int options;
        int attributes;
        // "Options" once the rows are filled.
        int narrowedOptions;
        // The number column: a combo with "Remove" (several rows), else an edit cell of these
        // characters.
        bool numberCombo;
        const char* numberChars;
    };

    CLevelListView(CDeviceLevelRows& rows, bool source, const Layout& layout, QWidget* parent);

    // The rows' cells shown.
    void Fill();
    // An open cell editor closed, its text handed to the rows.
    void Commit() { CommitInPlaceEdit(); }

private:
    void OnCellTextChanged(int packed, const QString& previous);
    void OnComboOpening(int packed, QStringList& choices);

    CDeviceLevelRows& rows_;
    bool source_;
};

// CRouterRows is CRouterListCtrl: the controller page's router list, its rows and its Add, Edit and Delete.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "controller/ControllerRecords.h"
#include "controller/IndexedRows.h"

// The rows of the controller page's router list: the page's working copy of the controller
// model's router table, filled from the model when a controller is loaded and read back row by
// row when the model is stored. Each row holds the texts of the list's seven columns; the two
// old disconnect values have no column, so a row always reads back with both -1.
//
// Add, Edit and Delete run the router dialog and their questions through the prompt; every
// refusal is a message and leaves the rows unchanged. Rows are kept sorted by index after every
// add, edit and delete. A plain class; the page's list widget shows it.
class CRouterRows : public CIndexedRows<7> {
public:
    enum Column { kIndex, kName, kType, kModel, kLevel, kSimulate, kRefresh, kColumns };

    // 1 added, 0 not (Cancel).
    int AddRouter();
    // 1 whenever the dialog ran, whatever closed it; 0 otherwise.
    int EditRouter();
    // 1 deleted, -1 answered No, 0 nothing selected.
    int DeleteRouter();
    // 0 (nothing changes) when a row already has the name; else a new last row, unsorted, and 1.
    int InsertRouterRow(const RouterConfigData& router);
    // false when the index column is not a decimal number.
    bool ReadRouterRow(int row, RouterConfigData& router) const;
    // Empty for a row outside the list.
    std::string GetRouterName(int row) const;
    std::vector<std::string> GetRouterNames() const;
    // The name of the router most recently renamed through Edit; the level list takes it over
    // when it refreshes its router names, and clears it.
    std::string LastEditedRouterName;
};

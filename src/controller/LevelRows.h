// CLevelRows is CLevelListCtrl: the controller page's level list, its rows and its Add, Edit and Delete.
#pragma once

#include <string>
#include <vector>

#include "controller/ControllerRecords.h"
#include "controller/IndexedRows.h"

class CTsxDataStore;

// The rows of the controller page's level list: the page's working copy of the controller
// model's level table. A level names its router by the router's name as the router list shows
// it; the page turns names into router indexes when it stores the model. Column 3 holds the
// signal type number, which is the level number again.
//
// Add, Edit and Delete run the level dialog and their questions through the prompt; a delete
// queues an edit message of kind 7 in the data store's second queue, which the controller model
// replays on its catalogues when the page is stored. A plain class; the page's list widget
// shows it; the salvo and tie-line dialogs read it for the level numbers and names.
class CLevelRows : public CIndexedRows<7> {
public:
    enum Column { kIndex, kName, kType, kSignalType, kRouter, kFollow, kDiscInput, kColumns };

    // velk::IDOK when a level was added, else velk::IDCANCEL.
    int AddLevel(const std::vector<std::string>& routerNames);
    void EditLevel(const std::vector<std::string>& routerNames);
    // The deleted level number; -1 when nothing was deleted.
    int DeleteLevel(CTsxDataStore* store);
    // 0 when a row already has the name; else a new last row, unsorted, and 1.
    int InsertLevelRow(int levelNumber, const std::string& name, const std::string& levelType,
                       const std::string& routerName, const std::string& followText, int discInput);
    // false when column 0 is not a decimal number. The level's router index is left alone: the
    // row names its router in routerName.
    bool ReadLevelRow(int row, LevelConfigData& level, std::string& routerName) const;
    // Every row whose router (not empty) is not among the names gets the last edited router name (or
    // none); that name is cleared.
    void RefreshRouterNames(const std::vector<std::string>& routerNames, std::string& lastEditedRouterName);
    // The level numbers of the rows, in row order (rows whose column 0 is not a number skipped).
    std::vector<int> LevelNumbers() const;
    // The name of the first row of that level number; nullptr when none.
    const std::string* FindLevelName(int levelNumber) const;
    // The page's cascade of a level delete on the other rows' follow levels.
    void DropFollowLevel(int levelNumber);
    // Column "Router Name (from table above)" of a row.
    void SetRouterName(int row, const std::string& name) { MutableAt(row)[kRouter] = name; }
    void SetDiscInput(int row, const std::string& text) { MutableAt(row)[kDiscInput] = text; }
};

// A follow text without the parts whose decimal value is the level ("2,3" less 2 is "3").
std::string RemoveFollowLevel(const std::string& followText, int levelNumber);

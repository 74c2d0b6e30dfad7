#pragma once

#include <string>
#include <vector>

#include "app/VelkApp.h"
#include "platform/Prompt.h"

// "Exclude list of Src/Dest names": the Datatek exclude list as rows of number, 8-character
// name and replacement name (an empty replacement drops the name at import). The data face
// holds the rows and the rules; the widgets show it. Names and replacements are at most 8
// bytes of UTF-8 (a letter such as é takes two); a name may stand in the list once.
class CExcludesDatatekFile : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 117;
    static constexpr int kMaxName = 8;
    enum Column { kNumberColumn = 0, kNameColumn = 1, kReplaceColumn = 2 };

    struct Row {
        std::string Name;
        std::string Replace;
    };

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    // The rows of the list, each without leading blanks.
    void LoadFrom(const CVelkApp& app);
    // OK: the application's list becomes the rows with a name, leading blanks removed.
    void StoreTo(CVelkApp& app) const;

    // "Add New" or Insert: an empty row at the end; its position (its name is edited next).
    int AddNew();
    // "Delete" or Delete: asks, then removes the selected rows. true when rows were removed.
    bool DeleteRows(std::vector<int> selected);
    // A cell was edited (its previous text given): a text over kMaxName bytes, or a row's name
    // that another row already has, is refused with a message and the previous text put back.
    // true when the edit stands.
    bool OnCellChanged(int row, int column, const std::string& previous);

    std::vector<Row> Rows;
};

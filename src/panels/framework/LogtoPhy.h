#pragma once

#include <array>
#include <string>
#include <vector>

#include <QDialog>

#include "platform/Prompt.h"

class QListWidget;
class QTableWidget;

// "Logical to Physical Level Assignment" (473): which level of the installation each of a
// panel's level rows stands for. The caller fills the 16 logical level names, the 16-entry
// level map (entry i: the index of the level row i is assigned to, -1 none) and the number of
// rows shown (16, or 8), runs it with velk::RunDialog and on IDOK takes all 16 entries back.
//
// The logic is here, headless: the window keeps column 2 (the assigned names) in Assigned and
// calls OnSetDefaults, OnOK and SelectError. A map entry outside -1..15 (a file may hold one)
// shows an empty name and stays as it is unless its row is changed.
class CLogtoPhy : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 473;
    static constexpr int kLevels = 16;
    static constexpr const char* kDuplicateError = "Error: {%s} is used more than once";

    std::array<std::string, kLevels> LogicalNames;
    std::array<int, kLevels> LevelMap{};
    int LevelCount = kLevels;

    // --- the dialog's state, set up by OnInitDialog ---
    // The name of the level each shown row is assigned to when the dialog opened.
    std::array<std::string, kLevels> RowNames;
    // Column 2 of each shown row, as the user has it.
    std::vector<std::string> Assigned;
    // The error list, the selected line (-1 none) and the rows whose column 2 is coloured.
    std::vector<std::string> Errors;
    int SelectedError = -1;
    std::vector<bool> Coloured;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    // The rows shown: LevelCount brought into 1..16.
    int ShownRows() const;
    void OnInitDialog();
    // An empty entry, then every non-empty logical name among the first ShownRows().
    std::vector<std::string> DropDownEntries() const;
    // Every shown row to its own level.
    void OnSetDefaults();
    // false when a name is assigned twice: the error line is added and selected, the rows
    // holding that name coloured, and the dialog stays open. true: the map takes the changed
    // rows and the dialog closes.
    bool OnOK();
    // Colours the rows of the name in that error line.
    void SelectError(int line);

private:
    void ColourRowsOf(const std::string& name);
    std::vector<std::string> errorNames_;
};

// The window of CLogtoPhy: the level list (1288), the hidden error list (1289), "Set Defaults"
// (1290), OK and Cancel.
class CLogtoPhyWindow : public QDialog {
public:
    explicit CLogtoPhyWindow(CLogtoPhy& data, QWidget* parent = nullptr);

    QTableWidget* LevelList() const { return levels_; }
    QListWidget* ErrorList() const { return errors_; }
    // Puts a name into column 2 of a row, as a pick from its drop-down list does.
    void SetAssigned(int row, const std::string& name);
    void OnSetDefaults();
    void accept() override;

private:
    void ShowRows();
    void ShowColours();
    void ReadColumn();

    CLogtoPhy& data_;
    QTableWidget* levels_ = nullptr;
    QListWidget* errors_ = nullptr;
};

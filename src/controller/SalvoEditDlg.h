#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QDialog>

#include "controller/VelkEditor.h"
#include "platform/Prompt.h"

class CLevelRows;
class CSalvoBuffer;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QTableWidget;
class QTreeWidget;

// "Salvos" (105): the salvo store of the controller page's model, edited take by take. The
// user picks a salvo (or views all 128), builds takes by dragging destinations and sources
// from the two device trees into the takes list, chooses each take's levels from the page's
// level list and writes the list into the store with Save or OK (Cancel keeps what Save wrote).
//
// The logic is here, headless: the rows, the selection, the level boxes, drops, double-clicks,
// Save Selection, Copy, Delete, the two views and the writing into the store. The window shows
// it and hands it the user's actions. The trees show the stored catalogues of the data store's
// controller, not unsaved edits of the page.
class CSalvoEditDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 105;
    static constexpr int kMaxTakes = 128;
    static constexpr int kSalvos = 128;
    // Above this many rows a blank row is kept at the end of the list.
    static constexpr int kBlankRowAbove = 16;
    enum DragKind { kSourceDrag = 1, kDestinationDrag = 2 };
    // Box states of "Selected Levels:".
    enum BoxState { kClear = 0, kTicked = 1, kIndeterminate = 2 };

    struct Row {
        std::string label;
        std::string destination;
        std::string source;
        int32_t mask = 0;
        std::string levelText;
        bool Complete() const { return !destination.empty() && !source.empty(); }
        // The blank row the list keeps below its takes for the next one: no take at all.
        bool Blank() const { return label.empty() && destination.empty() && source.empty(); }
    };
    struct TreeDevice {
        std::string name;
        int index = -1;
    };
    struct LevelItem {
        std::string name;
        int level = 0;
        bool selectTicked = true;  // "Select Levels:"
        int selectedState = kClear;  // "Selected Levels:"
    };

    CSalvoEditDlg(EditorContext context, const CLevelRows& levels, CSalvoBuffer& salvos);

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    static std::string SalvoLabel(int salvo);

    // --- state the window shows ---
    std::vector<TreeDevice> Sources;       // sorted by name
    std::vector<TreeDevice> Destinations;  // sorted by name
    std::vector<LevelItem> LevelItems;
    int32_t AllLevelsMask = 0;
    std::vector<Row> Rows;
    std::vector<int> SelectedRows;  // ascending
    int CurrentSalvo = 0;
    bool ViewAll = false;
    bool Dirty = false;
    int CurrentRow = -1;
    int LastFilledRow = -1;
    std::string StaticText;

    // --- opening and the two views ---
    void OnInitDialog();
    void LoadSalvo(int salvo);
    void ShowAllSalvos();
    // The salvo list's choice; asks to save pending changes first.
    void ChangeSalvo(int salvo);
    // "View All Salvos" ticked or cleared; asks to save pending changes first.
    void SetViewAll(bool all);

    // --- building takes ---
    // A drag from a tree released over the takes list: the row under the cursor, -1 below the
    // last row.
    void DropNames(int kind, const std::vector<std::string>& names, int rowUnderCursor);
    // After any mouse release: more than 16 rows and a last row with a label get a blank row.
    void AfterMouseRelease();
    void DoubleClickDestination(const std::string& name);
    void DoubleClickSource(const std::string& name);

    // --- rows ---
    void SetSelection(std::vector<int> rows);
    // A click on a row: it becomes the current row and its levels are shown.
    void ClickRow(int row);
    void SaveSelection();
    void Copy();
    void Delete();

    // --- level boxes; false when the change was refused (the box stays ticked) ---
    bool SetSelectLevel(int item, bool ticked);
    bool SetSelectedLevel(int item, int state);

    // --- writing ---
    // Writes the list into the store in the view it was filled in and reports incomplete rows;
    // the number of incomplete rows.
    int Save();
    // Save's writing; true when the dialog may close.
    bool OnOK();

    std::string SourceName(int index) const { return NameOf(Sources, index); }
    std::string DestinationName(int index) const { return NameOf(Destinations, index); }
    int SourceIndex(const std::string& name) const { return IndexOf(Sources, name); }
    int DestinationIndex(const std::string& name) const { return IndexOf(Destinations, name); }

private:
    static std::string NameOf(const std::vector<TreeDevice>& tree, int index);
    static int IndexOf(const std::vector<TreeDevice>& tree, const std::string& name);
    void LoadTrees();
    int32_t SelectLevelsMask() const;
    std::string LevelText(int32_t mask) const;
    Row RowFromTake(int salvo, int destination, int source, int32_t mask, bool oneSalvo) const;
    // The row exists with a label afterwards: appended beyond the end, inserted before an
    // unlabelled row.
    void EnsureLabelledRow(int row);
    void FillRow(Row& row, int kind, const std::string& name);
    // The row a tree double-click fills: the one after the last filled row; -1 when there is
    // none or it would pass the take limit (reported).
    int RowAfterLastFilled(const std::string& name) const;
    void ResetAfterViewChange();
    // Writes the rows; the number of incomplete rows.
    int WriteRows();
    bool LevelBoxesLeaveOneTicked(int item, bool ticked, bool selectedList) const;

    EditorContext context_;
    const CLevelRows& levels_;
    CSalvoBuffer& salvos_;
    bool filledAll_ = false;  // the view the list was filled in
};

// The window of CSalvoEditDlg.
class CSalvoEditWindow : public QDialog {
public:
    explicit CSalvoEditWindow(CSalvoEditDlg& data, QWidget* parent = nullptr);

    QComboBox* SalvoList() const { return salvo_; }
    QListWidget* SelectLevels() const { return selectLevels_; }
    QListWidget* SelectedLevels() const { return selectedLevels_; }
    QTableWidget* TakesList() const { return takes_; }
    QTreeWidget* SourceTree() const { return sourceTree_; }
    QTreeWidget* DestinationTree() const { return destTree_; }
    QCheckBox* ViewAllBox() const { return viewAll_; }
    QLabel* TakeText() const { return takeText_; }

    // A drag of the tree's selected devices released at a point of the takes list's viewport.
    void DropFromTree(QTreeWidget* tree, QPoint point);
    // Shows the data's state again.
    void Refresh();
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* MakeTree(const char* title, const char* root, const std::vector<CSalvoEditDlg::TreeDevice>& devices,
                          int id);
    void ReadSelection();
    void OnTreeDoubleClick(QTreeWidget* tree);

    CSalvoEditDlg& data_;
    QComboBox* salvo_ = nullptr;
    QListWidget* selectLevels_ = nullptr;
    QListWidget* selectedLevels_ = nullptr;
    QLabel* takeText_ = nullptr;
    QCheckBox* viewAll_ = nullptr;
    QTableWidget* takes_ = nullptr;
    QTreeWidget* sourceTree_ = nullptr;
    QTreeWidget* destTree_ = nullptr;
    bool refreshing_ = false;
};

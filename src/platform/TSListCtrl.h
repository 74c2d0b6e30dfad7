#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

class CTSListCtrl;

// Window styles that the owners of the list put into a column's editor definition, with the
// values they have always had.
inline constexpr unsigned kWsChild = 0x40000000;
inline constexpr unsigned kWsVisible = 0x10000000;
inline constexpr unsigned kWsVScroll = 0x00200000;
inline constexpr unsigned kWsBorder = 0x00800000;
inline constexpr unsigned kCbsDropDown = 0x0002;
inline constexpr unsigned kCbsDropDownList = 0x0003;
inline constexpr unsigned kEsAutoVScroll = 0x0040;
inline constexpr unsigned kEsAutoHScroll = 0x0080;
inline constexpr unsigned kEsNoHideSel = 0x0100;
inline constexpr unsigned kEsNumber = 0x2000;

// How the cells of one column are edited: 0 not at all (a click selects the row), 1 with the
// in-place combo, 2 with the in-place edit, 3 as the list's owner decides cell by cell.
struct ColumnEditorDef {
    int kind = 0;
    unsigned style = 0;
    int maxLength = -1;  // -1: no limit
    std::string allowedChars;
};

// One coloured cell.
struct CSubitem {
    int row;
    int column;
    QColor colour;
};

// The in-place edit of the list: one for the whole list, moved to the cell it edits. It
// commits whenever it loses the focus; Escape puts the cell's text back and leaves it open.
class CInPlaceEdit : public QLineEdit {
public:
    static constexpr int kControlId = 1001;
    explicit CInPlaceEdit(CTSListCtrl& list);

    void BeginEdit(int row, int column, const QString& text, int maxLength, bool digitsOnly,
                   const std::string& allowedChars);
    // Hands the text to the list (the end-of-edit notification).
    void EndEdit();
    // Hides the edit without handing its text over.
    void HideWithoutCommit();
    // The list is going: nothing is handed over any more.
    void Detach() { hiding_ = true; }
    int Row() const { return row_; }
    int Column() const { return column_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool AcceptsCharacter(QChar character) const;

    CTSListCtrl& list_;
    int row_ = -1;
    int column_ = -1;
    std::string allowed_;
    QString startText_;
    bool hiding_ = false;
};

// The in-place combo of the list. Its own loss of focus does nothing: its choice reaches the
// cell when the list commits it (a click elsewhere, a navigation key, Enter, scrolling).
class CInPlaceCombo : public QComboBox {
public:
    static constexpr int kControlId = 1002;
    explicit CInPlaceCombo(CTSListCtrl& list);

    // dropDownList: the column asked for a list without typing.
    void BeginEdit(int row, int column, const QStringList& choices, const QString& text, int maxLength,
                   const std::string& allowedChars, bool dropDownList);
    // Hands the text it ends with to the list and returns it.
    QString EndEdit();
    int Row() const { return row_; }
    int Column() const { return column_; }
    bool IsCancelled() const { return cancelled_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // true when the key was dealt with here and goes no further.
    bool HandleKey(QKeyEvent* event);
    bool AcceptsCharacter(QChar character) const;

    CTSListCtrl& list_;
    int row_ = -1;
    int column_ = -1;
    QString startText_;
    QStringList choices_;
    bool cancelled_ = false;
    bool dropDownList_ = false;
    std::string allowed_;
};

// The report-style list that the program uses wherever a table is edited cell by cell: a
// Qt table view whose columns each have an editor definition, one reusable in-place edit and
// combo, keyboard navigation from editable cell to editable cell, per-cell background colours
// and a modified flag.
//
// The rows live in a model: by default the list's own item model, filled cell by cell (item,
// setItem, setRowCount and the like work on it as on a table widget, but its cells are
// QStandardItems, whose setData takes the value before the role); a list of many rows shows a
// model of its own instead (SetListModel), of which the view asks only the rows it shows. The
// list reads and writes cell texts through whichever model it shows.
//
// What happens is told to the owner through four signals, besides SelectionChanged. Row, list
// id and column travel packed as row × 65536 + list id × 256 + column (list id and column 8
// bits each):
//   CellTextChanged (sent)      an in-place editor ended with a text other than the cell's; the
//                               new text is in the cell already, the previous one comes along
//   ComboOpening (sent)         a combo cell is about to open; the owner fills the choices
//   CellClicked (posted)        a cell was clicked, or Page Up, Page Down, Up or Down was
//                               pressed: the row, and list id × 256 + column
//   CellEditorRequested (sent)  a cell of a kind-3 column needs its editor; the owner may
//                               change the definition
// The typed characters that are no navigation keys do nothing while the list itself has the
// focus. User-interface thread only.
class CTSListCtrl : public QTableView {
    Q_OBJECT

public:
    static constexpr int kMaxColumns = 100;
    // The navigation codes the in-place editors hand the list.
    enum NavKey { kPageUp = 33, kPageDown = 34, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40 };

    explicit CTSListCtrl(QWidget* parent = nullptr);
    ~CTSListCtrl() override;

    static int PackCell(int row, int listId, int column) { return row * 65536 + (listId & 0xFF) * 256 + (column & 0xFF); }

    // --- the list itself, for its owners ---
    void InsertColumn(int column, const QString& heading, int width);
    int InsertItem(int row, const QString& text);
    void SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    int GetItemCount() const { return rowCount(); }
    void DeleteItem(int row) { removeRow(row); }
    void DeleteAllItems() { setRowCount(0); }

    // --- the rows and columns of the model shown ---
    int rowCount() const { return model()->rowCount(); }
    int columnCount() const { return model()->columnCount(); }
    // The list's own item model (the next four and the item functions act on it): nullptr
    // while the list shows a model of its own.
    QStandardItemModel* Items() const { return model() == items_ ? items_ : nullptr; }
    void setRowCount(int rows);
    void setColumnCount(int columns);
    void insertRow(int row);
    void removeRow(int row);
    QStandardItem* item(int row, int column) const;
    void setItem(int row, int column, QStandardItem* cell);
    QStandardItem* horizontalHeaderItem(int column) const;

    // Sets the row height of the whole list and, for columns below 100, the column's editor
    // definition; a style of 0 takes the kind's default (combo: a drop-down with an edit
    // field; edit: bordered, auto-scrolling).
    void SetColumnEditor(int column, int kind, unsigned style, int maxLength, const std::string& allowedChars,
                         int rowHeight);
    void SetListId(int listId) { listId_ = listId; }
    int ListId() const { return listId_; }
    int IsModified() const { return modified_; }
    void SetModified(int modified) { modified_ = modified; }
    int CurrentRow() const { return curRow_; }
    int CurrentColumn() const { return curCol_; }

    // Selects exactly the rows first to last (full-row select), hiding both editors without
    // committing them.
    void SelectRows(int firstRow, int lastRow);
    // Brings the cell into view and clicks it (posted), which opens its editor.
    void EditCell(int row, int column = -1);
    // A cell of a hidden column (the device list's record numbers) is brought into view by its
    // row's nearest shown cell: it has no place on screen of its own.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Ends the visible editors with their texts.
    void CommitInPlaceEdit();
    // Hides the combo without committing; ends the edit with its text and hides it.
    void EndInPlaceEdit();
    // The colour of one cell; white removes it.
    void SetCellColor(int row, int column, const QColor& colour);
    void RemoveAllCellColors();
    QColor GetCellColor(int row, int column) const;
    const std::vector<CSubitem>& CellColors() const { return subitems_; }
    // The column's header shows the icon; every other header loses its icon.
    void SetHeaderBitmap(int column, const QIcon& icon);
    // The column's definition; for a kind-3 column the owner fills in the cell's own. Returns
    // the resulting kind.
    int GetCellEditor(int row, int column, ColumnEditorDef* def = nullptr);

    // The navigation the in-place editors post (one of NavKey); other codes do nothing.
    void OnNavigate(int key);
    // Posts a navigation to the list.
    void PostNavigate(int key);
    // The end-of-edit notification of an in-place editor.
    void OnEndLabelEdit(int row, int column, const QString& text);

    CInPlaceEdit* InPlaceEdit() const { return edit_; }
    CInPlaceCombo* InPlaceCombo() const { return combo_; }
    // The number of cell heights a combo of this many choices drops down.
    static int DropDownRows(int choices) { return choices < 10 ? choices + 10 : 11; }

    // Where the source/destination editor's device list also takes every cell change of every
    // list (it decides whether it is open and free of its own dialogs). Set once by the part
    // that owns that list.
    static void SetDeviceListReceiver(std::function<void(int packed, const QString& previous)> receiver);

signals:
    void CellTextChanged(int packed, const QString& previousText);
    // The selected rows or cells changed.
    void SelectionChanged();
    void ComboOpening(int packed, QStringList& choices);
    void CellClicked(int row, int listIdAndColumn);
    void CellEditorRequested(int packed, ColumnEditorDef& def);

protected:
    // Shows the model, which must outlive the list, instead of the list's own items.
    void SetListModel(QAbstractItemModel* model);
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void ClickCell(int row, int column, QMouseEvent* event);
    void PostCellClicked(int row, int column);
    void StartCellEdit(int row, int column, const ColumnEditorDef& def);
    void StartCellCombo(int row, int column, const ColumnEditorDef& def);
    bool IsEditable(int row, int column);
    // Tab and Shift+Tab; false when the key goes on (the focus leaves the list).
    bool OnTabKey(bool backwards);
    int PageRows() const;
    void HideEditors();
    void KeepWholeColumnAtLeft();
    // The cell itself, or when its column is hidden, the nearest shown cell of its row (to the
    // left first); an invalid index when no column is shown.
    QModelIndex ShownCell(int row, int column) const;

    int modified_ = 0;
    std::array<ColumnEditorDef, kMaxColumns> defs_{};
    std::vector<CSubitem> subitems_;
    int curRow_ = 0;
    int curCol_ = 0;
    CInPlaceEdit* edit_ = nullptr;
    CInPlaceCombo* combo_ = nullptr;
    int listId_ = 0;
    QStandardItemModel* items_ = nullptr;
};

// A drop-down combo that completes the typed text from its entries (case-insensitive) and
// highlights the completed part. Delete and Backspace switch the completion off until the
// next other key.
class CComboAutoComplete : public QComboBox {
public:
    explicit CComboAutoComplete(QWidget* parent = nullptr);
    bool IsCompleting() const { return autoComplete_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnEditChange(const QString& typed);

    bool autoComplete_ = true;
};

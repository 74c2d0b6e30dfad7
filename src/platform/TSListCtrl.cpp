/*
 * Draws a table whose cells are edited in place by one reused line edit and one reused combo laid
 * over the viewport, and adds a separate combo box that completes typed text. A click, or a
 * navigation key turned into one by EditCell, goes through ClickCell, which closes the open
 * editor, records the current cell and opens the editor that GetCellEditor names. Both editors
 * hand their text to OnEndLabelEdit, which writes it to the model and tells the listeners. The
 * editors queue their navigation, so OnNavigate runs after the key handler has returned.
 */
#include "platform/TSListCtrl.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// One receiver shared by every list of the process. It is built on first use, so there is no
// dependence on the order in which statics are set up.
std::function<void(int, const QString&)>& DeviceListReceiver()
{
    static std::function<void(int, const QString&)> receiver;
    return receiver;
}

// Masks the part of a style that tells the combo types apart, so that StartCellCombo can compare
// it whatever other style bits are set.
constexpr unsigned kComboTypeBits = 0x0003;
const QColor kWhite(255, 255, 255);

// The range test has to come before the narrowing cast: U+0131 cut to eight bits would be 0x31 and
// pass as the digit 1.
bool IsAllowed(const std::string& allowed, QChar character)
{
    return character.unicode() < 0x80 && allowed.find(static_cast<char>(character.unicode())) != std::string::npos;
}

// The navigation key of a key press, or 0.
int NavKeyOf(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
        return CTSListCtrl::kPageUp;
    case Qt::Key_PageDown:
        return CTSListCtrl::kPageDown;
    case Qt::Key_Up:
        return CTSListCtrl::kUp;
    case Qt::Key_Down:
        return CTSListCtrl::kDown;
    default:
        return 0;
    }
}

bool IsTab(const QKeyEvent& event)
{
    // Qt reports Shift+Tab as Key_Backtab on its own, so both codes have to be tested.
    return event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
}

bool IsBackTab(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Backtab || (event.modifiers() & Qt::ShiftModifier);
}

// Tab belongs to the list's cell navigation, not to the focus chain: an in-place editor hands
// it to its list.
bool ForwardTab(QEvent* event, CTSListCtrl& list)
{
    if (event->type() != QEvent::KeyPress || !IsTab(*static_cast<QKeyEvent*>(event)))
        return false;
    // The event is delivered synchronously and counts as handled whatever the list did with it, so
    // the editor does no Tab handling of its own.
    QCoreApplication::sendEvent(&list, event);
    return true;
}

bool IsEnter(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// The cell colours are painted under the text; everything else is the view's own drawing.
class CellColourDelegate : public QStyledItemDelegate {
public:
    // The list is also the parent of the delegate and deletes it, which keeps the reference valid
    // for as long as the delegate can paint.
    explicit CellColourDelegate(CTSListCtrl& list) : QStyledItemDelegate(&list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->fillRect(option.rect, list_.GetCellColor(index.row(), index.column()));
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    CTSListCtrl& list_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// CInPlaceEdit

CInPlaceEdit::CInPlaceEdit(CTSListCtrl& list) : QLineEdit(list.viewport()), list_(list)
{
    // The viewport is the parent, so the rectangles that visualRect returns can be used as the
    // geometry unchanged.
    setObjectName(QString::number(kControlId));
    setFont(list.font());
    setFrame(true);
}

void CInPlaceEdit::BeginEdit(int row, int column, const QString& text, int maxLength, bool digitsOnly,
                             const std::string& allowedChars)
{
    // The editor keeps its own cell, because the list's current cell may already be another one
    // when the text is committed.
    row_ = row;
    column_ = column;
    startText_ = text;
    // A length of -1 means no limit of the caller's, and 32767 is the line edit's own default. The
    // limit is set before the text, so a longer text is cut as it is loaded.
    setMaxLength(maxLength == -1 ? 32767 : maxLength);
    setText(text);
    selectAll();
    allowed_ = allowedChars;
    // Digits-only replaces the caller's characters rather than adding to them.
    if (digitsOnly)
        allowed_ = "0123456789";
}

void CInPlaceEdit::EndEdit()
{
    list_.OnEndLabelEdit(row_, column_, text());
}

// Hiding an editor that has the focus makes it lose the focus, which would commit through
// focusOutEvent. The flag holds that commit back for the length of the hide.
void CInPlaceEdit::HideWithoutCommit()
{
    hiding_ = true;
    hide();
    hiding_ = false;
}

// An empty set accepts everything. Otherwise letters and digits must be in the set, while the full
// stop, the space and the control codes 17 and 8 pass regardless; other characters again need to
// be listed. With digits only, "12.5" can be typed but "-" cannot.
bool CInPlaceEdit::AcceptsCharacter(QChar character) const
{
    if (allowed_.empty())
        return true;
    if (character.isLetterOrNumber())
        return IsAllowed(allowed_, character);
    if (character == '.' || character == ' ' || character.unicode() == 17 || character.unicode() == 8)
        return true;
    return IsAllowed(allowed_, character);
}

// Tab has to be caught here, since QWidget::event uses it to move the focus before keyPressEvent
// would see it.
bool CInPlaceEdit::event(QEvent* event)
{
    return ForwardTab(event, list_) || QLineEdit::event(event);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (IsEnter(*event)) {
        list_.PostNavigate(event->modifiers() & Qt::ShiftModifier ? CTSListCtrl::kUp : CTSListCtrl::kDown);
        // The line edit passes Enter on to its parent, the list, whose owners take an Enter of
        // the list's own as "edit this row": the cell's Enter ends here.
        QLineEdit::keyPressEvent(event);
        event->accept();
        return;
    } else if (key == Qt::Key_Escape) {
        // The editor stays open with the old text, so a later commit finds nothing changed. The
        // event remains accepted and does not travel on to a dialog that would take it as Cancel.
        setText(startText_);
        selectAll();
        return;
    } else if (const int nav = NavKeyOf(key)) {
        list_.PostNavigate(nav);
    } else if (key == Qt::Key_Left) {
        // Left leaves the cell when the caret or the start of the selection is at 0. A freshly
        // opened editor has its whole text selected: for "12" the start is 0 and the end 2, so
        // either arrow leaves at once.
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        if (start == 0)
            list_.PostNavigate(CTSListCtrl::kLeft);
    } else if (key == Qt::Key_Right) {
        const int end = hasSelectedText() ? selectionStart() + selectedText().size() : cursorPosition();
        if (end == text().size())
            list_.PostNavigate(CTSListCtrl::kRight);
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint() && !AcceptsCharacter(event->text().at(0))) {
        // A refused character is dropped before the line edit sees it. The isPrint test keeps keys
        // such as Backspace, whose text is a control code, out of this check.
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Losing the focus is what commits an edit, so code that wants it saved can simply move the focus
// to the list.
void CInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!hiding_)
        EndEdit();
}

// ---------------------------------------------------------------------------------------------
// CInPlaceCombo

CInPlaceCombo::CInPlaceCombo(CTSListCtrl& list) : QComboBox(list.viewport()), list_(list)
{
    setObjectName(QString::number(kControlId));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The choices are the owner's; nothing completes or adds on its own.
    setCompleter(nullptr);
    setFont(list.font());
    // Keys may arrive at the inner line edit without passing the combo's keyPressEvent, so they
    // are watched there too.
    lineEdit()->installEventFilter(this);
}

void CInPlaceCombo::BeginEdit(int row, int column, const QStringList& choices, const QString& text, int maxLength,
                              const std::string& allowedChars, bool dropDownList)
{
    // The combo is reused, so an Escape from an earlier cell must not mark this edit as cancelled.
    cancelled_ = false;
    row_ = row;
    column_ = column;
    startText_ = text;
    choices_ = choices;
    // The cell's present text becomes the first choice when the owner did not offer it, so it can
    // be shown and kept.
    if (!choices_.contains(text))
        choices_.prepend(text);
    clear();
    addItems(choices_);
    dropDownList_ = dropDownList;
    // A drop-down list takes nothing typed.
    lineEdit()->setReadOnly(dropDownList);
    // An empty set makes AcceptsCharacter refuse every character, which is what a drop-down list
    // needs.
    allowed_ = dropDownList ? std::string() : allowedChars;
    lineEdit()->setMaxLength(dropDownList || maxLength == -1 ? 32767 : maxLength);
    for (int i = 0; i < choices_.size(); ++i) {
        if (choices_[i].startsWith(text)) {
            setCurrentIndex(i);
            break;
        }
    }
}

// After an Escape in a combo that can be typed in, the start text is committed. An emptied line
// falls back to the text of the chosen item, so deleting the characters does not blank the cell
// while an item is current.
QString CInPlaceCombo::EndEdit()
{
    QString text = cancelled_ ? startText_ : currentText();
    if (text.isEmpty() && currentIndex() >= 0)
        text = itemText(currentIndex());
    list_.OnEndLabelEdit(row_, column_, text);
    return text;
}

// Stricter than the line edit: an empty set accepts nothing, and the set is consulted for letters
// and digits only. Of the other characters just the full stop and code 8 pass.
bool CInPlaceCombo::AcceptsCharacter(QChar character) const
{
    if (allowed_.empty())
        return false;
    if (character.isLetterOrNumber())
        return IsAllowed(allowed_, character);
    return character == '.' || character.unicode() == 8;
}

// Returns true when the key is used up, and both keyPressEvent and eventFilter stop there. Up,
// Down and the page keys give false, unlike in the line edit, so they stay with the combo and
// change its choice.
bool CInPlaceCombo::HandleKey(QKeyEvent* event)
{
    const int key = event->key();
    if (IsEnter(*event)) {
        list_.PostNavigate(event->modifiers() & Qt::ShiftModifier ? CTSListCtrl::kUp : CTSListCtrl::kDown);
        return true;
    }
    if (key == Qt::Key_Escape) {
        // A drop-down list goes back to the item it started with. A combo with free text gets the
        // text back and is marked, so that EndEdit hands in the start text.
        if (dropDownList_) {
            for (int i = 0; i < count(); ++i) {
                if (itemText(i).startsWith(startText_)) {
                    setCurrentIndex(i);
                    break;
                }
            }
        } else {
            setEditText(startText_);
            cancelled_ = true;
        }
        return true;
    }
    QLineEdit* edit = lineEdit();
    if (key == Qt::Key_Left) {
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        // A drop-down list has no caret to move, so the arrows leave the cell from any position.
        if (dropDownList_ || start == 0) {
            list_.PostNavigate(CTSListCtrl::kLeft);
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Right) {
        const int end = edit->hasSelectedText() ? edit->selectionStart() + edit->selectedText().size()
                                                : edit->cursorPosition();
        if (dropDownList_ || end == edit->text().size()) {
            list_.PostNavigate(CTSListCtrl::kRight);
            return true;
        }
        return false;
    }
    // True swallows a refused character; an accepted one gives false and goes on to the line edit.
    if (!event->text().isEmpty() && event->text().at(0).isPrint())
        return !AcceptsCharacter(event->text().at(0));
    return false;
}

bool CInPlaceCombo::event(QEvent* event)
{
    return ForwardTab(event, list_) || QComboBox::event(event);
}

void CInPlaceCombo::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event))
        QComboBox::keyPressEvent(event);
}

bool CInPlaceCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress)
        return ForwardTab(event, list_) || HandleKey(static_cast<QKeyEvent*>(event));
    return QComboBox::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// CTSListCtrl

CTSListCtrl::CTSListCtrl(QWidget* parent) : QTableView(parent), items_(new QStandardItemModel(this))
{
    setModel(items_);
    // The view's own editing and Tab handling are switched off, because ClickCell opens the
    // editors and event() handles Tab.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    setItemDelegate(new CellColourDelegate(*this));
}

CTSListCtrl::~CTSListCtrl()
{
    // Needs a living viewport to repaint, so it belongs here and not after the base class has
    // begun to go.
    RemoveAllCellColors();
    // The editors go first, so an edit that loses the focus on the way commits nowhere.
    if (edit_)
        edit_->Detach();
    // Both editors are children of the viewport. Left to it, they would be deleted after this
    // class's members are gone, while still holding a reference to the list.
    delete edit_;
    delete combo_;
}

// Replaces the receiver for every list at once; an empty function switches the calls off.
void CTSListCtrl::SetDeviceListReceiver(std::function<void(int, const QString&)> receiver)
{
    DeviceListReceiver() = std::move(receiver);
}

void CTSListCtrl::SetListModel(QAbstractItemModel* model)
{
    // The row and column of an open editor mean nothing in another model, so its text is dropped,
    // not committed.
    HideEditors();
    setModel(model);
}

void CTSListCtrl::setRowCount(int rows)
{
    // The row, column and item methods act on the list's own item model and do nothing while
    // Items() gives null.
    if (Items())
        items_->setRowCount(rows);
}

void CTSListCtrl::setColumnCount(int columns)
{
    if (Items())
        items_->setColumnCount(columns);
}

void CTSListCtrl::insertRow(int row)
{
    if (Items())
        items_->insertRow(row);
}

void CTSListCtrl::removeRow(int row)
{
    if (Items())
        items_->removeRow(row);
}

QStandardItem* CTSListCtrl::item(int row, int column) const
{
    return Items() ? items_->item(row, column) : nullptr;
}

// Takes ownership of the cell in either case: the model keeps it, or it is deleted here when there
// is no item model to put it in.
void CTSListCtrl::setItem(int row, int column, QStandardItem* cell)
{
    if (Items())
        items_->setItem(row, column, cell);
    else
        delete cell;
}

QStandardItem* CTSListCtrl::horizontalHeaderItem(int column) const
{
    return Items() ? items_->horizontalHeaderItem(column) : nullptr;
}

void CTSListCtrl::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // The base class goes first, so listeners of SelectionChanged find the view already up to
    // date.
    QTableView::selectionChanged(selected, deselected);
    emit SelectionChanged();
}

void CTSListCtrl::InsertColumn(int column, const QString& heading, int width)
{
    if (!Items())
        return;
    items_->insertColumn(column);
    items_->setHorizontalHeaderItem(column, new QStandardItem(heading));
    setColumnWidth(column, width);
}

int CTSListCtrl::InsertItem(int row, const QString& text)
{
    // A row outside the list is moved to its nearest end and the row used is returned: in a list
    // of 3 rows, -1 becomes 0 and 99 becomes 3.
    row = std::clamp(row, 0, rowCount());
    insertRow(row);
    SetItemText(row, 0, text);
    return row;
}

void CTSListCtrl::SetItemText(int row, int column, const QString& text)
{
    // A cell of the item model that was never filled has no item, and a foreign model has none at
    // all. Both take the text through setData, after a range check.
    if (QStandardItem* cell = item(row, column))
        cell->setText(text);
    else if (row >= 0 && row < rowCount() && column >= 0 && column < columnCount())
        model()->setData(model()->index(row, column), text, Qt::EditRole);
}

QString CTSListCtrl::GetItemText(int row, int column) const
{
    return model()->index(row, column).data(Qt::DisplayRole).toString();
}

void CTSListCtrl::SetColumnEditor(int column, int kind, unsigned style, int maxLength, const std::string& allowedChars,
                                  int rowHeight)
{
    // The row height holds for the whole list, so the last call decides it, even one whose column
    // is out of range. The minimum is lowered first so that it does not hold up a small height.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    if (column < 0 || column >= kMaxColumns)
        return;
    // A style of 0 asks for the default of the kind: 1 is a combo, 2 a line edit.
    if (style == 0 && kind == 1)
        style = kWsChild | kWsVisible | kWsVScroll | kCbsDropDown;
    else if (style == 0 && kind == 2)
        style = kWsBorder | kEsNoHideSel | kEsAutoHScroll | kEsAutoVScroll;
    defs_[static_cast<size_t>(column)] = {kind, style, maxLength, allowedChars};
}

// Kind 3 leaves the choice to the listeners of CellEditorRequested, asked afresh for each cell.
// They work on a copy, so the column's definition stays as it was set, and they must be connected
// directly, because the copy is read as soon as the emit returns. A column out of range gets a
// default definition.
int CTSListCtrl::GetCellEditor(int row, int column, ColumnEditorDef* def)
{
    ColumnEditorDef copy = column >= 0 && column < kMaxColumns ? defs_[static_cast<size_t>(column)] : ColumnEditorDef{};
    if (copy.kind == 3)
        emit CellEditorRequested(PackCell(row, listId_, column), copy);
    if (def)
        *def = copy;
    return copy.kind;
}

bool CTSListCtrl::IsEditable(int row, int column)
{
    // For a column of kind 3 this emits CellEditorRequested, so the searches in OnNavigate and
    // OnTabKey may ask the listeners about many cells.
    return GetCellEditor(row, column) != 0;
}

// --- selection and editing ---

void CTSListCtrl::HideEditors()
{
    // Nothing is committed here. The combo does not commit on losing the focus, so a plain hide is
    // enough for it; the line edit would.
    if (combo_)
        combo_->hide();
    if (edit_)
        edit_->HideWithoutCommit();
}

// Drops an open edit, so a caller that wants it saved must take the focus first. Rows outside the
// list are skipped, and since each selected row is scrolled to in turn, the last one ends up in
// view.
void CTSListCtrl::SelectRows(int firstRow, int lastRow)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    HideEditors();
    clearSelection();
    for (int row = firstRow; row <= lastRow && row < rowCount(); ++row) {
        if (row < 0)
            continue;
        selectionModel()->select(model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        scrollTo(model()->index(row, 0));
    }
    viewport()->update();
}

void CTSListCtrl::EditCell(int row, int column)
{
    // -1 stands for the column last clicked or navigated to.
    if (column == -1)
        column = curCol_;
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    // Scrolling comes before the click is queued, since it closes an open editor and would shift
    // the new editor's cell. ClickCell checks the range again, because rows may be gone by the
    // time it runs.
    scrollTo(model()->index(row, column));
    // A click at the cell's centre, as the user would make it.
    QTimer::singleShot(0, this, [this, row, column] { ClickCell(row, column, nullptr); });
}

// The line edit is also closed by this, in OnEndLabelEdit, while a combo stays open until its
// caller hides it.
void CTSListCtrl::CommitInPlaceEdit()
{
    if (combo_ && combo_->isVisible())
        combo_->EndEdit();
    if (edit_ && edit_->isVisible())
        edit_->EndEdit();
}

void CTSListCtrl::EndInPlaceEdit()
{
    // Here a combo closes without handing in its text, whereas a line edit is committed.
    if (combo_ && combo_->isVisible())
        combo_->hide();
    if (edit_ && edit_->isVisible()) {
        edit_->EndEdit();
        edit_->hide();
    }
}

// Both editors commit here. A text equal to the cell's changes nothing and tells nobody, so
// committing the same edit twice does no harm. The new text is written before the signal and the
// receiver are called: they find it in the cell and get the old one as argument.
void CTSListCtrl::OnEndLabelEdit(int row, int column, const QString& text)
{
    if (row != -1 && column != -1) {
        const QString previous = GetItemText(row, column);
        if (previous != text) {
            modified_ = 1;
            SetItemText(row, column, text);
            const int packed = PackCell(row, listId_, column);
            emit CellTextChanged(packed, previous);
            if (DeviceListReceiver())
                DeviceListReceiver()(packed, previous);
        }
    }
    if (edit_ && edit_->isVisible()) {
        // Taking the focus makes the edit commit once more through focusOutEvent. That nested call
        // finds the text already written.
        if (edit_->hasFocus())
            setFocus();
        edit_->hide();
    }
}

void CTSListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A press beside the cells leaves the selection as it is and does not reach the view.
    if (!index.isValid())
        return;
    ClickCell(index.row(), index.column(), event);
}

// The event is null when EditCell makes the click; such a click selects and opens an editor but
// passes no mouse press to the view.
void CTSListCtrl::ClickCell(int row, int column, QMouseEvent* event)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    // Taking the focus commits an open edit.
    setFocus();
    curRow_ = row;
    curCol_ = column;
    // A combo does not commit on losing the focus, so this has to be done explicitly, before the
    // new cell's editor reuses it.
    if (combo_ && combo_->isVisible()) {
        combo_->EndEdit();
        combo_->hide();
    }
    if (edit_)
        edit_->hide();
    clearSelection();
    // The view's own keys (Up, Down, Page Up, Page Down) move on from a shown cell.
    const QModelIndex shown = ShownCell(row, column);
    selectionModel()->setCurrentIndex(shown.isValid() ? shown : model()->index(row, column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Queued, so listeners hear of the click after the editor has been opened below.
    PostCellClicked(row, column);

    ColumnEditorDef def;
    switch (GetCellEditor(row, column, &def)) {
    case 0:
        setSelectionBehavior(QAbstractItemView::SelectRows);
        if (event)
            QTableView::mousePressEvent(event);
        break;
    case 1:
        setSelectionBehavior(QAbstractItemView::SelectItems);
        StartCellCombo(row, column, def);
        break;
    case 2:
        setSelectionBehavior(QAbstractItemView::SelectItems);
        StartCellEdit(row, column, def);
        break;
    // A kind 3 that no listener turned into another kind opens nothing.
    default:
        break;
    }
}

void CTSListCtrl::PostCellClicked(int row, int column)
{
    // The list id goes in the upper byte and the column in the lower: list 2, column 5 gives 2 *
    // 256 + 5 = 517. Either value is cut to 8 bits.
    const int listIdAndColumn = (listId_ & 0xFF) * 256 + (column & 0xFF);
    QMetaObject::invokeMethod(
        this, [this, row, listIdAndColumn] { emit CellClicked(row, listIdAndColumn); }, Qt::QueuedConnection);
}

void CTSListCtrl::StartCellEdit(int row, int column, const ColumnEditorDef& def)
{
    // Created at the first edit and reused from then on.
    if (!edit_)
        edit_ = new CInPlaceEdit(*this);
    edit_->setGeometry(visualRect(model()->index(row, column)));
    edit_->show();
    edit_->BeginEdit(row, column, GetItemText(row, column), def.maxLength, (def.style & kEsNumber) != 0,
                     def.allowedChars);
    edit_->setFocus();
}

void CTSListCtrl::StartCellCombo(int row, int column, const ColumnEditorDef& def)
{
    const QString text = GetItemText(row, column);
    QStringList choices;
    // The listeners fill the choices during the emit, so they have to be connected directly. If
    // they add none, BeginEdit still offers the cell's own text.
    emit ComboOpening(PackCell(row, listId_, column), choices);
    if (!combo_)
        combo_ = new CInPlaceCombo(*this);
    const QRect cell = visualRect(model()->index(row, column));
    combo_->setGeometry(cell);
    // The dropped list is as many cell heights as the Windows combo's rectangle was.
    combo_->setMaxVisibleItems(DropDownRows(static_cast<int>(choices.size())));
    combo_->show();
    combo_->setFocus();
    combo_->BeginEdit(row, column, choices, text, def.maxLength, def.allowedChars,
                      (def.style & kComboTypeBits) == kCbsDropDownList);
}

// --- colours and header ---

void CTSListCtrl::SetCellColor(int row, int column, const QColor& colour)
{
    // Removing the old entry first keeps at most one per cell. White is the default that
    // GetCellColor returns and is not stored, so setting white clears a colour. Entries go by row
    // number and do not move when rows are inserted or removed.
    std::erase_if(subitems_, [&](const CSubitem& cell) { return cell.row == row && cell.column == column; });
    if (colour != kWhite)
        subitems_.push_back({row, column, colour});
    viewport()->update();
}

void CTSListCtrl::RemoveAllCellColors()
{
    subitems_.clear();
    viewport()->update();
}

QColor CTSListCtrl::GetCellColor(int row, int column) const
{
    for (const CSubitem& cell : subitems_)
        if (cell.row == row && cell.column == column)
            return cell.colour;
    return kWhite;
}

void CTSListCtrl::SetHeaderBitmap(int column, const QIcon& icon)
{
    // At most one column carries the icon; a column that does not exist, such as -1, clears it
    // everywhere.
    for (int i = 0; i < columnCount(); ++i)
        model()->setHeaderData(i, Qt::Horizontal, i == column ? icon : QIcon(), Qt::DecorationRole);
}

// --- keyboard and navigation ---

bool CTSListCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsTab(*key)) {
            // Tabs forwarded by the editors arrive here as well. When OnTabKey has no cell left to
            // go to, the focus moves on to the neighbouring widget.
            if (!OnTabKey(IsBackTab(*key)))
                focusNextPrevChild(!IsBackTab(*key));
            return true;
        }
    }
    return QTableView::event(event);
}

// Returns false when the focus should leave the list: backwards from the first cell, or forwards
// from the last row with no editor further right.
bool CTSListCtrl::OnTabKey(bool backwards)
{
    // The view's own arrow keys move its current index without ClickCell, so the row is taken from
    // there. The column is not, as the index may stand in a neighbour of a hidden column.
    if (const QModelIndex focused = currentIndex(); focused.isValid())
        curRow_ = focused.row();
    if (backwards) {
        if (curRow_ == 0 && curCol_ == 0) {
            setFocus();
            return false;
        }
        OnNavigate(kLeft);
        return true;
    }
    if (curRow_ == rowCount() - 1) {
        bool editorToTheRight = false;
        for (int column = columnCount() - 1; column > curCol_ && !editorToTheRight; --column)
            editorToTheRight = IsEditable(curRow_, column);
        if (!editorToTheRight) {
            // The edit commits as it loses the focus, before the row is selected.
            setFocus();
            SelectRows(curRow_, curRow_);
            return false;
        }
    }
    OnNavigate(kRight);
    return true;
}

void CTSListCtrl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (IsEnter(*event))
        return;
    // Escape belongs to the window the list is in: a dialog takes it as its Cancel.
    if (key == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    if (NavKeyOf(key)) {
        PostCellClicked(curRow_, curCol_);
        QTableView::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Home) {
        OnNavigate(kHome);
        return;
    }
    // A typed character does nothing here: the navigation codes that some punctuation shares
    // are the in-place editors' business, not the keyboard's.
    if (!event->text().isEmpty() && event->text().at(0).isPrint())
        return;
    QTableView::keyPressEvent(event);
}

// OnNavigate commits and may hide the editor whose key handler is still running, so it waits for
// the event loop.
void CTSListCtrl::PostNavigate(int key)
{
    QTimer::singleShot(0, this, [this, key] { OnNavigate(key); });
}

// Whole rows that fit at the default height, and at least 1: a viewport of 205 with rows of 20
// gives 10. The lower bound on the height prevents a division by zero.
int CTSListCtrl::PageRows() const
{
    const int height = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / height);
}

void CTSListCtrl::OnNavigate(int key)
{
    // Comes before the current cell is read and before any early return, so an edit is saved even
    // when there is nowhere to go.
    CommitInPlaceEdit();
    const int rows = rowCount();
    const int columns = columnCount();
    if (rows == 0 || columns == 0)
        return;
    int row = curRow_;
    int column = curCol_;
    switch (key) {
    case kPageUp: {
        // The first press goes to the top row in view, the next one a page back with one row of
        // overlap. With 10 rows to a page and row 20 on top, row 25 leads to 20 and then to 11.
        const int top = std::max(0, rowAt(0));
        row = curRow_ == top ? std::max(0, curRow_ - (PageRows() - 1)) : top;
        break;
    }
    case kPageDown: {
        // rowAt gives -1 when the rows end above the lower edge; the last row is meant then.
        // Otherwise this mirrors Page Up: with 10 rows to a page, 100 rows and row 29 at the
        // bottom, row 25 leads to 29 and then to 38.
        int bottom = rowAt(viewport()->height() - 1);
        if (bottom < 0)
            bottom = rows - 1;
        row = curRow_ != bottom ? bottom : std::min(rows - 1, curRow_ + PageRows() - 1);
        break;
    }
    case kHome:
        // From the list itself Home goes to the first row, but while an editor has the focus it
        // stays in the row.
        row = hasFocus() ? 0 : curRow_;
        column = 0;
        break;
    case kLeft:
        // Looks at no more than one row's worth of cells, wrapping to the end of the row above,
        // and stops at the first cell of the list even if it has no editor. With 4 columns and no
        // editor on the way, row 2, column 1 ends at row 1, column 1.
        for (int step = 0; step < columns; ++step) {
            if (row == 0 && column == 0)
                break;
            if (--column < 0) {
                column = columns - 1;
                --row;
            }
            if (IsEditable(row, column))
                break;
        }
        break;
    case kRight:
        // The mirror image of Left: it wraps to the start of the next row and stops at the last
        // cell of the list.
        for (int step = 0; step < columns; ++step) {
            if (row == rows - 1 && column == columns - 1)
                break;
            if (++column >= columns) {
                column = 0;
                ++row;
            }
            if (IsEditable(row, column))
                break;
        }
        break;
    case kUp:
    case kDown: {
        const int step = key == kUp ? -1 : 1;
        int found = -1;
        // Finds the nearest row with an editor in the same column, passing over rows without one;
        // if there is none, the current cell stays.
        for (int r = curRow_ + step; r >= 0 && r < rows; r += step) {
            if (IsEditable(r, column)) {
                found = r;
                break;
            }
        }
        if (found < 0)
            return;
        row = found;
        break;
    }
    default:
        return;
    }
    EditCell(row, column);
}

void CTSListCtrl::scrollContentsBy(int dx, int dy)
{
    // An open editor covers a fixed place in the viewport, so it is committed and closed before
    // other cells move under it.
    if (combo_ && combo_->isVisible()) {
        combo_->EndEdit();
        combo_->hide();
    }
    if (edit_ && edit_->isVisible()) {
        edit_->EndEdit();
        edit_->hide();
    }
    QTableView::scrollContentsBy(dx, dy);
    // Has to follow the base class, whose scrolling sets the header offset that is corrected here.
    KeepWholeColumnAtLeft();
}

void CTSListCtrl::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // A hidden column has no place to scroll to, so a shown cell of the same row is used instead.
    const QModelIndex shown = index.isValid() ? ShownCell(index.row(), index.column()) : index;
    QTableView::scrollTo(shown.isValid() ? shown : index, hint);
}

// The nearest shown column to the left, else the nearest to the right: with columns 0 and 1
// hidden, column 1 gives column 2. The index is invalid when every column is hidden.
QModelIndex CTSListCtrl::ShownCell(int row, int column) const
{
    if (!isColumnHidden(column))
        return model()->index(row, column);
    for (int left = column - 1; left >= 0; --left)
        if (!isColumnHidden(left))
            return model()->index(row, left);
    for (int right = column + 1; right < columnCount(); ++right)
        if (!isColumnHidden(right))
            return model()->index(row, right);
    return {};
}

void CTSListCtrl::KeepWholeColumnAtLeft()
{
    // Scrolled sideways by whole columns, the list still puts the end of its last column at its
    // right edge when it reaches the end of its range, which cuts the first column shown (an
    // Index of 1999 read as "999"). There it starts at that column's left edge instead; the last
    // column still shows whole, with room to spare after it.
    QScrollBar& across = *horizontalScrollBar();
    if (horizontalScrollMode() != QAbstractItemView::ScrollPerItem || across.maximum() <= 0 ||
        across.value() != across.maximum())
        return;
    QHeaderView& header = *horizontalHeader();
    const int before = header.offset();
    // In this mode the bar counts columns, so its value names the column whose left edge belongs
    // at the edge of the view.
    header.setOffsetToSectionPosition(across.value());
    if (header.offset() != before)
        viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// CComboAutoComplete

CComboAutoComplete::CComboAutoComplete(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    lineEdit()->installEventFilter(this);
    // textEdited is sent for the user's changes and not for setText, so the text that OnEditChange
    // puts in does not call it again.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& typed) { OnEditChange(typed); });
}

void CComboAutoComplete::keyPressEvent(QKeyEvent* event)
{
    // After Delete or Backspace nothing is completed, otherwise the part just removed would come
    // straight back.
    autoComplete_ = event->key() != Qt::Key_Delete && event->key() != Qt::Key_Backspace;
    QComboBox::keyPressEvent(event);
}

bool CComboAutoComplete::eventFilter(QObject* watched, QEvent* event)
{
    // Notes the key for presses that reach the line edit directly, then lets the event go on as
    // usual.
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        autoComplete_ = key != Qt::Key_Delete && key != Qt::Key_Backspace;
    }
    return QComboBox::eventFilter(watched, event);
}

void CComboAutoComplete::OnEditChange(const QString& typed)
{
    if (!autoComplete_)
        return;
    QLineEdit* edit = lineEdit();
    // Read before the text is replaced, because that moves the caret.
    const int cursor = edit->cursorPosition();
    // The search ignores case, so a match also gives the typed letters the item's spelling: "lo"
    // becomes "London".
    const int found = findText(typed, Qt::MatchStartsWith);
    if (found >= 0) {
        setCurrentIndex(found);
    } else {
        edit->setText(typed);
        edit->setCursorPosition(cursor);
    }
    if (cursor < typed.size()) {
        // Typing inside the text: the caret stays where it was.
        edit->setCursorPosition(cursor);
    } else {
        const QString completed = edit->text();
        // The negative length selects backwards from the end, which leaves the caret behind the
        // typed part. For "Lo" completed to "London" it is setSelection(6, -4): "ndon" is selected
        // and the next key replaces it. Without a match the length is 0 and nothing is selected.
        edit->setSelection(completed.size(), typed.size() - completed.size());
    }
}

/*
 * Shows the custom status table as a list with two rows per device, beside a tree whose devices
 * are dragged or double-clicked into it; a second dialog edits the selected devices' names. The
 * model's rows hold the data: cell edits are copied into them one by one, while drops, deletes and
 * edits change the rows and rebuild the list through Fill. Selection flows the other way, so
 * TakeSelection must run before the model acts on it. List row i and model row i must stay the
 * same row. Names reach the editor's table only on Save or OK.
 */
#include "srcdest/CustomStatusDlg.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include "controller/PageWidgets.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/TSListCtrl.h"
#include "srcdest/DialogWidgets.h"

namespace {

constexpr int kStatusRowHeight = 18;
constexpr const char* kStatusChars = "1234567890 abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-";
constexpr const char* kEditChars = "1234567890 abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The list reports a cell as one int, with the row above the low 16 bits and the column in the low
// 8: 196613 is 3 * 65536 + 5, so row 3, column 5.
int RowOf(int packed) { return packed / 65536; }
int ColumnOf(int packed) { return packed & 0xFF; }

}  // namespace

int CCustomStatusModel::RunModal() { return srcdestwidgets::RunWindow<CCustomStatusDlg>(*this); }

int CEditCustomStatusModel::RunModal() { return srcdestwidgets::RunWindow<CEditCustomStatusDlg>(*this); }

// ---------------------------------------------------------------------------------------------
// CCustomStatusTree

CCustomStatusTree::CCustomStatusTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

// The root fails the parent test. That matters when no devices were loaded: the root then has no
// children either and would pass for a device.
QStringList CCustomStatusTree::SelectedNames() const
{
    QStringList names;
    for (QTreeWidgetItem* item : selectedItems())
        if (item->childCount() == 0 && item->parent())
            names.append(item->text(0));
    return names;
}

// The caller owns the returned data; in a drag Qt takes it over from mimeData. Names are separated
// by line feeds, so a name must not contain one itself.
QMimeData* CCustomStatusTree::NamesData(const QStringList& names)
{
    auto* data = new QMimeData;
    data->setData(kMimeType, names.join('\n').toUtf8());
    return data;
}

// Foreign data gives an empty list, and so does a drag of the root alone, since empty parts are
// skipped; ViewportDragEvent refuses both alike.
QStringList CCustomStatusTree::NamesOf(const QMimeData& data)
{
    if (!data.hasFormat(kMimeType))
        return {};
    return QString::fromUtf8(data.data(kMimeType)).split('\n', Qt::SkipEmptyParts);
}

QStringList CCustomStatusTree::mimeTypes() const { return {kMimeType}; }

// The items argument stays unused: SelectedNames reads the selection itself and leaves the root
// out.
QMimeData* CCustomStatusTree::mimeData(const QList<QTreeWidgetItem*>&) const { return NamesData(SelectedNames()); }

// ---------------------------------------------------------------------------------------------
// CCustomStatusDlg

CCustomStatusDlg::CCustomStatusDlg(CCustomStatusModel& model, QWidget* parent) : QDialog(parent), model_(model)
{
    setWindowTitle("Custom Status Configuration");
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;

    auto* box = new QGroupBox(QString::fromStdString(model.KindTitle()), this);
    box->setObjectName(QString::number(kTreeBox));
    auto* boxLayout = new QVBoxLayout(box);
    tree_ = new CCustomStatusTree(box);
    tree_->setObjectName(QString::number(kTree));
    tree_->setMinimumWidth(160);
    auto* root = new QTreeWidgetItem(tree_, {QString::fromStdString(model.KindTitle())});
    root->setData(0, Qt::UserRole, -1);
    for (const CCustomStatusModel::TreeItem& device : model.Tree()) {
        auto* item = new QTreeWidgetItem(root, {QString::fromStdString(device.name)});
        item->setData(0, Qt::UserRole, device.deviceIndex);
    }
    root->setExpanded(true);
    boxLayout->addWidget(tree_);
    body->addWidget(box);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { OnTreeDoubleClick(); });

    list_ = new CTSListCtrl(this);
    list_->setObjectName(QString::number(kList));
    list_->SetListId(model.IsSources() ? 0 : 1);
    list_->verticalHeader()->hide();
    const std::vector<std::string>& titles = model.Titles();
    int width = 0;
    for (size_t column = 0; column < titles.size(); ++column) {
        // Where the columns start: the fitting below widens any whose title or cells need more.
        const int columnWidth = column == 0 ? 40 : 80;
        list_->InsertColumn(static_cast<int>(column), QString::fromStdString(titles[column]), columnWidth);
        // An editor is set per column, so the limit of 8 holds for both rows of a pair. The
        // tighter limit of 4 for the lower row is checked after the edit, in OnCellEdited.
        const bool names = column >= static_cast<size_t>(CCustomStatusModel::kFirstNameColumn);
        list_->SetColumnEditor(static_cast<int>(column), names ? 2 : 0, 0, names ? 8 : -1, names ? kStatusChars : "",
                               kStatusRowHeight);
        width += columnWidth;
    }
    // Four columns give 40 + 3 * 80 = 280, so a minimum width of 304. Thirteen would give 1024 and
    // are held at 900, so that many levels do not force a very wide dialog.
    list_->setMinimumSize(std::min(width + 24, 900), 360);
    list_->setAcceptDrops(true);
    list_->viewport()->setAcceptDrops(true);
    // Two filters are needed: Qt delivers drags over the cells to the viewport, but key presses to
    // the list itself.
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    body->addWidget(list_, 1);
    layout->addLayout(body, 1);
    connect(list_, &CTSListCtrl::CellTextChanged, this, [this](int packed, const QString&) { OnCellEdited(packed); });
    connect(list_, &CTSListCtrl::SelectionChanged, this, [this] { SelectPairs(); });

    auto* buttons = new QHBoxLayout;
    auto* remove = new QPushButton("&Delete", this);
    remove->setObjectName(QString::number(kDelete));
    auto* save = new QPushButton("Save", this);
    save->setObjectName(QString::number(kSave));
    // Push buttons in a QDialog are auto-default unless told otherwise; without these two calls
    // Enter could trigger Save or Delete.
    save->setAutoDefault(false);
    remove->setAutoDefault(false);
    connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    buttons->addWidget(remove);
    buttons->addWidget(save);
    buttons->addStretch();
    layout->addLayout(buttons);
    pagewidgets::AddOkCancel(*this, *layout);
    // The rows go in before the fitting, which takes cell texts into account as well as titles.
    Fill();
    velk::FitTable(*list_);
    velk::FitDialog(*this);
}

void CCustomStatusDlg::Fill()
{
    const std::vector<CCustomStatusModel::Row>& rows = model_.Rows();
    // While this is set, SelectPairs ignores selection signals. Otherwise emptying the list could
    // make it copy "nothing selected" into the rows, and the flags read further down would be
    // lost.
    selecting_ = true;
    list_->DeleteAllItems();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = list_->InsertItem(static_cast<int>(i), {});
        for (size_t column = 0; column < rows[i].cells.size(); ++column)
            list_->SetItemText(row, static_cast<int>(column), QString::fromStdString(rows[i].cells[column]));
        if (rows[i].selected)
            list_->selectionModel()->select(list_->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    velk::FitColumns(*list_);
    selecting_ = false;
}

// Overwrites every selected flag with what the list shows. It relies on the list having been
// filled from these same rows, in the same order.
void CCustomStatusDlg::TakeSelection()
{
    std::vector<CCustomStatusModel::Row>& rows = model_.Rows();
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].selected = list_->selectionModel()->isRowSelected(static_cast<int>(i), QModelIndex());
}

void CCustomStatusDlg::SelectPairs()
{
    if (selecting_)
        return;
    // A row is selected together with its partner.
    selecting_ = true;
    // The selection made on screen comes first into the rows, is widened to whole pairs there, and
    // the rows this adds are then selected in the list. Clicking row 5 thus ends with rows 4 and 5
    // selected. The flag set above keeps the select calls below from entering this method again.
    TakeSelection();
    const size_t count = model_.Rows().size();
    for (size_t row = 0; row < count; ++row)
        if (model_.Rows()[row].selected)
            model_.SelectPair(static_cast<int>(row), false);
    for (size_t row = 0; row < count; ++row)
        if (model_.Rows()[row].selected && !list_->selectionModel()->isRowSelected(static_cast<int>(row), QModelIndex()))
            list_->selectionModel()->select(list_->model()->index(static_cast<int>(row), 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selecting_ = false;
}

void CCustomStatusDlg::OnCellEdited(int packed)
{
    const int row = RowOf(packed);
    const int column = ColumnOf(packed);
    std::vector<CCustomStatusModel::Row>& rows = model_.Rows();
    // The row and column come from the list, so they are checked against the model before they
    // index its cells.
    if (row < 0 || row >= static_cast<int>(rows.size()) || column >= static_cast<int>(rows[static_cast<size_t>(row)].cells.size()))
        return;
    // The text has to be in the row before CellEdited runs, because that method measures the
    // stored cell. A refused name therefore stays in the row while its cell is reopened, and
    // CheckNames still stops it at save.
    rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)] = list_->GetItemText(row, column).toStdString();
    // A 4-character name that is too long is corrected in its cell.
    if (!model_.CellEdited(row, column))
        list_->EditCell(row, column);
}

void CCustomStatusDlg::DropAt(const QStringList& names, int row)
{
    std::vector<std::string> dropped;
    for (const QString& name : names)
        dropped.push_back(name.toStdString());
    model_.Drop(dropped, row);
    Fill();
}

void CCustomStatusDlg::OnTreeDoubleClick()
{
    const QStringList names = tree_->SelectedNames();
    // Both counts are needed: the root alone is one selected item but no name, and the root
    // together with one device is one name but two items.
    if (tree_->selectedItems().size() != 1 || names.size() != 1)
        return;
    if (model_.AddByDoubleClick(names.front().toStdString()))
        Fill();
}

void CCustomStatusDlg::OnDelete()
{
    // An open cell editor is closed first, so that its text is not left behind when Fill throws
    // the list rows away. Fill also runs when the user declines, and then shows the same rows
    // again.
    list_->CommitInPlaceEdit();
    TakeSelection();
    model_.DeleteSelected();
    Fill();
}

void CCustomStatusDlg::OnEdit()
{
    list_->CommitInPlaceEdit();
    TakeSelection();
    // Returns only after the edit dialog is closed; Fill then shows the names it put into the
    // rows.
    model_.OnEdit();
    Fill();
}

void CCustomStatusDlg::OnSave()
{
    list_->CommitInPlaceEdit();
    model_.WriteCustomStatus();
}

void CCustomStatusDlg::accept()
{
    list_->CommitInPlaceEdit();
    // When a name is refused the dialog stays open with the edits intact, so the user can correct
    // them. OnSave writes in the same way but never closes.
    if (model_.WriteCustomStatus())
        QDialog::accept();
}

bool CCustomStatusDlg::ListKey(const QKeyEvent& key)
{
    const bool control = key.modifiers() & Qt::ControlModifier;
    if (key.key() == Qt::Key_Delete || (control && key.key() == Qt::Key_D)) {
        OnDelete();
        return true;
    }
    // Returning true consumes the key. Without that, Enter would travel on to the dialog and could
    // press its default button instead of opening the edit dialog.
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || (control && key.key() == Qt::Key_E)) {
        OnEdit();
        return true;
    }
    return false;
}

bool CCustomStatusDlg::ViewportDragEvent(QEvent* event)
{
    // One cast serves all three events, as Qt derives QDragEnterEvent from QDragMoveEvent and that
    // from QDropEvent.
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList names = drop->mimeData() ? CCustomStatusTree::NamesOf(*drop->mimeData()) : QStringList();
    if (names.isEmpty())
        return false;
    // rowAt gives -1 below the last row; the row count then stands for "append". With 6 rows, a
    // drop in the empty area goes to row 6.
    const int under = list_->rowAt(drop->position().toPoint().y());
    const int row = under < 0 ? list_->rowCount() : under;
    if (event->type() == QEvent::Drop)
        DropAt(names, row);
    else if (list_->selectionModel()->selectedRows().isEmpty() && under >= 0)
        // The row a drop would land on carries the focus frame.
        list_->selectionModel()->setCurrentIndex(list_->model()->index(under, 0), QItemSelectionModel::NoUpdate);
    // Enter and move events have to be accepted too, or Qt would not deliver the drop.
    drop->acceptProposedAction();
    return true;
}

bool CCustomStatusDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_->viewport() &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop))
        return ViewportDragEvent(event);
    if (watched == list_ && event->type() == QEvent::KeyPress)
        return ListKey(static_cast<const QKeyEvent&>(*event));
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// CEditCustomStatusDlg

CEditCustomStatusDlg::CEditCustomStatusDlg(CEditCustomStatusModel& model, QWidget* parent)
    : QDialog(parent), model_(model)
{
    setWindowTitle("Edit Custom Status");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Index: " + QString::fromStdString(model.index), this));
    layout->addWidget(new QLabel("Device:" + QString::fromStdString(model.device), this));
    list_ = new CTSListCtrl(this);
    list_->setObjectName(QString::number(kList));
    list_->verticalHeader()->hide();
    list_->InsertColumn(0, "Levels", 97);
    list_->InsertColumn(1, "8 Char Name", 82);
    list_->InsertColumn(2, "4 Char Name", 82);
    list_->SetColumnEditor(0, 0, 0, -1, "", kStatusRowHeight);
    list_->SetColumnEditor(1, 2, 0, 8, kEditChars, kStatusRowHeight);
    // Each name length has a column of its own here, so the limit of 4 can be set on the editor
    // directly, unlike in the main list.
    list_->SetColumnEditor(2, 2, 0, 4, kEditChars, kStatusRowHeight);
    list_->setMinimumSize(97 + 82 + 82 + 24, 220);
    // Rows are added in the order of model.names, and accept reads them back by the same index.
    for (size_t i = 0; i < model.names.size(); ++i) {
        const int row = list_->InsertItem(static_cast<int>(i), QString::fromStdString(model.names[i].level));
        list_->SetItemText(row, 1, QString::fromStdString(model.names[i].name8));
        list_->SetItemText(row, 2, QString::fromStdString(model.names[i].name4));
    }
    layout->addWidget(list_, 1);
    pagewidgets::AddOkCancel(*this, *layout);
    velk::FitTable(*list_);
    velk::FitDialog(*this);
}

void CEditCustomStatusDlg::accept()
{
    list_->CommitInPlaceEdit();
    // The model is changed only on OK, after the last open cell is committed; Cancel leaves its
    // names as they were. Lengths are not checked here but when the table is written.
    for (size_t i = 0; i < model_.names.size(); ++i) {
        model_.names[i].name8 = list_->GetItemText(static_cast<int>(i), 1).toStdString();
        model_.names[i].name4 = list_->GetItemText(static_cast<int>(i), 2).toStdString();
    }
    QDialog::accept();
}

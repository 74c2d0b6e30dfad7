/*
 * Shows one CAuxGridTable as a Qt table view and turns mouse, keyboard and menu input into calls
 * on that table. Changes come back the other way: the table calls the listener set in the
 * constructor, which updates the model, the section sizes, the geometry or the visibility. Model
 * and table share the same row and column numbers, with the table's own headers at 0, so Qt's
 * header widgets are hidden and serve for section sizes. The rules for commands are looked up by
 * view name when an event arrives. Cell blocks pass through the clipboard in a counted binary
 * form.
 */
#include "app/views/AuxGridView.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include "app/VelkApp.h"
#include "app/Navigation.h"

namespace {

// The colour is packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8000
// gives 255, 128, 0. Higher bits are dropped and the result is opaque.
QColor ToColor(AuxColour colour)
{
    return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

// Writes the number of lines, then for each line its number of texts and the texts. One line
// holding "AB" takes 4 + 4 + 8 = 16 bytes, as QDataStream writes a string as a 4-byte length and
// two bytes a character. DecodeBlock must read in exactly this order.
QByteArray EncodeBlock(const std::vector<std::vector<std::string>>& block)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << static_cast<quint32>(block.size());
    for (const auto& line : block) {
        out << static_cast<quint32>(line.size());
        for (const auto& text : line)
            out << QString::fromStdString(text);
    }
    return bytes;
}

// A block that ends early or claims more than it carries is refused whole.
bool DecodeBlock(const QByteArray& bytes, std::vector<std::vector<std::string>>& block)
{
    QDataStream in(bytes);
    quint32 lines = 0;
    in >> lines;
    // A line takes at least the four bytes of its count, so a true line count cannot exceed the
    // byte count. A 16-byte block that claims a million lines is refused here, before the loop
    // starts.
    if (in.status() != QDataStream::Ok || lines > static_cast<quint32>(bytes.size()))
        return false;
    for (quint32 i = 0; i < lines; ++i) {
        quint32 count = 0;
        in >> count;
        // The same bound for the texts of one line, which also take at least four bytes each.
        if (in.status() != QDataStream::Ok || count > static_cast<quint32>(bytes.size()))
            return false;
        // The line joins the block before its texts are read, so after a false return the block
        // may hold a part of the data; the caller must then drop it.
        auto& line = block.emplace_back();
        for (quint32 j = 0; j < count; ++j) {
            QString text;
            in >> text;
            if (in.status() != QDataStream::Ok)
                return false;
            line.push_back(text.toStdString());
        }
    }
    return true;
}

}  // namespace

CAuxGridModel::CAuxGridModel(CAuxGridTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}

int CAuxGridModel::rowCount(const QModelIndex& parent) const
{
    // The table's count leaves out the title row, hence the one added: 3 rows are 4 in the model.
    // A valid parent has no children, since the model is flat.
    return parent.isValid() ? 0 : table_.GetRowCount() + 1;
}

int CAuxGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : table_.GetColCount() + 1;
}

QVariant CAuxGridModel::data(const QModelIndex& index, int role) const
{
    const CAuxGridTable::Cell& cell = table_.GetCell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(cell.value);
    case Qt::BackgroundRole:
        return ToColor(cell.interior);
    case Qt::ForegroundRole:
        return ToColor(cell.textColour);
    // Other roles, such as font and alignment, get an empty value, which leaves them to Qt's
    // defaults.
    default:
        return {};
    }
}

Qt::ItemFlags CAuxGridModel::flags(const QModelIndex& index) const
{
    // Without the editable flag Qt opens no editor in a cell; values change through the table.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void CAuxGridModel::CellChanged(int row, int column)
{
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell);
}

void CAuxGridModel::LayoutChanged()
{
    // A reset makes Qt ask for the row and column counts again. It also clears the selection and
    // the current cell.
    beginResetModel();
    endResetModel();
}

CAuxGridView::CAuxGridView(CAuxGridTable& table, QWidget* parent) : QTableView(parent), table_(table)
{
    setObjectName(QString::number(table.WindowId()));
    model_ = new CAuxGridModel(table, this);
    setModel(model_);
    // Row 0 and column 0 of the table are its headers.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Without this the style's own minimum would keep rows from being as low as the table asks.
    verticalHeader()->setMinimumSectionSize(1);
    setFrameShape(QFrame::Box);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The bar is always there, so ColumnsWidth can always count its width.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    table_.SetChangeListener([this](CAuxGridTable::Change change, int row, int column) {
        switch (change) {
        case CAuxGridTable::Change::Cell:
            model_->CellChanged(row, column);
            // A new header text may widen its column, and a wider column may need a wider grid, so
            // the fit comes before the placement.
            if (row == 0 || column == 0) {
                FitHeaderCell(row, column);
                ApplyPlacement();
            }
            break;
        case CAuxGridTable::Change::Layout:
            // The reset comes first: ApplyLayout sets sizes on sections that must already match
            // the table's new counts.
            model_->LayoutChanged();
            ApplyLayout();
            break;
        case CAuxGridTable::Change::Placement:
            ApplyPlacement();
            break;
        case CAuxGridTable::Change::Visibility:
            setVisible(table_.IsVisible());
            break;
        }
    });
    // The listener reports later changes only, so the table's present state is applied once by
    // hand.
    ApplyLayout();
    ApplyPlacement();
    setVisible(table_.IsVisible());
    viewName_ = [] {
        const CVelkApp* app = CVelkApp::Instance();
        return app ? app->Navigation.CurrentViewName : std::string();
    };
}

CAuxGridView::~CAuxGridView()
{
    // The listener holds a pointer to this view, and the table lives on after it.
    table_.SetChangeListener(nullptr);
}

void CAuxGridView::ApplyLayout()
{
    // The default goes in first; the row loop below then sets just the heights that differ from
    // it.
    const int defaultHeight = table_.GetDefaultRowHeight();
    if (defaultHeight > 0)
        verticalHeader()->setDefaultSectionSize(defaultHeight);
    // A width of 0 or more is taken as it is. A negative one means the column is measured from its
    // text: a text of 50 pixels with a margin of 6 and a grid line of 1 gives 57. With neither,
    // the column keeps its width.
    for (int column = 0; column <= table_.GetColCount(); ++column) {
        const CAuxGridTable::ColumnWidth width = table_.GetColWidth(column);
        if (width.pixels >= 0)
            setColumnWidth(column, width.pixels);
        else if (!width.measuredText.empty())
            setColumnWidth(column, fontMetrics().horizontalAdvance(QString::fromStdString(width.measuredText)) + TextMargin() +
                                       (showGrid() ? 1 : 0));
    }
    for (int row = 0; row <= table_.GetRowCount(); ++row)
        if (const int height = table_.GetRowHeight(row); height > 0 && height != defaultHeight)
            setRowHeight(row, height);
    // Must come after the widths and heights above, since it compares the headers with them and
    // enlarges what is too small.
    FitHeaders();
}

int CAuxGridView::TextMargin() const
{
    // What the item delegate keeps on each side of a cell's text.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
}

void CAuxGridView::FitHeaders()
{
    for (int column = 0; column <= table_.GetColCount(); ++column)
        FitHeaderCell(0, column);
    // Starts at row 1 because the corner cell was fitted in the loop above.
    for (int row = 1; row <= table_.GetRowCount(); ++row)
        FitHeaderCell(row, 0);
    ApplyPlacement();
}

void CAuxGridView::FitHeaderCell(int row, int column)
{
    // What the cell's delegate needs to draw its text unelided, margins and grid line included.
    const int line = showGrid() ? 1 : 0;
    // An empty text gives the invalid QSize, whose sides are -1, so neither comparison below holds
    // and nothing is resized. Sizes only grow here: a column of 40 whose header needs 55 and a
    // grid line becomes 56, while one of 80 stays.
    const QSize text = table_.GetCell(row, column).value.empty()
                           ? QSize()
                           : sizeHintForIndex(model_->index(row, column)) + QSize(line, line);
    // A column of no width is one the grid keeps out of sight.
    if (columnWidth(column) > 0 && columnWidth(column) < text.width())
        setColumnWidth(column, text.width());
    if (row == 0 && rowHeight(0) < text.height())
        setRowHeight(0, text.height());
}

int CAuxGridView::ColumnsWidth() const
{
    // With a frame of 1, a scroll bar of 16 and columns of 40 and 60 the result is 2 + 16 + 100 =
    // 118.
    int columns = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < model_->columnCount(); ++column)
        columns += isColumnHidden(column) ? 0 : columnWidth(column);
    return columns;
}

int CAuxGridView::RowHeight() const
{
    // The first data row stands for them all; a table with just its title row gives the default
    // height.
    return model_->rowCount() > 1 ? rowHeight(1) : verticalHeader()->defaultSectionSize();
}

void CAuxGridView::ApplyPlacement()
{
    // A placement of width 100 whose columns need 118 is set to 118. A width of 0 or less passes
    // through unchanged, so a grid placed without width is not opened up by its columns.
    const CAuxGridTable::Placement& place = table_.GetPlacement();
    // A grid is never narrower than its columns: none hides behind the scroll bar.
    const int width = place.width > 0 ? std::max(place.width, ColumnsWidth()) : place.width;
    setGeometry(place.x, place.y, width, place.height);
}

bool CAuxGridView::SelectedBlock(int& top, int& left, int& bottom, int& right) const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return false;
    // The start values lie outside any index, so the first selected cell replaces all four. Cells
    // (2,1) and (4,3) give rows 2 to 4 and columns 1 to 3, the unselected cells between them
    // included.
    top = left = std::numeric_limits<int>::max();
    bottom = right = -1;
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        left = std::min(left, index.column());
        bottom = std::max(bottom, index.row());
        right = std::max(right, index.column());
    }
    return true;
}

void CAuxGridView::CopySelection()
{
    int top, left, bottom, right;
    if (!table_.AllowsCellCopy() || !SelectedBlock(top, left, bottom, right))
        return;
    auto* mime = new QMimeData;
    mime->setData(kMimeType, EncodeBlock(table_.CopyCells(top, left, bottom, right)));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

void CAuxGridView::CutSelection()
{
    int top, left, bottom, right;
    if (!table_.AllowsCellCopy() || !SelectedBlock(top, left, bottom, right))
        return;
    // The copy must be made before the cells are emptied. With rows 0 to 2 and columns 0 to 1
    // selected, all six cells are copied but only (1,1) and (2,1) are cleared, as the loops start
    // at 1.
    CopySelection();
    for (int row = std::max(top, 1); row <= bottom; ++row)
        for (int column = std::max(left, 1); column <= right; ++column)
            table_.SetValue(row, column, {});
}

void CAuxGridView::Paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // The block goes in at the current cell, which need not be the top left of the selection.
    const QModelIndex at = currentIndex();
    if (!table_.AllowsCellCopy() || !mime || !mime->hasFormat(kMimeType) || !at.isValid())
        return;
    std::vector<std::vector<std::string>> block;
    if (DecodeBlock(mime->data(kMimeType), block))
        table_.PasteCells(at.row(), at.column(), block);
}

AuxGridViewRules CAuxGridView::Rules() const
{
    // Asked anew at each use, because the name of the view shown can change while the grid lives.
    // An empty source counts as an empty name.
    return AuxGridRulesForView(viewName_ ? viewName_() : std::string());
}

AuxGridSelection CAuxGridView::Selection() const
{
    AuxGridSelection selection;
    // Qt lists a row here when all its columns are selected, and in no fixed order, hence the
    // sort. Single selected cells show up through the current cell alone, which is -1, -1 when
    // there is none.
    for (const QModelIndex& row : selectionModel()->selectedRows())
        selection.wholeRows.push_back(row.row());
    std::sort(selection.wholeRows.begin(), selection.wholeRows.end());
    const QModelIndex current = currentIndex();
    selection.currentRow = current.isValid() ? current.row() : -1;
    selection.currentColumn = current.isValid() ? current.column() : -1;
    return selection;
}

void CAuxGridView::OnGridCommand(int command)
{
    // The same flag goes with deletions and inheritance changes, whether they come from the menu,
    // the mouse or the Delete key.
    const bool tell = Rules().templateRows;
    switch (command) {
    case kAuxGridDeleteCommand:
        table_.DeleteRows(Selection(), tell);
        break;
    case kAuxGridInheritCommand:
        table_.SetInheritOnRows(Selection(), 1, tell);
        break;
    case kAuxGridNoInheritCommand:
        table_.SetInheritOnRows(Selection(), 0, tell);
        break;
    default:
        break;
    }
}

void CAuxGridView::ShowContextMenu(QPoint globalPoint)
{
    if (!menu_) {
        // The commands come back to this grid, whichever grid shows the menu next.
        menu_ = new QMenu(kAuxGridMenuTitle, this);
        menu_->setObjectName(QString::number(kAuxGridMenu));
        for (const auto& [command, text] : {std::pair{kAuxGridDeleteCommand, kAuxGridDeleteText},
                                            std::pair{kAuxGridInheritCommand, kAuxGridInheritText},
                                            std::pair{kAuxGridNoInheritCommand, kAuxGridNoInheritText}}) {
            QAction* action = menu_->addAction(text);
            action->setData(command);
            // The command is copied into the lambda, since the loop variable is gone when the
            // action fires.
            connect(action, &QAction::triggered, this, [this, command = command] { OnGridCommand(command); });
        }
    }
    // Returns at once; OnGridCommand runs later and reads the selection as it is then.
    menu_->popup(globalPoint);
}

void CAuxGridView::OnLButtonUpCell(QPoint point, int& row, int& column) const
{
    // Rows and columns are looked up in viewport coordinates, which start inside the frame. Past
    // the last row or column the lookup gives -1, which the test below also catches.
    const QPoint inViewport = viewport()->mapFrom(this, point);
    row = rowAt(inViewport.y());
    column = columnAt(inViewport.x());
    // Row 0 and column 0 hold the headers: they are no cell.
    if (row < 1 || column < 1 || !viewport()->rect().contains(inViewport)) {
        row = -1;
        column = -1;
    }
}

void CAuxGridView::FitWidthToText(QRect& rect, const std::array<std::string, 3>& texts)
{
    const QFontMetrics metrics = fontMetrics();
    const CAuxGridTable::Placement placed =
        table_.FitWidthToText({rect.x(), rect.y(), rect.width(), rect.height()}, texts, [&metrics](const std::string& text) {
            return metrics.horizontalAdvance(QString::fromStdString(text));
        });
    rect = QRect(placed.x, placed.y, placed.width, placed.height);
    // Wider when its columns ask for more.
    rect.setWidth(std::max(rect.width(), width()));
}

void CAuxGridView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && index.column() == 0 && index.row() > 0) {
        // The row number selects its whole row, with Control added to the rows selected.
        const auto how = event->modifiers() & Qt::ControlModifier ? QItemSelectionModel::Toggle
                                                                  : QItemSelectionModel::ClearAndSelect;
        // With Control a second click on the same number takes the row out of the selection again.
        selectionModel()->select(index, how | QItemSelectionModel::Rows);
        // The current cell moves to the first data column, so that a paste starts there and not on
        // the row number. NoUpdate keeps the selection just made.
        selectionModel()->setCurrentIndex(model_->index(index.row(), 1), QItemSelectionModel::NoUpdate);
        return;
    }
    QTableView::mousePressEvent(event);
}

void CAuxGridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        const AuxGridViewRules rules = Rules();
        switch (rules.OnRightClick(Selection())) {
        case AuxGridViewRules::RightClick::ShowMenu:
            ShowContextMenu(event->globalPosition().toPoint());
            break;
        case AuxGridViewRules::RightClick::DeleteRows:
            table_.DeleteRows(Selection(), rules.templateRows);
            break;
        case AuxGridViewRules::RightClick::Nothing:
            break;
        }
    }
    QTableView::mouseReleaseEvent(event);
}

void CAuxGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        table_.ToggleInheritOnRow(Selection(), Rules().templateRows);
    QTableView::mouseDoubleClickEvent(event);
}

void CAuxGridView::keyPressEvent(QKeyEvent* event)
{
    // Cut must be tested before the Delete key: on some platforms Shift+Delete is a standard
    // shortcut for it.
    if (event == QKeySequence::Copy) {
        CopySelection();
    } else if (event == QKeySequence::Cut) {
        CutSelection();
    } else if (event == QKeySequence::Paste) {
        Paste();
    } else if (event->key() == Qt::Key_Delete) {
        // Elsewhere than in the template views the key does nothing at all.
        const AuxGridViewRules rules = Rules();
        if (rules.DeleteKeyDeletes())
            table_.DeleteRows(Selection(), rules.templateRows);
    } else {
        QTableView::keyPressEvent(event);
    }
}

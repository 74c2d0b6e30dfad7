#include "app/views/AuxGridView.h"

#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>

namespace {

QColor ToColor(AuxColour colour)
{
    return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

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
    if (in.status() != QDataStream::Ok || lines > static_cast<quint32>(bytes.size()))
        return false;
    for (quint32 i = 0; i < lines; ++i) {
        quint32 count = 0;
        in >> count;
        if (in.status() != QDataStream::Ok || count > static_cast<quint32>(bytes.size()))
            return false;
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
    default:
        return {};
    }
}

Qt::ItemFlags CAuxGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void CAuxGridModel::CellChanged(int row, int column)
{
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell);
}

void CAuxGridModel::LayoutChanged()
{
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
    verticalHeader()->setMinimumSectionSize(1);
    setFrameShape(QFrame::Box);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    table_.SetChangeListener([this](CAuxGridTable::Change change, int row, int column) {
        switch (change) {
        case CAuxGridTable::Change::Cell:
            model_->CellChanged(row, column);
            break;
        case CAuxGridTable::Change::Layout:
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
    ApplyLayout();
    ApplyPlacement();
    setVisible(table_.IsVisible());
}

CAuxGridView::~CAuxGridView()
{
    table_.SetChangeListener(nullptr);
}

void CAuxGridView::ApplyLayout()
{
    const int defaultHeight = table_.GetDefaultRowHeight();
    if (defaultHeight > 0)
        verticalHeader()->setDefaultSectionSize(defaultHeight);
    for (int column = 0; column <= table_.GetColCount(); ++column) {
        const CAuxGridTable::ColumnWidth width = table_.GetColWidth(column);
        if (width.pixels >= 0)
            setColumnWidth(column, width.pixels);
        else if (!width.measuredText.empty())
            setColumnWidth(column, fontMetrics().horizontalAdvance(QString::fromStdString(width.measuredText)));
    }
    for (int row = 0; row <= table_.GetRowCount(); ++row)
        if (const int height = table_.GetRowHeight(row); height > 0 && height != defaultHeight)
            setRowHeight(row, height);
}

void CAuxGridView::ApplyPlacement()
{
    const CAuxGridTable::Placement& place = table_.GetPlacement();
    setGeometry(place.x, place.y, place.width, place.height);
}

bool CAuxGridView::SelectedBlock(int& top, int& left, int& bottom, int& right) const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return false;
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
    QApplication::clipboard()->setMimeData(mime);
}

void CAuxGridView::CutSelection()
{
    int top, left, bottom, right;
    if (!table_.AllowsCellCopy() || !SelectedBlock(top, left, bottom, right))
        return;
    CopySelection();
    for (int row = std::max(top, 1); row <= bottom; ++row)
        for (int column = std::max(left, 1); column <= right; ++column)
            table_.SetValue(row, column, {});
}

void CAuxGridView::Paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    const QModelIndex at = currentIndex();
    if (!table_.AllowsCellCopy() || !mime || !mime->hasFormat(kMimeType) || !at.isValid())
        return;
    std::vector<std::vector<std::string>> block;
    if (DecodeBlock(mime->data(kMimeType), block))
        table_.PasteCells(at.row(), at.column(), block);
}

void CAuxGridView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy)
        CopySelection();
    else if (event == QKeySequence::Cut)
        CutSelection();
    else if (event == QKeySequence::Paste)
        Paste();
    else
        QTableView::keyPressEvent(event);
}

#include "app/views/DlgProgDevStatus.h"

#include <algorithm>
#include <optional>

#include <QAbstractTableModel>
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextOption>
#include <QVBoxLayout>

// The list's rows as Qt sees them; every change redraws the whole list, as the dialog does.
class ProgListTableModel : public QAbstractTableModel {
public:
    explicit ProgListTableModel(ProgMultiColListBox& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : list_.GetRowCount(); }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : ProgMultiColListBox::kColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        return QString::fromStdString(list_.GetText(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const titles[] = {"Device", "Operation", "Result", "Progress", "Message"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= ProgMultiColListBox::kColumnCount)
            return {};
        return QString::fromLatin1(titles[section]);
    }
    void Reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    ProgMultiColListBox& list_;
};

namespace {

const QColor kNavy(0, 0, 128);

// Draws text cells white (navy when selected) and the progress column as the platform's
// progress bar with its percentage centred, as the total progress bar above the list.
class ProgressRowDelegate : public QStyledItemDelegate {
public:
    ProgressRowDelegate(const ProgMultiColListBox& list, QObject* parent) : QStyledItemDelegate(parent), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        const QString text = index.data().toString();
        const QRect cell = option.rect;
        painter->fillRect(cell, selected ? kNavy : Qt::white);
        if (index.column() != list_.GetProgressColumn()) {
            painter->setPen(selected ? Qt::white : Qt::black);
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, text);
        } else {
            DrawProgress(painter, option, ProgMultiColListBox::ReadNumber(text.toStdString()));
        }
        painter->restore();
    }

    // The bar of a cell: its number's percent (none reads as 0), the text "<n>%" centred, in
    // the highlight's text colour over the filled part and the text colour over the rest. (A
    // style may colour the whole text by how far the bar is filled: a "%" beyond the fill would
    // then be white on white.)
    static void DrawProgress(QPainter* painter, const QStyleOptionViewItem& option, std::optional<int> percent)
    {
        QStyleOptionProgressBar bar;
        bar.rect = option.rect.adjusted(kBarMargin, kBarMargin, -kBarMargin, -kBarMargin);
        bar.palette = option.palette;
        bar.fontMetrics = option.fontMetrics;
        bar.direction = option.direction;
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = percent ? std::clamp(*percent, 0, 100) : 0;
        bar.textVisible = false;
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);

        const QRect contents = style->subElementRect(QStyle::SE_ProgressBarContents, &bar, option.widget);
        const QRect filled(contents.left(), contents.top(), contents.width() * bar.progress / 100, contents.height());
        const QString text = QString::asprintf("%d%%", percent.value_or(0));
        const QTextOption centred(Qt::AlignAbsolute | Qt::AlignHCenter | Qt::AlignVCenter);
        const QPalette& palette = bar.palette;
        const auto drawTextIn = [&](const QRegion& part, QPalette::ColorRole role) {
            painter->save();
            painter->setClipRegion(part, Qt::IntersectClip);
            painter->setPen(palette.color(role));
            painter->drawText(bar.rect, text, centred);
            painter->restore();
        };
        drawTextIn(QRegion(bar.rect).subtracted(filled), QPalette::Text);
        if (!filled.isEmpty())
            drawTextIn(filled, QPalette::HighlightedText);
    }

private:
    static constexpr int kBarMargin = 2;  // the row's background around the bar
    const ProgMultiColListBox& list_;
};

}  // namespace

DlgProgDevStatus::DlgProgDevStatus(QWidget* parent) : QWidget(parent)
{
    setObjectName("291");
    // A page of its own on the working view's grey, as the dialog is.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);

    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(new QLabel("Total Progress", this));
    total_ = new QProgressBar(this);
    total_->setObjectName("1052");
    total_->setRange(0, 100);
    total_->setValue(0);
    total_->setAlignment(Qt::AlignCenter);  // the text in the bar on every platform style
    totalRow->addWidget(total_, 1);
    failed_ = new QLabel(this);
    failed_->hide();
    totalRow->addWidget(failed_);
    layout->addLayout(totalRow);

    auto* operations = new QGroupBox("Operation Status", this);
    auto* operationsLayout = new QVBoxLayout(operations);
    tableModel_ = new ProgListTableModel(model_.List(), this);
    list_ = new QTableView(operations);
    list_->setObjectName("1042");
    list_->setModel(tableModel_);
    list_->setItemDelegate(new ProgressRowDelegate(model_.List(), list_));
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->setShowGrid(false);
    // The widths were chosen for the system's small dialog font: a column is widened where
    // this font needs more room for the operation and result texts it shows.
    const int widths[] = {100, 75, 75, 100, 250};
    const char* const widest[] = {"", "Configuration", "In progress", "", ""};
    const int margin = 2 * list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 4;
    int allColumns = 0;
    for (int column = 0; column < ProgMultiColListBox::kColumnCount; ++column) {
        const int width = std::max(widths[column], list_->fontMetrics().horizontalAdvance(widest[column]) + margin);
        list_->setColumnWidth(column, width);
        allColumns += width;
    }
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The message column takes the rest of the frame.
    list_->horizontalHeader()->setStretchLastSection(true);
    // The page is never so narrow that a column is cut off.
    list_->setMinimumWidth(allColumns + 2 * list_->frameWidth() + list_->verticalScrollBar()->sizeHint().width());
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        ShowPending();
        const auto selected = SelectedIds();
        model_.List().OnColumnClick(column);
        Refresh(selected);
    });
    operationsLayout->addWidget(list_);
    remove_ = new QPushButton("Remove", operations);
    remove_->setObjectName("1081");
    connect(remove_, &QPushButton::clicked, this, [this] { OnRemove(); });
    operationsLayout->addWidget(remove_, 0, Qt::AlignLeft);
    layout->addWidget(operations, 3);

    auto* messageGroup = new QGroupBox("Messages", this);
    auto* messageLayout = new QVBoxLayout(messageGroup);
    messages_ = new QListWidget(messageGroup);
    messages_->setObjectName("1046");
    // Each line's size is kept with it (HintSize): a new line costs the list one text layout,
    // not one for every line it holds.
    messages_->installEventFilter(this);
    messageLayout->addWidget(messages_);
    layout->addWidget(messageGroup, 1);
}

DlgProgDevStatus::~DlgProgDevStatus() = default;

QEvent::Type DevMgrReportEvent::Type()
{
    return static_cast<QEvent::Type>(QEvent::User + DlgProgDevStatus::kReportMessage);
}

void DlgProgDevStatus::PostReport(std::unique_ptr<DevMgrCBMsg> report)
{
    // Posted even on the user-interface thread, so reports are always handled in order.
    QCoreApplication::postEvent(this, new DevMgrReportEvent(std::move(report)));
}

bool DlgProgDevStatus::event(QEvent* event)
{
    if (event->type() == DevMgrReportEvent::Type()) {
        TakeReports(*static_cast<DevMgrReportEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

// The first report of a turn of the event loop takes every report queued behind it, then the
// widgets show what they changed, once.
void DlgProgDevStatus::TakeReports(DevMgrReportEvent& first)
{
    if (takingReports_) {
        OnReportMessage(0, &first.Holder());
        return;
    }
    takingReports_ = true;
    OnReportMessage(0, &first.Holder());
    QCoreApplication::sendPostedEvents(this, DevMgrReportEvent::Type());
    takingReports_ = false;
    ShowPending();
}

int DlgProgDevStatus::OnReportMessage(int, DevMgrCBMsgHolder* holder)
{
    if (!holder || !holder->Get())
        return 0;
    const DevMgrCBMsg& report = *holder->Get();
    const auto* update = dynamic_cast<const DevMgrCBMsgDownloadUpdate*>(&report);
    // Lines and row updates among the reports of a turn reach the widgets together; whatever
    // else comes acts on the rows as they are shown, so what waits is shown first.
    const bool shownLater = update || report.GetKind() == DevMgrCBMsg::kGeneralStatus;
    if (!shownLater)
        ShowPending();
    const auto selected = shownLater ? std::set<int32_t>() : SelectedIds();
    if (update) {
        const int32_t id = update->GetRecord().commandId;
        const bool known = model_.List().FindRow(id) >= 0;
        model_.HandleReport(report);
        if (!model_.List().IsDrawingSuspended()) {
            rowsChanged_ = true;
            if (!known && model_.List().FindRow(id) >= 0)
                newRowId_ = id;
        }
    } else {
        model_.HandleReport(report);
        messagesChanged_ = messagesChanged_ || report.GetKind() == DevMgrCBMsg::kGeneralStatus;
    }
    if (listener_)
        listener_(report);
    if (!shownLater && !model_.List().IsDrawingSuspended())
        Refresh(selected);
    if (!takingReports_)
        ShowPending();
    holder->Release();
    return 0;
}

void DlgProgDevStatus::OnRemove()
{
    ShowPending();
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    model_.RemoveSelected(rows);
    Refresh({});
}

void DlgProgDevStatus::Clear()
{
    model_.Clear();
    rowsChanged_ = false;
    newRowId_.reset();
    messagesChanged_ = false;
    Refresh({});
    RefreshMessages();
}

// What the reports taken since the widgets were last brought up to date changed: the rows
// redrawn once (the selected commands staying selected), the newest new row scrolled into view,
// the lines brought to the model's.
void DlgProgDevStatus::ShowPending()
{
    if (rowsChanged_) {
        rowsChanged_ = false;
        Refresh(SelectedIds());
        const int row = newRowId_ ? model_.List().FindRow(*newRowId_) : -1;
        if (row >= 0)
            list_->scrollTo(tableModel_->index(row, 0));
        newRowId_.reset();
    }
    if (messagesChanged_) {
        messagesChanged_ = false;
        RefreshMessages();
    }
}

std::set<int32_t> DlgProgDevStatus::SelectedIds() const
{
    const ProgMultiColListBox& rows = model_.List();
    std::set<int32_t> selected;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows()) {
        if (index.row() < rows.GetRowCount())
            selected.insert(rows.GetRow(index.row()).commandId);
    }
    return selected;
}

// Redraws the rows and the total bar; the rows of the given command ids stay selected.
void DlgProgDevStatus::Refresh(const std::set<int32_t>& selected)
{
    const ProgMultiColListBox& rows = model_.List();
    tableModel_->Reload();
    QItemSelection selection;
    for (int row = 0; row < rows.GetRowCount(); ++row) {
        if (selected.count(rows.GetRow(row).commandId))
            selection.select(tableModel_->index(row, 0),
                             tableModel_->index(row, ProgMultiColListBox::kColumnCount - 1));
    }
    list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    total_->setValue(model_.GetTotalProgress());
    // A failed command counts as ended in the total: the count says that it did not succeed.
    const int failed = rows.GetFailedCount();
    failed_->setText(QString::asprintf("%d failed", failed));
    failed_->setVisible(failed > 0);
}

// Brings the list to the model's lines: the lines the model let go leave the top, the ones it
// took since are appended, and those both hold stay as they are. The newest line is scrolled
// into view, and nothing is left selected.
void DlgProgDevStatus::RefreshMessages()
{
    const std::deque<std::string>& lines = model_.Messages();
    // The fewest shown lines that leave the rest a beginning of the model's lines.
    size_t gone = 0;
    while (gone < shownLines_.size() &&
           (shownLines_.size() - gone > lines.size() ||
            !std::equal(shownLines_.begin() + static_cast<std::ptrdiff_t>(gone), shownLines_.end(), lines.begin())))
        ++gone;
    if (gone > 0) {
        messages_->model()->removeRows(0, static_cast<int>(gone));
        shownLines_.erase(shownLines_.begin(), shownLines_.begin() + static_cast<std::ptrdiff_t>(gone));
    }
    const int first = messages_->count();
    QStringList added;
    for (size_t line = shownLines_.size(); line < lines.size(); ++line) {
        added.append(QString::fromStdString(lines[line]));
        shownLines_.push_back(lines[line]);
    }
    messages_->addItems(added);
    for (int row = first; row < messages_->count(); ++row)
        HintSize(row);
    if (messages_->count() > 0)
        messages_->scrollToItem(messages_->item(messages_->count() - 1));
    messages_->clearSelection();
}

// The line's size as the list's delegate measures it, kept with the line, so that laying the
// list out again reads it instead of measuring the text once more.
void DlgProgDevStatus::HintSize(int row)
{
    QListWidgetItem* item = messages_->item(row);
    if (item->data(Qt::SizeHintRole).isValid())
        item->setData(Qt::SizeHintRole, QVariant());  // measured without the one it had
    item->setSizeHint(messages_->sizeHintForIndex(messages_->model()->index(row, 0)));
}

// A new font or style measures every line anew.
bool DlgProgDevStatus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == messages_ && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        for (int row = 0; row < messages_->count(); ++row)
            HintSize(row);
    }
    return QWidget::eventFilter(watched, event);
}

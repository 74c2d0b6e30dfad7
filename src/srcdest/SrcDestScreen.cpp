#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolTip>

#include "controller/VButton.h"
#include "srcdest/DeviceListCtrl.h"
#include "srcdest/SrcDestEditor.h"

// The editor's screen face: the list and the command buttons in the working view.

namespace {

// The captions in the order the buttons take their targets; the tenth place is the editor's
// current device.
const char* const kTargetOrder[] = {"OK",     "Cancel", "Add Device", "Add Group",        "Replicate",     "Edit Device",
                                    "Grp Delete", "Delete", "Store", "Verify", "Edit Group Names", "Custom Status",
                                    "Validate 4 char names"};
bool IsHiddenCaption(const std::string& caption) { return caption == "Add Group" || caption == "Store"; }

}  // namespace

void CSrcDestEditor::SetParentView(CEditorHost* view) { view_ = view; }

CDeviceListCtrl* CSrcDestEditor::ListControl() const { return listCtrl_; }

void CSrcDestEditor::EnsureControls()
{
    QWidget* host = view_ ? view_->HostWidget() : nullptr;
    if (!host)
        return;
    if (buttons_.empty())
        for (CVButton* button : CVButton::CreateCommandButtons(host))
            buttons_.emplace_back(button);
    if (!listCtrl_) {
        listCtrl_ = new CDeviceListCtrl(list_, host);
        listCtrl_->SetListId(CDeviceListCtrl::kControlId & 0xFF);
        ConnectListControl();
        RebuildListControl();
    }
}

void CSrcDestEditor::ConnectListControl()
{
    CDeviceListCtrl* list = listCtrl_;
    QObject::connect(list, &CDeviceListCtrl::CellEdited, list, [this](int row, int column, const std::string& previous) {
        OnInPlaceEditDone(row, column, previous);
    });
    QObject::connect(list, &CDeviceListCtrl::SortRequested, list, [this](int column) { SortList(column); });
    QObject::connect(list, &CDeviceListCtrl::DeleteRequested, list, [this] { OnDeleteDevice(listType_); });
    QObject::connect(list, &CDeviceListCtrl::AddRequested, list, [this] { OnAddDevice(listType_); });
    QObject::connect(list, &CDeviceListCtrl::EditRequested, list, [this] { OnEditDevice(); });
    QObject::connect(list, &CDeviceListCtrl::ReplicateRequested, list, [this] { OnReplicate(listType_); });
    QObject::connect(list, &CDeviceListCtrl::ToolTipRequested, list,
                     [this](int row, QPoint globalPos) { ShowRowToolTip(row, globalPos); });
}

void CSrcDestEditor::RebuildListControl()
{
    if (listCtrl_)
        listCtrl_->Rebuild(AttributeLevelsOfRows());
}

void CSrcDestEditor::KeepPlace()
{
    if (list_.RowCount() == 0)
        return;
    ListPlace& place = PlaceOf(listType_);
    place.order = list_.LastOrder();
    if (listCtrl_) {
        place.topRow = std::clamp(listCtrl_->TopRow(), 0, list_.RowCount() - 1);
        place.topName = list_.Cell(place.topRow, CDeviceListModel::kName8Column);
    }
}

void CSrcDestEditor::TakeUpOrder()
{
    list_.Reorder(PlaceOf(listType_).order);
}

void CSrcDestEditor::TakeUpScrollPlace()
{
    if (!listCtrl_ || list_.RowCount() == 0)
        return;
    const ListPlace& place = PlaceOf(listType_);
    // The device that was at the top, where it is now; else the row that was.
    int top = std::min(place.topRow, list_.RowCount() - 1);
    for (int row = 0; row < list_.RowCount(); ++row)
        if (!place.topName.empty() && list_.Cell(row, CDeviceListModel::kName8Column) == place.topName) {
            top = row;
            break;
        }
    listCtrl_->ShowRowAtTop(top);
    const CDeviceListModel::RowOrder order = list_.LastOrder();
    if (order.column >= 0)
        listCtrl_->ShowSortMark(order.column, list_.IsDescending(order.column));
}

void CSrcDestEditor::SortList(int column)
{
    list_.SortByColumn(column);
    RebuildListControl();
    if (listCtrl_)
        listCtrl_->ShowSortMark(column, list_.IsDescending(column));
}

void CSrcDestEditor::ShowRowToolTip(int row, QPoint globalPos)
{
    const devEntry* record = row >= 0 && row < list_.RowCount()
                                 ? list_.RecordOfName(list_.Cell(row, CDeviceListModel::kName8Column))
                                 : nullptr;
    if (record && ShowsTooltips())
        QToolTip::showText(globalPos, QString::fromStdString(record->description.substr(0, 80)), listCtrl_);
    else
        QToolTip::hideText();
}

CVButton* CSrcDestEditor::Button(const char* caption) const
{
    for (const QPointer<CVButton>& button : buttons_)
        if (button && button->text() == caption)
            return button;
    return nullptr;
}

void CSrcDestEditor::LayoutControls()
{
    EnsureControls();
    if (!listCtrl_)
        return;
    if (view_)
        view_->SetCurrentDevice(listType_, controllerName_);
    for (const char* caption : kTargetOrder)
        if (CVButton* button = Button(caption))
            button->SetTarget(listType_, controllerName_, caption);
    SyncValidateBox();
    // Shown and placed before the view is painted: a widget shown or moved while the view
    // paints is painted a second time in the next pass.
    PlaceControls();
}

void CSrcDestEditor::SyncValidateBox()
{
    validateBox_ = settings_.check4CharNames && settings_.check4CharNames() != 0;
    if (CVButton* box = Button("Validate 4 char names")) {
        box->setCheckable(true);
        box->setChecked(validateBox_);
    }
}

void CSrcDestEditor::RefreshView()
{
    RebuildListControl();
    if (view_)
        view_->RefreshView();
}

QRect CSrcDestEditor::PlaceControls()
{
    QWidget* host = view_ ? view_->HostWidget() : nullptr;
    if (!listCtrl_ || !host)
        return {};
    const QRect client = host->rect();
    const int margin = (client.width() / 20) * 2 + 20;
    const QRect area(10, 10, std::max(0, client.width() - 10 - margin), std::max(0, client.height() - 20));
    // The vertical scroll bar is given its room: a list only as wide as its columns scrolls
    // sideways by the bar's width once its rows fill more than its height.
    const int columns = listCtrl_->ColumnsWidth() + 7 + listCtrl_->verticalHeader()->width() +
                        listCtrl_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, listCtrl_);
    const int width = std::min(columns, area.width());
    listCtrl_->setGeometry(area.x(), area.y(), width, area.height() + (columns > area.width() ? 12 : 0));

    // The command buttons in the margin to the right of the list.
    const QFontMetrics metrics(host->font());
    const int left = area.x() + width + 10;
    int top = area.y() + 8;
    int panelWidth = 0;
    for (const QPointer<CVButton>& button : buttons_) {
        if (!button)
            continue;
        const std::string caption = button->text().toStdString();
        if (IsHiddenCaption(caption)) {
            button->hide();
            continue;
        }
        const int box = button->GetKind() == CVButton::Kind::CheckBox ? 24 : 0;
        const QSize size(metrics.horizontalAdvance(button->text()) + 16 + box, metrics.height() + 10);
        button->setGeometry(left, top, size.width(), size.height());
        button->show();
        panelWidth = std::max(panelWidth, size.width() + 8);
        top += size.height() + 6;
    }
    listCtrl_->show();
    return QRect(left - 4, area.y(), panelWidth, top - area.y() + 2);
}

void CSrcDestEditor::DrawPanel(QPainter& dc, CEditorHost& view)
{
    EnsureControls();
    if (!listCtrl_ || !view.HostWidget())
        return;
    // Placed already when the list was opened: here only a resize of the view moves them.
    const QRect panel = PlaceControls();

    // The two hatched panels behind the command buttons.
    const QFontMetrics metrics(view.HostWidget()->font());
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setBrush(QBrush(QColor(192, 192, 192), Qt::DiagCrossPattern));
    dc.setPen(QColor(192, 192, 192));
    dc.drawRoundedRect(panel, 8, 8);
    if (listType_ == CDeviceListModel::kDestinationList) {
        const QRect box(panel.left(), panel.bottom() + 12, 20, 20);
        dc.fillRect(box, QColor(200, 255, 200));
        dc.setPen(Qt::black);
        int y = box.top() + metrics.ascent();
        for (const char* line : {"Colored cell", "indicates ", "attributes"}) {
            dc.drawText(box.right() + 6, y, line);
            y += metrics.height();
        }
    }
    dc.restore();
}

void CSrcDestEditor::HideControls()
{
    for (const QPointer<CVButton>& button : buttons_)
        if (button)
            button->hide();
    if (listCtrl_)
        listCtrl_->hide();
}

QWidget* CSrcDestEditor::ShowReportWindow(const std::filesystem::path& path)
{
    if (!qApp)
        return nullptr;
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return nullptr;
    // A window of its own that belongs to the program's window: the window manager keeps it
    // above that window, also when the message that follows the verify closes and gives the
    // program's window the focus back. It has to be a dialog for that: X11 window managers
    // keep only dialogs above the window they belong to, and a plain window of the program
    // went behind the main window as soon as that had the focus again.
    QWidget* host = view_ ? view_->HostWidget() : nullptr;
    QWidget* owner = host ? host->window() : QApplication::activeWindow();
    auto* window = new QPlainTextEdit(owner);
    window->setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName("VerifyReport");
    window->setReadOnly(true);
    window->setWindowTitle(QString::fromStdString(path.filename().string()));
    window->setFont(QFont("Monospace"));
    window->setPlainText(QString::fromLocal8Bit(file.readAll()));
    window->resize(640, 400);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

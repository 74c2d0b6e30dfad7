/*
 * Joins the controller page's model to the working view and to the widgets the user works with.
 * The dialog object renews the model's context before the view's calls that load, store or close,
 * and has the widget show the model again after a load. The widget exists only once a view with a
 * host widget was bound, so the calls that use it look for it first. Typed text goes straight into
 * the model's fields; a command first hands over the list selections, then runs on the model, then
 * fills the widget again. A flag held during that filling keeps the widget's own signals from
 * writing back.
 */
#include "controller/QX7EditDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/DialogButtons.h"
#include "platform/Prompt.h"

namespace {

// A button or list carries its id as its object name, and the button's click turns that text back
// into the number OnCommand switches on: "1118" becomes kAddRouter. An id added here needs a case
// there, or its button does nothing.
enum Command {
    kOk = 1,
    kCancel = 2,
    kSave = 1124,
    kTieLines = 1152,
    kSalvos = 1193,
    kSerialPorts = 1211,
    kAddRouter = 1118,
    kDeleteRouter = 1119,
    kEditRouter = 1120,
    kAddLevel = 1121,
    kDeleteLevel = 1122,
    kEditLevel = 1123,
};
constexpr int kRouterListId = 123155;
constexpr int kLevelListId = 123156;

// The list fills its group box less 10 on the left, 20 at the top, 10 right and bottom.
QGroupBox* ListGroup(QWidget* parent, const char* title, int id, QTableWidget* list, const std::array<int, 3>& commands)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QString::number(id));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(10, 20, 10, 10);
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    const char* captions[] = {"&Add", "&Delete", "&Edit"};
    // Captions and commands pair by place, so a caller gives its ids in the order add, delete,
    // edit.
    for (size_t i = 0; i < commands.size(); ++i) {
        auto* button = new QPushButton(captions[i], group);
        button->setObjectName(QString::number(commands[i]));
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    return group;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The hosted page

CQX7EditDlg::CQX7EditDlg(ContextSource contextSource)
    : contextSource_(std::move(contextSource)), page_(contextSource_ ? contextSource_() : EditorContext{})
{
}

// Defined here because the unique_ptr needs the whole CQX7PageWidget type to delete the widget,
// and the header only declares that class ahead of this one.
CQX7EditDlg::~CQX7EditDlg() = default;

// Without a context source the page keeps the context it already has.
void CQX7EditDlg::TakeContext()
{
    if (contextSource_)
        page_.SetContext(contextSource_());
}

int CQX7EditDlg::CreateControllerDevice(CTsxDataStore& store, const std::string& name)
{
    return CQX7PageModel::CreateControllerDevice(store, name);
}

// The widget is made once, on the first view that has a host widget; later calls only pass the
// view on to the page. OnInitDialog must come before it, since the widget's constructor already
// shows the page's fields and rows. It stays hidden until DrawPanel.
void CQX7EditDlg::SetParentView(CEditorHost* view)
{
    view_ = view;
    page_.SetView(view);
    if (!widget_ && view && view->HostWidget()) {
        page_.OnInitDialog();
        if (resetPrintRequest_)
            resetPrintRequest_();
        widget_ = std::make_unique<CQX7PageWidget>(page_, view->HostWidget());
        widget_->hide();
    }
}

// The context is renewed first so that the page loads from the document now open. The widget holds
// copies of the page's texts and shows the loaded device only after the refresh.
void CQX7EditDlg::LoadDevice(const std::string& name, const std::string&, int loadMode)
{
    TakeContext();
    page_.LoadDevice(name, loadMode);
    if (widget_)
        widget_->Refresh();
}

// The widget is not asked for its texts: they were written to the page's fields as they were
// typed.
void CQX7EditDlg::StoreEditCopy()
{
    TakeContext();
    page_.SaveEditCopy(page_.DeviceName());
}

int CQX7EditDlg::StoreSessionEdits(CEditSession& session, const std::string& editCopy)
{
    TakeContext();
    return page_.StoreSessionEdits(session, editCopy);
}

// The rows and fields are shown again after the offer, so that whatever it changed in the page is
// seen.
void CQX7EditDlg::AfterLoad()
{
    page_.OfferDiscInputUpgrade();
    if (widget_)
        widget_->Refresh();
}

void CQX7EditDlg::DrawPanel(QPainter&, CEditorHost& view)
{
    // The page is a window of its own in the view: it shows itself rather than being drawn.
    if (!widget_)
        return;
    // The page fills the view, its lists stretched to the frames around them, and gives way with
    // the view down to the least its lists and buttons need; a smaller view scrolls over it, a
    // text line a click of a scroll bar's arrow.
    QSize size = widget_->minimumSizeHint();
    // The larger of the two counts in each direction by itself. A least size of 900 by 600 in a
    // host of 1200 by 500 gives 1200 by 600: the width fills the view and only the height scrolls.
    if (const QWidget* host = widget_->parentWidget())
        size = size.expandedTo(host->size());
    const int line = widget_->fontMetrics().height();
    view.SetScrollSizes(size, QSize(line, line));
    // Scrolled down by 40, the page stands at y -40, so its upper 40 pixels lie outside the view.
    widget_->setGeometry(QRect(-view.ScrollPosition(), size));
    // Only a hidden page is raised and given the focus. Done on every draw, this would pull the
    // cursor back to the first field while the user types elsewhere.
    if (!widget_->isVisible()) {
        widget_->show();
        widget_->raise();
        widget_->FieldEdit(CQX7PageModel::kMaxInputs)->setFocus();
    }
}

void CQX7EditDlg::HideControls()
{
    if (widget_)
        widget_->hide();
}

int CQX7EditDlg::OnOK(int)
{
    TakeContext();
    // The page closes its tab itself, or keeps it when the user goes back to it or the store
    // refused the configuration (0).
    return page_.OnOK() == 0 ? 0 : 1;
}

void CQX7EditDlg::OnCancel()
{
    TakeContext();
    page_.OnCancel();
}

// ---------------------------------------------------------------------------------------------
// The widget

CQX7PageWidget::CQX7PageWidget(CQX7PageModel& page, QWidget* parent) : QWidget(parent), page_(page)
{
    setObjectName(QString::number(CQX7EditDlg::kDialogId));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    // Puts a caption over its edit in one grid column and enters the edit in fields_ at its field.
    // The caption is returned so that a caller can hide it along with the edit.
    auto addField = [this](QGridLayout& grid, int column, const char* label, CQX7PageModel::Field field) {
        auto* caption = new QLabel(label, this);
        caption->setAlignment(Qt::AlignCenter);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(CQX7PageModel::kFieldIds[field]));
        edit->setAlignment(Qt::AlignCenter);
        // Digits only, but an empty text passes too, so the page must be ready for an empty field.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
        edit->setMaximumWidth(80);
        // textChanged also fires when Refresh sets the text; without the flag each refresh would
        // write the shown texts back into the page.
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            if (!refreshing_)
                page_.Fields[field] = text.toStdString();
        });
        grid.addWidget(caption, 0, column);
        grid.addWidget(edit, 1, column);
        fields_[field] = edit;
        return caption;
    };
    auto* mx = new QGroupBox("MX Router Properties", this);
    auto* mxGrid = new QGridLayout(mx);
    addField(*mxGrid, 0, "Max Inputs", CQX7PageModel::kMaxInputs);
    addField(*mxGrid, 1, "Max Outputs", CQX7PageModel::kMaxOutputs);
    addField(*mxGrid, 2, "Max Levels", CQX7PageModel::kMaxLevels);
    velk::ShowAsReadOnly(*fields_[CQX7PageModel::kMaxLevels]);
    // The old MX-wide disconnect values are kept but not shown.
    addField(*mxGrid, 3, "Disc Input", CQX7PageModel::kDiscInput)->hide();
    addField(*mxGrid, 4, "MM Disc Output", CQX7PageModel::kMmDiscOutput)->hide();
    // Hidden, not left out: Refresh sets a text through each entry of fields_, and an entry
    // without an edit would be a null pointer there.
    fields_[CQX7PageModel::kDiscInput]->hide();
    fields_[CQX7PageModel::kMmDiscOutput]->hide();
    top->addWidget(mx);
    auto* partyline = new QGroupBox("Partyline Properites", this);
    auto* partyGrid = new QGridLayout(partyline);
    addField(*partyGrid, 0, "Max Outputs", CQX7PageModel::kPartylineOutputs);
    addField(*partyGrid, 1, "Max Panels", CQX7PageModel::kPartylinePanels);
    top->addWidget(partyline);

    auto* commands = new QGridLayout;
    const std::pair<const char*, int> buttons[] = {{"OK", kOk},           {"Save", kSave},     {"Cancel", kCancel},
                                                   {"Tie Lines", kTieLines}, {"Salvos", kSalvos}, {"Serial Ports", kSerialPorts}};
    // The grid fills column by column, three rows deep: button 4, "Salvos", lands in row 1 of
    // column 1. Six buttons fill columns 0 and 1, which leaves column 2 for the note; a seventh
    // would fall into its place.
    for (size_t i = 0; i < std::size(buttons); ++i) {
        auto* button = new QPushButton(buttons[i].first, this);
        button->setObjectName(QString::number(buttons[i].second));
        commands->addWidget(button, static_cast<int>(i % 3), static_cast<int>(i / 3));
    }
    auto* note = new QLabel("Data edited here will not appear in other editors until it is saved", this);
    note->setWordWrap(true);
    note->setMaximumWidth(180);
    commands->addWidget(note, 0, 2, 3, 1);
    top->addLayout(commands);
    top->addStretch();
    layout->addLayout(top);

    // The order of the titles is the order of the cells in the page's rows. The blanks at the end
    // of a title count in its measured width and so widen its column.
    routers_ = MakeList(kRouterListId, {"index", "Router Name", "Router Type       ", "Router Model", "Router Level",
                                        "Simulate", "Refresh"});
    levels_ = MakeList(kLevelListId, {"index", "Level Name     ", "Level Type        ", "",
                                      "Router Name (from table above)", "Follow Levels", "Disc Input"});
    // Needs both lists, since it measures their titles.
    SizeColumns();
    layout->addWidget(ListGroup(this, "Routers", 1097, routers_, {kAddRouter, kDeleteRouter, kEditRouter}));
    layout->addWidget(ListGroup(this, "Levels", 1098, levels_, {kAddLevel, kDeleteLevel, kEditLevel}));

    // The search goes down into the group boxes, so it finds the list buttons as well. It must
    // come after the last button is made: one added later would have no command.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        const int id = button->objectName().toInt();
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    }
    Refresh();
}

QTableWidget* CQX7PageWidget::MakeList(int id, const QStringList& titles)
{
    auto* list = new QTableWidget(0, static_cast<int>(titles.size()), this);
    list->setObjectName(QString::number(id));
    list->setHorizontalHeaderLabels(titles);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->horizontalHeader()->setSectionsClickable(false);
    // Lets the signal type column shrink to its one pixel; the style's own least width would hold
    // it wider.
    list->horizontalHeader()->setMinimumSectionSize(1);
    // The columns are measured on the titles' own font: a selected row must not turn them bold.
    list->horizontalHeader()->setHighlightSections(false);
    list->verticalHeader()->hide();
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setMinimumHeight(150);
    // Keys arrive at the list, which has the focus, but mouse events at its viewport, so
    // eventFilter has to watch both.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    // Keeps the page's selection in step with a click or an arrow key. Refresh clears and rebuilds
    // the selection, and the page must not hear of that.
    connect(list, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!refreshing_)
            ReadSelections();
    });
    return list;
}

void CQX7PageWidget::SizeColumns()
{
    const QFontMetrics metrics(routers_->horizontalHeader()->font());
    // A title's width is its text and the header's margins, so that the whole title shows.
    const int margins = 2 * routers_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, routers_->horizontalHeader());
    auto textWidth = [&](const QString& text) { return metrics.horizontalAdvance(text) + margins; };
    auto titleWidth = [&](QTableWidget* list, int column) {
        return textWidth(list->horizontalHeaderItem(column)->text()) + 1;
    };
    // Each column as wide as its title and one pixel; "index" a little wider.
    for (QTableWidget* list : {routers_, levels_}) {
        // A text of 50 pixels with margins of 8 makes a column of 59, and the index column would
        // be 62.
        for (int column = 0; column < list->columnCount(); ++column)
            list->setColumnWidth(column, titleWidth(list, column) + (column == 0 ? 3 : 0));
    }
    // The level list's signal type column is one pixel wide; the follow column as wide as the
    // router column, the disc input column as its neighbour's title.
    const int routerWidth = titleWidth(levels_, CLevelRows::kRouter) - 1 - 36;
    levels_->setColumnWidth(CLevelRows::kSignalType, 1);
    levels_->setColumnWidth(CLevelRows::kRouter, routerWidth);
    levels_->setColumnWidth(CLevelRows::kFollow, routerWidth);
    levels_->setColumnWidth(CLevelRows::kDiscInput, textWidth("Follow Levels") + 1);
    // The widths above are the lists' narrowest. A wider page gives its width to the router
    // names, and to the level list's router and follow columns alike, so that the router
    // column's title shows whole; the list is never so narrow that it does not.
    routers_->horizontalHeader()->setSectionResizeMode(CRouterRows::kName, QHeaderView::Stretch);
    // Summed only now, after the fixed widths are set. The two stretched columns are left out, as
    // their width depends on the page.
    int otherColumns = 0;
    for (int column = 0; column < levels_->columnCount(); ++column) {
        if (column == CLevelRows::kRouter || column == CLevelRows::kFollow)
            levels_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
        else
            otherColumns += levels_->columnWidth(column);
    }
    // The scroll bar's width is counted even while the bar is hidden, so that its appearing does
    // not cut into the columns.
    const int chrome = 2 * levels_->frameWidth() + levels_->verticalScrollBar()->sizeHint().width();
    // The two stretched columns share the remaining width equally, so room for two router titles
    // is needed. With 400 for the others, 200 for the title and 20 of chrome the least width is
    // 820.
    levels_->setMinimumWidth(otherColumns + 2 * titleWidth(levels_, CLevelRows::kRouter) + chrome);
}

void CQX7PageWidget::Refresh()
{
    refreshing_ = true;
    for (size_t field = 0; field < fields_.size(); ++field)
        fields_[field]->setText(QString::fromStdString(page_.Fields[field]));
    // Builds the whole list anew from the page's rows. A row must have at least as many cells as
    // the list has columns. The table owns its items and deletes the one a new item replaces.
    auto show = [](QTableWidget* list, int count, int selected, const auto& rowAt) {
        list->clearSelection();
        list->setRowCount(count);
        for (int row = 0; row < count; ++row) {
            const auto& cells = rowAt(row);
            for (int column = 0; column < list->columnCount(); ++column)
                list->setItem(row, column, new QTableWidgetItem(QString::fromStdString(cells[static_cast<size_t>(column)])));
        }
        // -1 means no selected row, and the list then stays without one.
        if (selected >= 0)
            list->selectRow(selected);
    };
    show(routers_, page_.Routers.GetCount(), page_.Routers.Selected(), [this](int row) { return page_.Routers.At(row); });
    show(levels_, page_.Levels.GetCount(), page_.Levels.Selected(), [this](int row) { return page_.Levels.At(row); });
    // Must be reached on every way out of the function: while the flag is set, typed text and
    // selections do not get to the page.
    refreshing_ = false;
}

// Hands both lists' rows to the page, -1 for a list without a selection. The lists allow a single
// selected row, so the first is the only one.
void CQX7PageWidget::ReadSelections()
{
    auto selected = [](QTableWidget* list) {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.front().row();
    };
    page_.Routers.Select(selected(routers_));
    page_.Levels.Select(selected(levels_));
}

void CQX7PageWidget::OnCommand(int id)
{
    // Add, delete and edit find their row through the page's selection, so it must match the lists
    // before the command runs.
    ReadSelections();
    switch (id) {
    case kOk:
        page_.OnOK();
        break;
    case kCancel:
        page_.OnCancel();
        break;
    case kSave:
        page_.OnSave();
        break;
    case kTieLines:
        page_.OnTieLines();
        break;
    case kSalvos:
        page_.OnSalvos();
        break;
    case kSerialPorts:
        page_.OnSerialPorts();
        break;
    case kAddRouter:
        page_.OnAddRouter();
        break;
    case kDeleteRouter:
        page_.OnDeleteRouter();
        break;
    case kEditRouter:
        page_.OnEditRouter();
        break;
    case kAddLevel:
        page_.OnAddLevel();
        break;
    case kDeleteLevel:
        page_.OnDeleteLevel();
        break;
    case kEditLevel:
        page_.OnEditLevel();
        break;
    default:
        return;
    }
    // Rows may have been added, changed or removed, so everything is shown again, with the
    // selection the page now holds.
    Refresh();
}

bool CQX7PageWidget::eventFilter(QObject* watched, QEvent* event)
{
    const bool routerList = watched == routers_ || watched == routers_->viewport();
    const bool levelList = watched == levels_ || watched == levels_->viewport();
    if (!routerList && !levelList)
        return QWidget::eventFilter(watched, event);
    // Keys act on the list that has the focus; a double click edits the row under it.
    if (event->type() == QEvent::KeyPress && (watched == routers_ || watched == levels_)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool control = key->modifiers() & Qt::ControlModifier;
        // 0 can stand for no command because the ids start at 1.
        int command = 0;
        if ((control && key->key() == Qt::Key_A) || key->key() == Qt::Key_Insert)
            command = routerList ? kAddRouter : kAddLevel;
        else if ((control && key->key() == Qt::Key_D) || key->key() == Qt::Key_Delete)
            command = routerList ? kDeleteRouter : kDeleteLevel;
        else if ((control && key->key() == Qt::Key_E) || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            command = routerList ? kEditRouter : kEditLevel;
        // Returning true keeps the key from the table's own handling. Other keys, such as the
        // arrows, fall through to it.
        if (command) {
            OnCommand(command);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        QTableWidget* list = routerList ? routers_ : levels_;
        // Below the last row rowAt gives -1: no row is picked then, and the edit runs with the
        // selection as it stands.
        const int row = list->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
        if (row >= 0)
            list->selectRow(row);
        OnCommand(routerList ? kEditRouter : kEditLevel);
        // The edit may have taken the focus away; with it back on the list, the keys above work
        // again at once.
        list->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

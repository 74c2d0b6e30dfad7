/*
 * Runs a second copy of the application inside the test process and answers questions about its
 * layout. The constructor starts it on a new document, fills that and shows the frame off the
 * screen; the methods that change its state go through the application's own objects and end in
 * Settle, so that the next question meets a finished layout. The position methods find a widget or
 * item and map its place to the frame's coordinates, while the popup and the message box are built
 * for the question and measured in their own. Where a lookup can come back empty, the answer is
 * (-1, -1) or an empty rectangle.
 */
#include "e2e/ProgramMap.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>

#include "app/Navigation.h"
#include "app/VelkStartup.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainWinTab.h"
#include "app/views/DeviceAction.h"
#include "app/views/DeviceActionDlg.h"
#include "app/views/VelkView.h"
#include "app/views/WorkingView.h"
#include "panels/framework/RlpEditor.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_keypad/MkpUmdEditor.h"
#include "platform/QtPrompt.h"

namespace velk::test {
namespace {

// Right of the screen: mapped and laid out, never seen.
constexpr int kOffScreenX = 4000;

// Null when the pane has no dock, the dock no widget, or the widget no tree below it; callers have
// to test for it.
QTreeWidget* PaneTree(CMainFrame& frame, CMainFrame::Pane pane)
{
    QDockWidget* dock = frame.DockPane(pane);
    return dock && dock->widget() ? dock->widget()->findChild<QTreeWidget*>() : nullptr;
}

// Walks the whole tree, collapsed branches included, and the first match wins. Only the item's
// text is trimmed: the spaces inside "CAM    1" count, and a searched text with outer spaces never
// matches.
QTreeWidgetItem* FindItem(QTreeWidget& tree, const std::string& text)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->text(0).trimmed().toStdString() == text)
            return *it;
    return nullptr;
}

}  // namespace

// startup_ is built on app_, which the class declares first, so app_ exists before it and outlives
// it.
ProgramMap::ProgramMap(QSize client, const std::function<void(CVelkApp&, CVelkDoc&)>& installation)
    : startup_(std::make_unique<CVelkStartup>(app_))
{
    startup_->CreateMainWindow();
    startup_->ProcessCommandLine({});
    installation(app_, Document());
    CMainFrame& frame = Frame();
    // Set before show(), because the window manager decides about a window when it is mapped. Left
    // to it, the frame could be moved or resized and would no longer have the client size asked
    // for.
    frame.setWindowFlag(Qt::X11BypassWindowManagerHint);
    frame.setGeometry(QRect(QPoint(kOffScreenX, 0), client));
    frame.show();
    // Raised after the installation has filled the document, so that the ticks in Settle below see
    // the new devices.
    app_.Flags.DevicesChangedFlag = true;
    app_.Flags.DeviceTypesChangedFlag = true;
    Settle();
}

ProgramMap::~ProgramMap()
{
    // Done in the body, while startup_ and app_ are both still alive; the members are destroyed
    // only afterwards.
    if (CVelkDoc* document = startup_->Document())
        document->OnCloseDocument();
}

CVelkDoc& ProgramMap::Document()
{
    return *startup_->Document();
}

CMainFrame& ProgramMap::Frame()
{
    return *startup_->MainFrame();
}

CWorkingView& ProgramMap::View()
{
    return *app_.GetWorkingView();
}

void ProgramMap::Settle()
{
    // The frame's timer ticks as the program's does: the panes follow the view, the view paints.
    for (int tick = 0; tick < 3; ++tick) {
        QCoreApplication::processEvents();
        Frame().OnTimer(CMainFrame::kRefreshTimerId);
    }
    // repaint() draws at once, where update() would only queue it, so the view is painted when
    // Settle returns.
    View().viewport()->repaint();
    QCoreApplication::processEvents();
}

void ProgramMap::AddPanel(const std::string& name, const std::string& model)
{
    // A model without an editor adds nothing and reports nothing; the caller notices by
    // DiagramPicture coming back null for the name.
    if (CHostedEditor* editor = app_.Navigation.Editors()->ForModel(model))
        editor->CreateDeviceRecord(name, model);
    app_.Flags.DevicesChangedFlag = true;
    Settle();
}

void ProgramMap::Configure(const std::string& name)
{
    CDeviceAction(app_, View()).Configure(name);
    Settle();
}

void ProgramMap::ExpandPaneItem(CMainFrame::Pane pane, const std::string& text)
{
    QTreeWidget* tree = PaneTree(Frame(), pane);
    if (QTreeWidgetItem* item = tree ? FindItem(*tree, text) : nullptr)
        item->setExpanded(true);
    Settle();
}

void ProgramMap::Ok()
{
    View().OnCommand(CWorkingView::kCommandOk);
    Settle();
}

QPoint ProgramMap::PaneItem(CMainFrame::Pane pane, const std::string& text)
{
    QTreeWidget* tree = PaneTree(Frame(), pane);
    QTreeWidgetItem* item = tree ? FindItem(*tree, text) : nullptr;
    if (!item)
        return {-1, -1};
    // The text itself, a little in from its left end: the item under it on any width.
    const QRect rect = tree->visualItemRect(item);
    // A tree's item rectangles are in its viewport's coordinates, below the heading, so the
    // mapping starts from the viewport and not from the tree.
    return tree->viewport()->mapTo(&Frame(), QPoint(rect.left() + 20, rect.center().y()));
}

QPoint ProgramMap::DiagramDevice(const std::string& name)
{
    const QRect picture = DiagramPicture(name);
    return picture.isNull() ? QPoint(-1, -1) : picture.center();
}

QRect ProgramMap::DiagramPicture(const std::string& name)
{
    DeviceRect rect;
    if (!Document().Store.GetDeviceRect(name, rect))
        return {};
    // The store keeps diagram coordinates, so the scroll position comes off first: a left edge at
    // 300 with the view scrolled by 100 lies at 200 in the viewport.
    const QPoint topLeft = View().viewport()->mapTo(&Frame(), QPoint(rect.left, rect.top) - View().ScrollPosition());
    // Built from a size because a QRect made of two corner points includes both: left 10 and right
    // 60 give a width of 50 here, and would give 51 that way.
    return QRect(topLeft, QSize(rect.right - rect.left, rect.bottom - rect.top));
}

QPoint ProgramMap::ViewCentre()
{
    return View().viewport()->mapTo(&Frame(), View().viewport()->rect().center());
}

CRlpEditor& ProgramMap::ShownEditor()
{
    // Needs a current view whose editor is a CRlpEditor: the pointer is used unchecked, and the
    // reference cast throws std::bad_cast for an editor of another type.
    return dynamic_cast<CRlpEditor&>(*app_.Navigation.Editors()->ForView(app_.Navigation.CurrentViewName));
}

QPoint ProgramMap::Spot(const FaceSpot& spot)
{
    return View().viewport()->mapTo(&Frame(), SpotInView(View(), ShownEditor(), spot));
}

QPoint ProgramMap::StripButton(int button)
{
    const QWidget* window = ShownEditor().GetStrip()->GetButton(button).Window();
    return window ? window->mapTo(&Frame(), window->rect().center()) : QPoint(-1, -1);
}

QPoint ProgramMap::Tab(const std::string& name)
{
    auto* strip = dynamic_cast<CMainWinTab*>(app_.Navigation.Strip());
    // A strip of another type leaves the pointer null, which ends the loop before its first pass
    // and gives (-1, -1). Of two tabs with the same name the first is taken.
    for (int i = 0; strip && i < strip->GetItemCount(); ++i)
        if (strip->GetItemText(i) == name)
            return strip->TabBar()->mapTo(&Frame(), strip->TabBar()->tabRect(i).center());
    return {-1, -1};
}

QPoint ProgramMap::ToolbarButton(int commandId)
{
    QAction* action = Frame().Action(commandId);
    // An action can be missing from a toolbar, for which widgetForAction gives null, so the search
    // goes on to the next one.
    for (QToolBar* toolbar : Frame().findChildren<QToolBar*>())
        if (QWidget* button = action ? toolbar->widgetForAction(action) : nullptr)
            return button->mapTo(&Frame(), button->rect().center());
    return {-1, -1};
}

QPoint ProgramMap::PopupButton(int resultId)
{
    CDeviceActionWindow popup;
    popup.setWindowFlag(Qt::X11BypassWindowManagerHint);
    popup.move(kOffScreenX, 0);
    popup.show();
    // Lets the layout run before the button is measured; until then its rectangle need not be the
    // final one.
    QCoreApplication::processEvents();
    const QPushButton* button = popup.Button(resultId);
    return button ? button->mapTo(&popup, button->rect().center()) : QPoint(-1, -1);
}

QPoint ProgramMap::MessageBoxOk(const std::string& text)
{
    // Made as the program's prompt makes a box that only informs.
    QMessageBox box(QMessageBox::Warning, velk::kAppTitle, velk::QtPrompt::ShownText(text), QMessageBox::Ok);
    // The box takes its size from its text, and the OK button moves with it, so the caller must
    // pass the very message the program shows.
    box.setWindowFlag(Qt::X11BypassWindowManagerHint);
    box.move(kOffScreenX, 0);
    box.show();
    QCoreApplication::processEvents();
    const QAbstractButton* ok = box.button(QMessageBox::Ok);
    return ok ? ok->mapTo(&box, ok->rect().center()) : QPoint(-1, -1);
}

QRect ProgramMap::TabBar()
{
    auto* strip = dynamic_cast<CMainWinTab*>(app_.Navigation.Strip());
    if (!strip)
        return {};
    const QTabBar& bar = *strip->TabBar();
    return QRect(bar.mapTo(&Frame(), QPoint()), bar.size());
}

QRect ProgramMap::PaneHeading(CMainFrame::Pane pane)
{
    QTreeWidget* tree = PaneTree(Frame(), pane);
    // isVisible() is also false while the pane itself is hidden, so a heading nobody can see gives
    // an empty rectangle.
    if (!tree || !tree->header()->isVisible())
        return {};
    const QHeaderView& header = *tree->header();
    return QRect(header.mapTo(&Frame(), QPoint()), header.size());
}

QRect ProgramMap::PaneItemRow(CMainFrame::Pane pane, const std::string& text)
{
    QTreeWidget* tree = PaneTree(Frame(), pane);
    QTreeWidgetItem* item = tree ? FindItem(*tree, text) : nullptr;
    if (!item)
        return {};
    // Cut to what the viewport shows: a row scrolled half out gives its visible half, and one
    // scrolled out entirely gives an empty rectangle.
    const QRect row = tree->visualItemRect(item).intersected(tree->viewport()->rect());
    return QRect(tree->viewport()->mapTo(&Frame(), row.topLeft()), row.size());
}

// Each kind of spot fills area in the view's viewport coordinates, and the last line maps it to
// the frame once for all of them. A new kind must keep to that.
QRect ProgramMap::SpotArea(const FaceSpot& spot)
{
    QWidget& viewport = *View().viewport();
    CRlpEditor& editor = ShownEditor();
    QRect area;
    switch (spot.kind) {
    case FaceSpot::Key: {
        const ButtonRect key = editor.GetButtons().GetButtonRect(spot.index);
        // A key from top 100 to bottom 140 has its middle at 120: the upper half runs from 100 to
        // 120, the lower from 120 to 140, and both contain row 120.
        const int middle = (key.top + key.bottom) / 2;
        area = QRect(QPoint(key.left, spot.upper ? key.top : middle),
                     QPoint(key.right, spot.upper ? middle : key.bottom));
        break;
    }
    case FaceSpot::DefaultDestination: {
        const QWidget& box = *editor.GetStrip()->GetButton(CStandardButtons::kDefaultDestination).Window();
        area = QRect(box.mapTo(&viewport, QPoint()), box.size());
        break;
    }
    case FaceSpot::GridRow: {
        CAuxGridView& grid = *View().GridView(spot.grid);
        // The cell in column 1 only lends its top and height; the area spans the full width of the
        // grid, so a change in another column of the row counts too.
        const QRect cell = grid.visualRect(grid.model()->index(spot.index, 1));
        const QRect row(QPoint(0, cell.top()), QSize(grid.viewport()->width(), cell.height()));
        area = QRect(grid.viewport()->mapTo(&viewport, row.topLeft()), row.size());
        break;
    }
    case FaceSpot::Section:
        // Only a CMkpUmdEditor has sections; with another editor shown the cast throws
        // std::bad_cast.
        area = dynamic_cast<CMkpUmdEditor&>(editor).GetDisplayTable().SectionArea(spot.index);
        break;
    case FaceSpot::None:
        // Leaves before the mapping below, so no place is made up for a spot that covers nothing.
        return {};
    }
    return QRect(viewport.mapTo(&Frame(), area.topLeft()), area.size());
}

QImage ProgramMap::Shot(QRect region)
{
    // Pending events go first, so that the picture has the changes already queued. The 32-bit
    // format lets the pixels be compared directly with those of a screenshot converted to the same
    // format.
    QCoreApplication::processEvents();
    return Frame().grab(region).toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace velk::test

#include "e2e/ProgramMap.h"

#include <QCoreApplication>
#include <QDockWidget>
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

namespace velk::test {
namespace {

// Right of the screen: mapped and laid out, never seen.
constexpr int kOffScreenX = 4000;

QTreeWidgetItem* FindItem(QTreeWidget& tree, const std::string& text)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->text(0).trimmed().toStdString() == text)
            return *it;
    return nullptr;
}

}  // namespace

ProgramMap::ProgramMap(QSize client, const std::function<void(CVelkApp&, CVelkDoc&)>& installation)
    : startup_(std::make_unique<CVelkStartup>(app_))
{
    startup_->CreateMainWindow();
    startup_->ProcessCommandLine({});
    installation(app_, Document());
    CMainFrame& frame = Frame();
    frame.setWindowFlag(Qt::X11BypassWindowManagerHint);
    frame.setGeometry(QRect(QPoint(kOffScreenX, 0), client));
    frame.show();
    app_.Flags.DevicesChangedFlag = 1;
    app_.Flags.DeviceTypesChangedFlag = 1;
    Settle();
}

ProgramMap::~ProgramMap()
{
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
    View().viewport()->repaint();
    QCoreApplication::processEvents();
}

void ProgramMap::AddPanel(const std::string& name, const std::string& model)
{
    if (CHostedEditor* editor = app_.Navigation.Editors()->ForModel(model))
        editor->CreateDeviceRecord(name, model);
    app_.Flags.DevicesChangedFlag = 1;
    Settle();
}

void ProgramMap::Configure(const std::string& name)
{
    CDeviceAction(app_, View()).Configure(name);
    Settle();
}

void ProgramMap::ExpandPaneItem(CMainFrame::Pane pane, const std::string& text)
{
    auto* tree = Frame().DockPane(pane)->widget()->findChild<QTreeWidget*>();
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
    auto* tree = Frame().DockPane(pane)->widget()->findChild<QTreeWidget*>();
    QTreeWidgetItem* item = tree ? FindItem(*tree, text) : nullptr;
    if (!item)
        return {-1, -1};
    // The text itself, a little in from its left end: the item under it on any width.
    const QRect rect = tree->visualItemRect(item);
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
    const QPoint topLeft = View().viewport()->mapTo(&Frame(), QPoint(rect.left, rect.top) - View().ScrollPosition());
    return QRect(topLeft, QSize(rect.right - rect.left, rect.bottom - rect.top));
}

QPoint ProgramMap::ViewCentre()
{
    return View().viewport()->mapTo(&Frame(), View().viewport()->rect().center());
}

CRlpEditor& ProgramMap::ShownEditor()
{
    return dynamic_cast<CRlpEditor&>(*app_.Navigation.Editors()->ForView(app_.Navigation.CurrentViewName));
}

QPoint ProgramMap::Key(int key, bool upperHalf)
{
    const ButtonRect rect = ShownEditor().GetButtons().GetButtonRect(key);
    const int quarter = (rect.bottom - rect.top) / 4;
    const QPoint point((rect.left + rect.right) / 2, upperHalf ? rect.top + quarter : rect.bottom - quarter);
    return View().viewport()->mapTo(&Frame(), point);
}

QPoint ProgramMap::StripButton(int button)
{
    const QWidget* window = ShownEditor().GetStrip()->GetButton(button).Window();
    return window ? window->mapTo(&Frame(), window->rect().center()) : QPoint(-1, -1);
}

QPoint ProgramMap::Tab(const std::string& name)
{
    auto* strip = dynamic_cast<CMainWinTab*>(app_.Navigation.Strip());
    for (int i = 0; strip && i < strip->GetItemCount(); ++i)
        if (strip->GetItemText(i) == name)
            return strip->TabBar()->mapTo(&Frame(), strip->TabBar()->tabRect(i).center());
    return {-1, -1};
}

QPoint ProgramMap::ToolbarButton(int commandId)
{
    QAction* action = Frame().Action(commandId);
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
    QCoreApplication::processEvents();
    const QPushButton* button = popup.Button(resultId);
    return button ? button->mapTo(&popup, button->rect().center()) : QPoint(-1, -1);
}

}  // namespace velk::test

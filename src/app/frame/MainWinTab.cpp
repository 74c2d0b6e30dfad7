#include "app/frame/MainWinTab.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <QWheelEvent>

#include "app/Navigation.h"
#include "app/TabList.h"
#include "app/VelkApp.h"
#include "app/document/DocTransfer.h"
#include "app/document/VelkDoc.h"
#include "app/views/WorkingView.h"

namespace {

// A tab's text is read into room for 99 characters.
constexpr int kMaxTabText = 99;

// Tabs change by click only: the strip never takes the focus, and the wheel does not leaf
// through the editors.
class CMainTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

}  // namespace

CMainWinTab::CMainWinTab(CVelkApp& app, QWidget* parent) : QWidget(parent), app_(app)
{
    workingView_ = new CWorkingView(app, this);
    workingView_->OnInitialUpdate();
    tabs_ = new CMainTabBar(this);
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    // Programmatic changes block the signal, so this runs for the user's own choices only.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int) { OnSelChange(); });
    LayoutChildren();
}

CMainWinTab::~CMainWinTab()
{
    app_.Navigation.DetachStrip(this);
}

void CMainWinTab::AttachToNavigation()
{
    CNavigation& navigation = app_.Navigation;
    navigation.AttachStrip({this, workingView_, &Editors(), workingView_->ProgramStatus()});
    // Connected once; a strip that was detached since, or never attached, leaves the requests alone.
    if (listening_)
        return;
    listening_ = true;
    const auto attached = [this] { return app_.Navigation.Strip() == this; };
    connect(&navigation, &CNavigation::FillMainTabsRequested, this, [this, attached] {
        if (attached())
            Fill(app_.Navigation.TabList);
    });
    connect(&navigation, &CNavigation::SelectMainTabRequested, this, [this, attached](const std::string& name) {
        if (attached())
            SelectTab(name);
    });
    connect(&navigation, &CNavigation::ActivateSelectedTabRequested, this, [this, attached](int loadMode) {
        if (attached())
            ActivateSelectedTab(loadMode);
    });
    connect(&navigation, &CNavigation::ResetToSystemTabRequested, this, [this, attached] {
        if (attached())
            ResetToSystemTab();
    });
}

void CMainWinTab::Fill(const CTabList& list)
{
    const QSignalBlocker blocker(tabs_);
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    for (int i = 0; i < list.GetCount(); ++i) {
        const std::string name = list.GetTabName(i);
        if (!name.empty())
            tabs_->insertTab(0, QString::fromStdString(name));
    }
    tabs_->setCurrentIndex(0);
}

bool CMainWinTab::SelectTab(const std::string& name)
{
    for (int i = 0; i < GetItemCount(); ++i) {
        if (GetItemText(i) == name) {
            SetCurSel(i);
            return true;
        }
    }
    return false;
}

int CMainWinTab::GetItemCount() const
{
    return tabs_->count();
}

std::string CMainWinTab::GetItemText(int index) const
{
    if (index < 0 || index >= tabs_->count())
        return {};
    return tabs_->tabText(index).left(kMaxTabText).toStdString();
}

int CMainWinTab::GetCurSel() const
{
    return tabs_->currentIndex();
}

void CMainWinTab::SetCurSel(int index)
{
    const QSignalBlocker blocker(tabs_);
    tabs_->setCurrentIndex(index);
}

void CMainWinTab::OnSelChange()
{
    const int selection = GetCurSel();
    if (selection == lastSelection_)
        return;
    // Leaving an editor stores its edit copy, which a send run's store step would refuse:
    // the user stays on the editor and is told, as for the editors' own commands.
    CSendRunLock::Hold hold;
    if (CVelkDoc* document = app_.GetDocument(); document && !selectedModel_.empty()) {
        hold = document->Transfers().RunLock().HoldForChangeOrTell();
        if (!hold.owns_lock()) {
            SetCurSel(lastSelection_);
            return;
        }
    }
    if (LeaveCurrentEditor() != 1) {
        SetCurSel(lastSelection_);
        return;
    }
    lastSelection_ = selection;
    ActivateSelectedTab(kLoadEditCopy);
    emit app_.Navigation.ShowPanesForModel("AUX");
    emit app_.Navigation.TabShown();
}

void CMainWinTab::ActivateSelectedTab(int loadMode)
{
    lastSelection_ = GetCurSel();
    const std::string name = GetItemText(lastSelection_);
    std::string model;
    workingView_->ScrollToOrigin();

    if (name == "System") {
        app_.Navigation.ShowMainView();
    } else if (name == "Program") {
        app_.Navigation.CurrentViewName = "viewprogdev";
    } else if (name == "Sources" || name == "Destinations") {
        if (CHostedEditor* list = Editors().Find(kSourceDestEditor))
            list->OpenList(name == "Sources" ? 7 : 8, loadMode);
        model = "srcdesteditor";
        app_.Navigation.CurrentViewName = model;
    } else {
        ActivateDevice(name, loadMode, model);
    }
    selectedName_ = name;
    selectedModel_ = model;
    // However the tab was opened (a click on the strip, Configure, a reopen), the panes fill for
    // the new view at the frame's next tick (a click on the strip at once, OnSelChange) and the
    // whole view is painted afresh, also for the editors that otherwise repaint only what they
    // change.
    app_.Flags.DevicesChangedFlag = true;
    app_.Flags.DeviceTypesChangedFlag = true;
    app_.Flags.RedrawViewFlag = true;
    RepaintView();
}

void CMainWinTab::ActivateDevice(const std::string& name, int loadMode, std::string& model)
{
    model = Editors().DeviceModel(name);
    const CModelNames::Row* row = CModelNames::Find(model);
    CHostedEditor* editor = row ? Editors().Find(row->editorClass) : nullptr;
    // A model without an editor loads nothing, and the view stays what it was.
    if (!editor)
        return;
    workingView_->RecreateGridsForModel(model);
    const std::string viewName(row->viewName.empty() ? row->model : row->viewName);
    if (row->viewNameBeforeLoad)
        app_.Navigation.CurrentViewName = viewName;
    // The editor works on the tab's edit session: its edit copy, its base, its queued edits.
    editor->ShowSession(app_.Navigation.TabList.GetOwner(name));
    editor->LoadDevice(name, model, loadMode);
    if (!row->viewNameBeforeLoad)
        app_.Navigation.CurrentViewName = viewName;
    editor->AfterLoad();
}

int CMainWinTab::LeaveCurrentEditor()
{
    int result = 1;
    if (selectedModel_ == "srcdesteditor") {
        if (CHostedEditor* list = Editors().Find(kSourceDestEditor))
            result = list->OnTabChange();
    } else if (CHostedEditor* editor = Editors().ForModel(selectedModel_)) {
        editor->StoreEditCopy();
    }
    RepaintView();
    return result;
}

void CMainWinTab::RepaintView()
{
    workingView_->viewport()->update();
    update();
}

CEditorRegistry& CMainWinTab::Editors()
{
    return workingView_->Editors();
}

void CMainWinTab::ResetToSystemTab()
{
    lastSelection_ = GetCurSel();
    selectedName_ = "System";
    selectedModel_.clear();
}

void CMainWinTab::resizeEvent(QResizeEvent*)
{
    LayoutChildren();
}

void CMainWinTab::LayoutChildren()
{
    const QRect area = rect().adjusted(kInset, kInset, -kInset, -kTabsHeight);
    workingView_->setGeometry(area);
    const int tabsHeight = std::min(tabs_->sizeHint().height(), kTabsHeight);
    tabs_->setGeometry(area.left(), area.bottom() + 1, area.width(), tabsHeight);
}

void CMainWinTab::paintEvent(QPaintEvent* event)
{
    // The strip's body around the working view, like a tab control's pane.
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = rect().adjusted(kInset / 2, kInset / 2, -kInset / 2, -(kTabsHeight - 2));
    frame.shape = QTabBar::RoundedSouth;
    // Only the ring around the working view is to be painted: drawn rectangle by rectangle, the
    // style's fill of its whole frame costs that ring's pixels, not a clip of the whole area's.
    for (const QRect& part : event->region()) {
        painter.setClipRect(part);
        painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
    }
}

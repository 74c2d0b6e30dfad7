#include "app/views/WorkingView.h"

#include <algorithm>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QPainter>
#include <QScrollBar>

#include "app/DeviceDrag.h"
#include "app/VelkApp.h"
#include "app/document/DocTransfer.h"
#include "app/document/VelkDoc.h"
#include "app/Navigation.h"
#include "app/views/AuxGridView.h"
#include "app/views/DlgProgDevStatus.h"
#include "app/views/SystemDiagramView.h"
#include "controller/EditSessions.h"
#include "model/EditMessage.h"
#include "platform/AnsweringWork.h"

namespace {

const QColor kBackground(128, 128, 128);
// The program-status page sits this far from the view's top-left corner.
constexpr int kProgramStatusInset = 5;
// A freshly made view scrolls over this much until the first paint sets the real sizes.
constexpr int kInitialScrollSize = 100;

using CaptionOp = void (CWorkingView::*)(int, const std::string&);

// The strip buttons' commands that act on the view's device type code and name.
struct StripCommand {
    int commandId;
    CaptionOp op;
    // It stores, drops or sends the device's configuration: not while a send run holds the document.
    bool changesDocument = false;
};
constexpr StripCommand kStripCommands[] = {
    {CWorkingView::kCommandOk, &CWorkingView::EditorOk, true},
    {CWorkingView::kCommandCancel, &CWorkingView::OnEditorCancel, true},
    {CWorkingView::kCommandLogicalPhysical, &CWorkingView::ToggleLogicalPhysical},
    {CWorkingView::kCommandProgram, &CWorkingView::EditorProgram, true},
    {CWorkingView::kCommandTemplateView, &CWorkingView::ToggleMarking},
    {CWorkingView::kCommandSelectTemplate, &CWorkingView::SelectTemplate},
};

// The custom-status commands go to the editor of the current view name, when its row lists them.
struct CustomStatusCommand {
    int commandId;
    unsigned stripOp;
    int sources;
};
constexpr CustomStatusCommand kCustomStatusCommands[] = {
    {CWorkingView::kCommandSourceCustomStatus, CModelNames::kSourceCustomStatus, 1},
    {CWorkingView::kCommandDestCustomStatus, CModelNames::kDestCustomStatus, 0},
};

// Which of an editor's grid setters takes each grid.
using GridSetter = void (CHostedEditor::*)(CAuxGridTable*);
constexpr GridSetter kGridSetters[kAuxGridCount] = {
    nullptr,                                   // SourceExclude: read through the view
    nullptr,                                   // DestinationExclude
    &CHostedEditor::SetSourceGrid,             // VdpSources
    &CHostedEditor::SetDestinationGrid,        // VdpDestinations
    &CHostedEditor::SetSourceGroupGrid,        // VdpSourceGroups
    &CHostedEditor::SetDestinationGroupGrid,   // VdpDestGroups
    &CHostedEditor::SetSourceGrid,             // Mkp48Sources
    &CHostedEditor::SetSourceGrid,             // Mkp32Sources
    &CHostedEditor::SetSourceGrid,             // KeypadSources
    &CHostedEditor::SetDestinationGrid,        // KeypadDestinations
};

constexpr bool Has(unsigned mask, AuxGrid grid)
{
    return (mask & AuxGridBit(grid)) != 0;
}

// The grids an editor keeps, over every model it edits.
unsigned KeptGrids(const std::string& editorName)
{
    unsigned grids = 0;
    for (const CModelNames::Row& row : CModelNames::Rows())
        if (row.editorClass == editorName)
            grids |= row.keptGrids;
    return grids;
}

unsigned MouseFlags(const QMouseEvent& event)
{
    unsigned flags = 0;
    const Qt::MouseButtons buttons = event.buttons();
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

QRect ToViewRect(const DeviceRect& rect, QPoint scroll)
{
    return QRect(QPoint(rect.left, rect.top) - scroll, QPoint(rect.right - 1, rect.bottom - 1) - scroll);
}

}  // namespace

CWorkingView::CWorkingView(CVelkApp& app, QWidget* parent) : QAbstractScrollArea(parent), app_(app)
{
    setObjectName("Main");
    setFrameShape(QFrame::Box);
    viewport()->setMouseTracking(true);
    programStatus_ = new DlgProgDevStatus(viewport());
    programStatus_->resize(programStatus_->sizeHint());
    programStatus_->hide();
    // The band above the window and the side at its right end are the view's grey, as the
    // window is where the face draws nothing.
    band_ = new QWidget(this);
    band_->setObjectName("StripBand");
    side_ = new QWidget(this);
    side_->setObjectName("StripSide");
    for (QWidget* room : {band_, side_}) {
        room->setAutoFillBackground(true);
        QPalette grey = room->palette();
        grey.setColor(QPalette::Window, kBackground);
        room->setPalette(grey);
        room->hide();
    }
    RegisterEditors(editors_, app_, *this);
}

CWorkingView::~CWorkingView()
{
    // The grid views go before the tables they show.
    for (CAuxGridView*& view : gridViews_) {
        delete view;
        view = nullptr;
    }
}

void CWorkingView::OnInitialUpdate()
{
    SetScrollSizes(QSize(kInitialScrollSize, kInitialScrollSize));
    if (!shownGrids_.Get(AuxGrid::SourceExclude)) {
        for (AuxGrid grid : FirstSetCreationOrder())
            CreateAuxGrid(grid, kShownSet);
        for (AuxGrid grid : SecondSetCreationOrder())
            CreateAuxGrid(grid, kBuildSet);
    }
    editors_.SetBinder([this](const std::string& name, CHostedEditor& editor) {
        editor.SetParentView(this);
        HandGrids(editor, KeptGrids(name));
    });
    initialised_ = true;
}

void CWorkingView::SetScrollSizes(QSize total, QSize step)
{
    const QSize page = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, total.width() - page.width()));
    verticalScrollBar()->setRange(0, std::max(0, total.height() - page.height()));
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setPageStep(page.height());
    horizontalScrollBar()->setSingleStep(std::max(1, step.width()));
    verticalScrollBar()->setSingleStep(std::max(1, step.height()));
}

QPoint CWorkingView::ScrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// ---------------------------------------------------------------------------------------------
// Grids

void CWorkingView::CreateAuxGrid(AuxGrid grid, int set)
{
    if (set == kBuildSet) {
        buildGrids_.Create(grid);
        return;
    }
    CAuxGridTable& table = shownGrids_.Create(grid);
    if (gridViews_[static_cast<size_t>(grid)])
        return;
    // Until the grid is first shown with room the grid has no view: the view reads the whole
    // table when it is made and takes over the table's changes from then on.
    const auto shown = [&table] {
        const CAuxGridTable::Placement& place = table.GetPlacement();
        return table.IsVisible() && place.width > 0 && place.height > 0;
    };
    table.SetChangeListener([this, grid, shown](CAuxGridTable::Change change, int, int) {
        if ((change == CAuxGridTable::Change::Visibility || change == CAuxGridTable::Change::Placement) && shown())
            GridView(grid);
    });
}

CAuxGridView* CWorkingView::GridView(AuxGrid grid) const
{
    CAuxGridView*& view = gridViews_[static_cast<size_t>(grid)];
    if (!view)
        if (CAuxGridTable* table = shownGrids_.Get(grid))
            view = new CAuxGridView(*table, viewport());
    return view;
}

void CWorkingView::RecreateGridsForModel(const std::string& model)
{
    const CModelNames::Row* row = CModelNames::Find(model);
    if (!row)
        return;
    for (AuxGrid grid : FirstSetCreationOrder())
        if (Has(row->recreatedGrids, grid))
            CreateAuxGrid(grid, kShownSet);
    if (row->handsGridsAgain)
        if (CHostedEditor* editor = editors_.Find(row->editorClass))
            HandGrids(*editor, row->recreatedGrids & row->keptGrids);
}

CAuxGridTable* CWorkingView::Grid(AuxGrid grid, int set) const
{
    return set == kBuildSet ? buildGrids_.Get(grid) : shownGrids_.Get(grid);
}

CAuxGridTable* CWorkingView::GetAuxGrid(AuxGrid grid, int loadMode)
{
    return Grid(grid, loadMode == kBuildLoadMode ? kBuildSet : kShownSet);
}

DeviceDrag CWorkingView::GetDeviceDrag() const
{
    // The names of a drag that ended stay in the lists until the next drag starts; each kind
    // reads its own lists, never the ones another kind of drag left behind.
    const CDeviceDragState& drag = app_.Drag;
    if (!drag.DragInProgress && !drag.DropInProgress)
        return {};
    if (drag.DragKind == DeviceDrag::Kind::Functions)
        return {drag.DragKind,
                {drag.DraggedFunctionNames.begin(), drag.DraggedFunctionNames.end()},
                {drag.DraggedGroupNames.begin(), drag.DraggedGroupNames.end()}};
    return {drag.DragKind, {drag.DraggedDeviceNames.begin(), drag.DraggedDeviceNames.end()}};
}

int CWorkingView::GridRowAt(AuxGrid grid, QPoint point) const
{
    const CAuxGridView* view = GridView(grid);
    return view ? view->rowAt(view->viewport()->mapFrom(view, point).y()) : -1;
}

int CWorkingView::GridColumnsWidth(AuxGrid grid) const
{
    const CAuxGridView* view = GridView(grid);
    return view ? view->ColumnsWidth() : 0;
}

int CWorkingView::GridRowHeight(AuxGrid grid) const
{
    const CAuxGridView* view = GridView(grid);
    return view ? view->RowHeight() : 0;
}

bool CWorkingView::HoldsEditor(const CHostedEditor& editor) const
{
    bool held = false;
    editors_.ForEach([&](const std::string&, CHostedEditor& registered) { held = held || &registered == &editor; });
    return held;
}

void CWorkingView::HandGrids(CHostedEditor& editor, unsigned grids)
{
    for (AuxGrid grid : FirstSetCreationOrder()) {
        const GridSetter setter = kGridSetters[static_cast<size_t>(grid)];
        if (setter && Has(grids, grid))
            (editor.*setter)(shownGrids_.Get(grid));
    }
}

void CWorkingView::ShowGrids(unsigned grids)
{
    for (AuxGrid grid : FirstSetCreationOrder())
        if (CAuxGridTable* table = shownGrids_.Get(grid))
            table->SetVisible(Has(grids, grid));
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CWorkingView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), kBackground);
    OnDraw(painter);
}

void CWorkingView::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
}

void CWorkingView::OnDraw(QPainter& painter)
{
    const WorkingViewRow* row = FindWorkingViewRow(app_.Navigation.CurrentViewName);
    CHostedEditor* editor = row ? editors_.Find(row->editor) : nullptr;
    ShowGrids(row ? row->shownGrids : 0);
    if (row && row->showsProgramStatus)
        PlaceProgramStatus();
    else
        programStatus_->hide();
    HideOtherEditors(editor);
    // A face asks for the side at each whole drawing; what it asked stands until another
    // editor, or none, is drawn.
    if (editor != sideOwner_) {
        sideOwner_ = editor;
        sideAsked_ = QSize();
        above_ = false;
    }
    if (editor)
        editor->DrawPanel(painter, *this);
    else if (!row)
        DrawFrame(painter);
    ApplySide();
    ApplyFunctionPaneRule(row ? row->functionPane : CModelNames::FunctionPane::Hide);
    ActivateDocumentView();
}

void CWorkingView::HideOtherEditors(const CHostedEditor* drawn)
{
    editors_.ForEach([drawn](const std::string&, CHostedEditor& editor) {
        if (&editor != drawn)
            editor.HideControls();
    });
}

void CWorkingView::ApplyFunctionPaneRule(CModelNames::FunctionPane rule)
{
    switch (rule) {
    case CModelNames::FunctionPane::Hide:
        emit app_.Navigation.ShowFunctionPane(false);
        break;
    case CModelNames::FunctionPane::Show:
        // Shown once; the frame's pane switching clears the flag again.
        if (app_.Navigation.FunctionPaneShown == 0) {
            emit app_.Navigation.ShowFunctionPane(true);
            app_.Navigation.FunctionPaneShown = 1;
        }
        break;
    case CModelNames::FunctionPane::Unchanged:
        break;
    }
}

void CWorkingView::ApplySide()
{
    const bool shown = sideAsked_.width() > 0 && sideAsked_.height() > 0;
    // A face that scrolls down would pass its rows under the corner: the side takes a band of
    // its own above the window until the view's size changes (it is asked again then), so the
    // two never take turns.
    if (!shown)
        above_ = false;
    else if (!above_ && verticalScrollBar()->maximum() > 0) {
        above_ = true;
        aboveChosenAt_ = size();
    }
    ApplyBand();
    if (shown)
        PlaceSide();
    side_->setVisible(shown);
}

void CWorkingView::ApplyBand()
{
    const int top = above_ ? sideAsked_.height() : 0;
    if (viewportMargins().top() != top)
        setViewportMargins(0, top, 0, 0);
    band_->setVisible(above_);
}

void CWorkingView::PlaceSide()
{
    // In the window's top right corner, over it: the face takes the whole width beneath the
    // buttons; or in the band above the window, at its right end, where the face scrolls down.
    const QRect window = viewport()->geometry();
    const int left = window.x() + window.width() - sideAsked_.width();
    const QRect place = above_ ? QRect(left, window.y() - sideAsked_.height(), sideAsked_.width(), sideAsked_.height())
                               : QRect(left, window.y(), sideAsked_.width(), sideAsked_.height());
    if (side_->geometry() != place)
        side_->setGeometry(place);
    if (above_)
        band_->setGeometry(window.x(), place.y(), window.width(), place.height());
    side_->raise();
}

void CWorkingView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (above_ && size() != aboveChosenAt_) {
        above_ = false;
        ApplyBand();
        viewport()->update();
    }
    PlaceSide();
}

void CWorkingView::DrawFrame(QPainter& painter)
{
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
}

void CWorkingView::PlaceProgramStatus()
{
    // The page fills the view, inset on every side, and is never narrower or lower than its
    // columns and lists need; a page larger than the view is scrolled into sight.
    const QSize room = viewport()->size() - QSize(2 * kProgramStatusInset, 2 * kProgramStatusInset);
    const QSize size = room.expandedTo(programStatus_->minimumSizeHint());
    const QPoint origin(kProgramStatusInset - horizontalScrollBar()->value(),
                        kProgramStatusInset - verticalScrollBar()->value());
    if (programStatus_->geometry() != QRect(origin, size))
        programStatus_->setGeometry(QRect(origin, size));
    if (!programStatus_->isVisible())
        programStatus_->show();
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - room.width()));
    verticalScrollBar()->setRange(0, std::max(0, size.height() - room.height()));
}

void CWorkingView::RefreshView(const std::string&)
{
    const WorkingViewRow* row = FindWorkingViewRow(app_.Navigation.CurrentViewName);
    if (row && row->repaintsItself)
        return;
    if (QWidget* strip = parentWidget())
        strip->update();
    viewport()->update();
}

void CWorkingView::InvalidateRect(const QRect& area)
{
    viewport()->update(area);
}

void CWorkingView::ActivateDocumentView()
{
    emit app_.Navigation.DocumentViewActivated();
}

void CWorkingView::ShowPanesForModel(const std::string& model)
{
    emit app_.Navigation.ShowPanesForModel(model);
}

void CWorkingView::ClearProgramStatus()
{
    programStatus_->Clear();
}

void CWorkingView::OnTimer(int)
{
    const WorkingViewRow* row = FindWorkingViewRow(app_.Navigation.CurrentViewName);
    if (row && row->takesTimerTicks)
        if (CHostedEditor* editor = editors_.Find(row->editor))
            editor->OnBlinkTimer();
}

void CWorkingView::OnDeviceManagerEvent(std::unique_ptr<DevMgrCBMsg> report)
{
    programStatus_->PostReport(std::move(report));
}

void CWorkingView::ScrollToOrigin()
{
    // The diagram keeps its own place in the view, to come back to at its next drawing.
    if (CSystemDiagramView* diagram = Diagram())
        diagram->LeaveScrollBars();
    // Nothing to scroll over until the next drawing sets its sizes: a page that sets none (the
    // source and destination list) keeps no range from the page shown before it.
    SetScrollSizes(QSize());
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void CWorkingView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    ActivateDocumentView();
}

// ---------------------------------------------------------------------------------------------
// Mouse

void CWorkingView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(MouseFlags(*event), point);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(MouseFlags(*event), point);
}

void CWorkingView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(MouseFlags(*event), event->position().toPoint());
}

void CWorkingView::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(MouseFlags(*event), event->position().toPoint());
}

void CWorkingView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(MouseFlags(*event), event->position().toPoint());
    else
        mousePressEvent(event);
}

CHostedEditor* CWorkingView::MouseTarget(unsigned mouseOp) const
{
    const WorkingViewRow* row = FindWorkingViewRow(app_.Navigation.CurrentViewName);
    return row && (row->mouse & mouseOp) ? editors_.Find(row->editor) : nullptr;
}

void CWorkingView::OnLButtonDown(unsigned, QPoint point)
{
    const WorkingViewRow* row = FindWorkingViewRow(app_.Navigation.CurrentViewName);
    if (row && row->selectsDevices)
        SelectDeviceAt(point);
}

void CWorkingView::OnRButtonDown(unsigned flags, QPoint point)
{
    const WorkingViewRow* row = FindWorkingViewRow(app_.Navigation.CurrentViewName);
    if (row && row->selectsDevices)
        SelectDeviceAt(point);
    if (CHostedEditor* editor = MouseTarget(CModelNames::kRButtonDown))
        editor->OnRButtonDown(flags, point);
}

void CWorkingView::OnLButtonUp(unsigned flags, QPoint point)
{
    // Every drag started in a pane or a list ends here, before the editor takes the drop: a box
    // the drop raises gets the mouse and Escape, which the drag's capture and watch would keep.
    const CDeviceDrop drop(app_.Drag);
    if (CHostedEditor* editor = MouseTarget(CModelNames::kLButtonUp))
        editor->OnLButtonUp(flags, point);
}

void CWorkingView::OnMouseMove(unsigned flags, QPoint point)
{
    if (CHostedEditor* editor = MouseTarget(CModelNames::kMouseMove))
        editor->OnMouseMove(flags, point);
}

void CWorkingView::OnLButtonDblClk(unsigned flags, QPoint point)
{
    if (CHostedEditor* editor = MouseTarget(CModelNames::kLButtonDblClk))
        editor->OnLButtonDblClk(flags, point);
}

CSystemDiagramView* CWorkingView::Diagram()
{
    return dynamic_cast<CSystemDiagramView*>(editors_.Find(kSystemDiagramEntry));
}

void CWorkingView::SelectDeviceAt(QPoint point)
{
    CVelkDoc* document = app_.GetDocument();
    if (!document)
        return;
    // The click is on the diagram as it was scrolled, not where a face left the scroll bars.
    if (CSystemDiagramView* diagram = Diagram())
        diagram->TakeBackScroll();
    const QPoint scroll = ScrollPosition();
    const QPoint at = point + scroll;
    const int slot = document->Store.HitTestDevice(at.x(), at.y());
    DeviceRect newRect;
    DeviceRect oldRect;
    document->Store.SelectDevice(slot, newRect, oldRect);
    viewport()->update(ToViewRect(oldRect, scroll));
    viewport()->update(ToViewRect(newRect, scroll));
}

// ---------------------------------------------------------------------------------------------
// Strip buttons

bool CWorkingView::OnCommand(int commandId)
{
    for (const StripCommand& command : kStripCommands) {
        if (command.commandId == commandId) {
            CSendRunLock::Hold hold;
            if (command.changesDocument && app_.GetDocument()) {
                hold = app_.GetDocument()->Transfers().RunLock().HoldForChangeOrTell();
                if (!hold.owns_lock())
                    return true;
            }
            (this->*command.op)(deviceTypeCode_, deviceName_);
            return true;
        }
    }
    for (const CustomStatusCommand& command : kCustomStatusCommands) {
        if (command.commandId == commandId) {
            if (CHostedEditor* editor = StripTarget(command.stripOp))
                editor->ToggleCustomStatus(command.sources);
            return true;
        }
    }
    return false;
}

CHostedEditor* CWorkingView::StripTarget(unsigned stripOp) const
{
    const WorkingViewRow* row = FindWorkingViewRow(app_.Navigation.CurrentViewName);
    return row && (row->strip & stripOp) ? editors_.Find(row->editor) : nullptr;
}

void CWorkingView::OnStripButtonRClick(int buttonId)
{
    if (buttonId != kDefaultDestinationBox)
        return;
    if (CHostedEditor* editor = StripTarget(CModelNames::kClearDefaultDest))
        editor->OnClearDefaultDestination();
}

void CWorkingView::OnStripButtonDblClk(int buttonId)
{
    if (buttonId != kDefaultDestinationBox)
        return;
    if (CHostedEditor* editor = StripTarget(CModelNames::kDefaultDestDblClk))
        editor->OnDefaultDestinationDblClk();
}

// ---------------------------------------------------------------------------------------------
// Code-driven operations

const CModelNames::Row* CWorkingView::PanelRow(int code) const
{
    const CModelNames::Row* row = CModelNames::FindByTypeCode(code);
    return row && row->family != CModelNames::Family::Controller ? row : nullptr;
}

CHostedEditor* CWorkingView::PanelEditor(int code) const
{
    const CModelNames::Row* row = PanelRow(code);
    return row ? editors_.Find(row->editorClass) : nullptr;
}

CHostedEditor* CWorkingView::ListEditor(int code) const
{
    return EditorForTypeCode(code) == kSourceDestEditor ? editors_.Find(kSourceDestEditor) : nullptr;
}

void CWorkingView::ListCommand(int code, void (CHostedEditor::*op)(int))
{
    CHostedEditor* editor = ListEditor(code);
    if (!editor)
        return;
    // The list commands change the controller's catalogue: not while a send run holds the document.
    CSendRunLock::Hold hold;
    if (app_.GetDocument()) {
        hold = app_.GetDocument()->Transfers().RunLock().HoldForChangeOrTell();
        if (!hold.owns_lock())
            return;
    }
    (editor->*op)(code);
}

void CWorkingView::SetCurrentDevice(int typeCode, const std::string& deviceName)
{
    deviceTypeCode_ = typeCode;
    deviceName_ = deviceName;
}

void CWorkingView::ToggleLogicalPhysical(int code, const std::string&)
{
    const CModelNames::Row* row = PanelRow(code);
    if (CHostedEditor* editor = PanelEditor(code))
        editor->EditLevelMapping(row->family == CModelNames::Family::Vdp ? 1 : 0);
}

void CWorkingView::ToggleMarking(int code, const std::string&)
{
    const CModelNames::Row* row = PanelRow(code);
    if (row && (row->strip & CModelNames::kTemplateView))
        if (CHostedEditor* editor = editors_.Find(row->editorClass))
            editor->ToggleTemplateView();
}

void CWorkingView::EditorProgram(int code, const std::string&)
{
    app_.Flags.TemplateLoadDepth = 0;
    if (CHostedEditor* editor = PanelEditor(code))
        editor->OnProgram();
}

void CWorkingView::SelectTemplate(int code, const std::string&)
{
    const CModelNames::Row* row = PanelRow(code);
    if (row && (row->strip & CModelNames::kSelectTemplate))
        if (CHostedEditor* editor = editors_.Find(row->editorClass))
            editor->OnSelectTemplate();
}

void CWorkingView::EditorVerify(int code, const std::string& name)
{
    if (CHostedEditor* editor = ListEditor(code))
        editor->OnVerify(code, name);
}

void CWorkingView::EditorAddDevice(int code, const std::string&)
{
    ListCommand(code, &CHostedEditor::OnAddDevice);
}

void CWorkingView::EditorAddGroup(int code, const std::string&)
{
    ListCommand(code, &CHostedEditor::OnAddGroup);
}

void CWorkingView::EditorReplicate(int code, const std::string&)
{
    ListCommand(code, &CHostedEditor::OnReplicate);
}

void CWorkingView::EditorEditDevice(int code, const std::string&)
{
    if (CHostedEditor* editor = ListEditor(code))
        editor->OnEditDevice();
}

void CWorkingView::EditorGroupDelete(int code, const std::string&)
{
    ListCommand(code, &CHostedEditor::OnGroupDelete);
}

void CWorkingView::EditorDelete(int code, const std::string&)
{
    ListCommand(code, &CHostedEditor::OnDeleteDevice);
}

void CWorkingView::EditorStore(int code, const std::string&)
{
    ListCommand(code, &CHostedEditor::OnStore);
}

void CWorkingView::EditorEditGroupNames(int code)
{
    ListCommand(code, &CHostedEditor::OnEditGroupNames);
}

void CWorkingView::EditorCustomStatus(int code)
{
    ListCommand(code, &CHostedEditor::OnCustomStatus);
}

void CWorkingView::EditorValidate4CharNames(int code)
{
    ListCommand(code, &CHostedEditor::OnValidate4CharNamesOption);
}

// ---------------------------------------------------------------------------------------------
// OK, Cancel and the other caption commands

void CWorkingView::CloseEditorTab(const std::string& name, bool resetToSystemTab)
{
    app_.Navigation.TabList.RemoveTab(name);
    app_.FillMainTabs();
    app_.Navigation.ShowMainView();
    if (resetToSystemTab)
        emit app_.Navigation.ResetToSystemTabRequested();
}

void CWorkingView::CloseList()
{
    // The list's buttons carry the controller's name; the controller's own tab and its edit
    // session are not the list's to close.
    app_.FillMainTabs();
    app_.Navigation.ShowMainView();
}

void CWorkingView::CloseDeviceTab(const std::string& name)
{
    // The tab's unsaved edits go with its session.
    CEditSession* session = app_.Navigation.TabList.GetOwner(name);
    CVelkDoc* document = app_.GetDocument();
    if (session && document)
        session->DiscardEdits(document->Store);
    if (app_.Navigation.TabList.RemoveTab(name) == -1)
        return;
    app_.FillMainTabs();
}

void CWorkingView::EditorOk(int code, const std::string& name)
{
    app_.Flags.OkInProgress = 1;
    app_.Flags.DeviceTypesChangedFlag = true;
    app_.Flags.DevicesChangedFlag = true;
    if (const CModelNames::Row* row = PanelRow(code)) {
        // A refused store keeps the tab, its edit session and the user's place.
        CHostedEditor* editor = editors_.Find(row->editorClass);
        if (!editor || editor->OnOK(row->okArgument))
            CloseEditorTab(name, true);
    } else if (CHostedEditor* list = ListEditor(code)) {
        // A repeated index or 4-character name was reported by the list: the tab stays open.
        if (list->ValidateIndexes() == -1 && list->Validate4CharNames().empty()) {
            list->StoreList(code);
            if (CVelkDoc* document = app_.GetDocument()) {
                // Thousands of panels to blank take a while: the window answers meanwhile.
                velk::CAnsweringWork work(
                    [this](int position, int range) { emit app_.Navigation.ShowStatusProgress(position, range); });
                document->Store.ApplyEditMessagesToPanels(work.Steps());
                document->Store.ClearEditMessages(CEditMessageQueues::kDeletionQueue);
            }
            CloseList();
            emit app_.Navigation.ResetToSystemTabRequested();
        }
    }
    app_.Flags.OkInProgress = 0;
    app_.Flags.RedrawViewFlag = true;
}

void CWorkingView::OnEditorCancel(int code, const std::string& name)
{
    app_.Flags.CancelInProgress = 1;
    app_.Flags.DeviceTypesChangedFlag = true;
    app_.Flags.DevicesChangedFlag = true;
    const CModelNames::Row* panel = PanelRow(code);
    // Before the face's edits go: those are its own to drop, not a change of the document.
    if (CVelkDoc* document = app_.GetDocument(); document && (panel || code == kControllerTypeCode))
        document->FaceCancelled(name);
    if (panel) {
        if (CHostedEditor* editor = editors_.Find(panel->editorClass))
            editor->OnCancel();
    }
    if (EditorForTypeCode(code) == kSourceDestEditor)
        CloseList();
    else if (panel || code == kControllerTypeCode)
        CloseEditorTab(name, false);
    emit app_.Navigation.ResetToSystemTabRequested();
    app_.Flags.CancelInProgress = 0;
    app_.Flags.RedrawViewFlag = true;
    ShowPanesForModel("AUX");
}

void CWorkingView::OnQuit(int code, const std::string&)
{
    if (code == CModelNames::GetTypeCode("RLP-32")) {
        app_.Flags.DeviceTypesChangedFlag = true;
        app_.Flags.DevicesChangedFlag = true;
    }
}

void CWorkingView::OnProgExit(int, const std::string&)
{
    app_.Flags.DeviceTypesChangedFlag = true;
    app_.Flags.DevicesChangedFlag = true;
}

void CWorkingView::SetOkInProgress(int value)
{
    app_.Flags.OkInProgress = value;
}

void CWorkingView::SetCancelInProgress(int value)
{
    app_.Flags.CancelInProgress = value;
}

void CWorkingView::RaiseRedrawFlag()
{
    app_.Flags.RedrawViewFlag = true;
}

void CWorkingView::ActivateSelectedTab(int loadMode)
{
    emit app_.Navigation.ActivateSelectedTabRequested(loadMode);
}

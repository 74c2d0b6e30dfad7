#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include <QAbstractScrollArea>

#include "app/views/EditorRegistry.h"
#include "controller/HostedEditor.h"
#include "model/AuxGridTable.h"

class CAuxGridView;
class CSystemDiagramView;
class CVelkApp;
class DevMgrCBMsg;
class DlgProgDevStatus;
class QPainter;

// The scrolling window inside the main tab strip in which the system diagram, the
// program-status page and every device editor are shown.
//
// It holds one object of every editor class through its registry (filled by RegisterEditors
// when the view is made) and dispatches to them by tables, never by a chain of names: the
// current view name picks a row of the view table (the model table's rows and the view's own
// three), the device type code picks an editor through the model table's codes. A name or a
// code that no row lists does nothing. It also owns the program-status page, the two sets of
// auxiliary grids (the first shown through Qt views, the second for load mode 2) and the
// bridge that carries the transfer manager's reports to the program-status page.
//
// User-interface thread only, except OnDeviceManagerEvent.
class CWorkingView : public QAbstractScrollArea, public CEditorHost {
public:
    // The control id of the view inside the tab strip.
    static constexpr int kControlId = 2310710;
    // The strip buttons' commands the view handles, and the default-destination box's id.
    static constexpr int kCommandOk = 33264;
    static constexpr int kCommandCancel = 33265;
    static constexpr int kCommandLogicalPhysical = 33266;
    static constexpr int kCommandProgram = 33267;
    static constexpr int kCommandTemplateView = 33268;
    static constexpr int kCommandSelectTemplate = 33269;
    static constexpr int kCommandSourceCustomStatus = 33271;
    static constexpr int kCommandDestCustomStatus = 33272;
    static constexpr int kDefaultDestinationBox = 98811;
    // The grid sets: 1 on screen, 2 for document builds.
    static constexpr int kShownSet = 1;
    static constexpr int kBuildSet = 2;
    static constexpr int kBuildLoadMode = 2;

    CWorkingView(CVelkApp& app, QWidget* parent = nullptr);
    ~CWorkingView() override;

    // Creates the twenty grids once (in their creation order), binds every editor to the view
    // and hands the first-set grids to the editors that keep them.
    void OnInitialUpdate();
    CEditorRegistry& Editors() { return editors_; }
    // The area the view scrolls over (the system diagram sets it before every paint).
    void SetScrollSizes(QSize total, QSize step) override;
    using CEditorHost::SetScrollSizes;
    // How far the view is scrolled: a client point plus this is a point of what is drawn.
    QPoint ScrollPosition() const;

    // --- grids ---
    // Makes one grid afresh (set 1 or 2).
    void CreateAuxGrid(AuxGrid grid, int set);
    // Tab activation for a model: makes its grids of the first set afresh and, where the model
    // asks for it, hands them to its editor again.
    void RecreateGridsForModel(const std::string& model);
    CAuxGridTable* Grid(AuxGrid grid, int set) const;
    // The Qt view of a first-set grid (nullptr before the initial update). A grid's view is made
    // when the grid is first shown or measured, so that a start builds none of the hidden ones.
    CAuxGridView* GridView(AuxGrid grid) const;

    // --- operations for the rest of the program ---
    void RefreshView(const std::string& text = {}) override;
    // The main view becomes the frame's active view and the status bar shows the document's
    // path (the data store's folder when it has none).
    void ActivateDocumentView();
    // The frame lays its panes out for the model (nothing without a main frame).
    void ShowPanesForModel(const std::string& model);
    // A new or opened document: empties the program-status page.
    void ClearProgramStatus();
    // A tick of the main frame's timer.
    void OnTimer(int timerId);
    // Any thread: hands a transfer-manager report to the program-status page, which takes it on
    // the user-interface thread. The report travels in an event that owns it: when the page is
    // gone before the event is handled, the report is deleted with it.
    void OnDeviceManagerEvent(std::unique_ptr<DevMgrCBMsg> report);
    // Back to the top-left corner with nothing to scroll over until the next drawing (every tab
    // change starts there).
    void ScrollToOrigin();
    // A device's tab closed, which ends its edit session, and its edit copy deleted, when it has
    // one (the device was deleted, or its configuration replaced by Paste). Run from the system
    // diagram.
    void CloseDeviceTab(const std::string& name);
    int DeviceTypeCode() const { return deviceTypeCode_; }
    const std::string& DeviceName() const { return deviceName_; }
    DlgProgDevStatus* ProgramStatus() const { return programStatus_; }

    // --- CEditorHost ---
    QWidget* HostWidget() override { return viewport(); }
    QWidget* SideWidget() override { return side_; }
    void KeepSide(int width, int height) override { sideAsked_ = QSize(width, height); }
    bool SideIsAbove() const override { return above_; }
    // The room the side takes in the window's top right corner, or above it, now (empty while no
    // face asks for it).
    QSize SideSize() const { return side_->isVisible() ? side_->size() : QSize(); }
    void InvalidateRect(const QRect& area) override;
    void SetCurrentDevice(int typeCode, const std::string& deviceName) override;
    CAuxGridTable* GetAuxGrid(AuxGrid grid, int loadMode) override;
    DeviceDrag GetDeviceDrag() const override;
    int GridRowAt(AuxGrid grid, QPoint point) const override;
    int GridColumnsWidth(AuxGrid grid) const override;
    int GridRowHeight(AuxGrid grid) const override;
    bool HoldsEditor(const CHostedEditor& editor) const override;
    void EditorOk(int code, const std::string& name) override;
    void OnEditorCancel(int code, const std::string& name) override;
    void OnQuit(int code, const std::string& name) override;
    void OnProgExit(int code, const std::string& name) override;
    void ToggleLogicalPhysical(int code, const std::string& name) override;
    void ToggleMarking(int code, const std::string& name) override;
    void EditorProgram(int code, const std::string& name) override;
    void SelectTemplate(int code, const std::string& name) override;
    void EditorVerify(int code, const std::string& name) override;
    void EditorAddDevice(int code, const std::string& name) override;
    void EditorAddGroup(int code, const std::string& name) override;
    void EditorReplicate(int code, const std::string& name) override;
    void EditorEditDevice(int code, const std::string& name) override;
    void EditorGroupDelete(int code, const std::string& name) override;
    void EditorDelete(int code, const std::string& name) override;
    void EditorStore(int code, const std::string& name) override;
    void EditorEditGroupNames(int code) override;
    void EditorCustomStatus(int code) override;
    void EditorValidate4CharNames(int code) override;
    bool OnCommand(int commandId) override;
    void OnStripButtonRClick(int buttonId) override;
    void OnStripButtonDblClk(int buttonId) override;
    void SetOkInProgress(int value) override;
    void SetCancelInProgress(int value) override;
    void RaiseRedrawFlag() override;
    void ActivateSelectedTab(int loadMode) override;

    // --- the window's messages (public so that tests and the frame can send them) ---
    void OnDraw(QPainter& painter);
    void OnLButtonDown(unsigned flags, QPoint point);
    void OnLButtonUp(unsigned flags, QPoint point);
    void OnRButtonDown(unsigned flags, QPoint point);
    void OnMouseMove(unsigned flags, QPoint point);
    void OnLButtonDblClk(unsigned flags, QPoint point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void BindEditor(CHostedEditor& editor, unsigned grids);
    void HandGrids(CHostedEditor& editor, unsigned grids);
    void ShowGrids(unsigned grids);
    void HideOtherEditors(const CHostedEditor* drawn);
    void ApplyFunctionPaneRule(CModelNames::FunctionPane rule);
    void DrawFrame(QPainter& painter);
    // The side takes the size the drawn face asked for, over the window's top right corner or,
    // for a face that scrolls down, at the right end of a band above the window.
    void ApplySide();
    void ApplyBand();
    void PlaceSide();
    void PlaceProgramStatus();
    void SelectDeviceAt(QPoint point);
    // The system diagram's view, registered under kSystemDiagramEntry.
    CSystemDiagramView* Diagram();
    // The editor of a view name when the row's mouse mask has the message.
    CHostedEditor* MouseTarget(unsigned mouseOp) const;
    // The editor of the current view name when its row lists the strip operation.
    CHostedEditor* StripTarget(unsigned stripOp) const;
    // The editor of a panel code (every model but the controllers), or nullptr.
    CHostedEditor* PanelEditor(int code) const;
    const CModelNames::Row* PanelRow(int code) const;
    // Both OK and Cancel close the device's tab and return to the system diagram.
    void CloseEditorTab(const std::string& name, bool resetToSystemTab);
    // A list's OK and Cancel close only the list and return to the system diagram.
    void CloseList();
    // The source/destination list commands: the editor for codes 7 and 8, else nullptr.
    CHostedEditor* ListEditor(int code) const;
    void ListCommand(int code, void (CHostedEditor::*op)(int));

    CVelkApp& app_;
    int deviceTypeCode_ = 0;
    std::string deviceName_;
    CEditorRegistry editors_;
    CAuxGridSet shownGrids_;
    CAuxGridSet buildGrids_;
    // Made on first need by GridView or by the grid's first showing; owned by the viewport.
    mutable std::array<CAuxGridView*, kAuxGridCount> gridViews_{};
    DlgProgDevStatus* programStatus_ = nullptr;
    bool initialised_ = false;
    QWidget* side_ = nullptr;
    const CHostedEditor* sideOwner_ = nullptr;
    QSize sideAsked_;
    // The side stands in a band above the window for the face drawn, chosen at this size of the
    // view; the band is grey left of the side.
    bool above_ = false;
    QSize aboveChosenAt_;
    QWidget* band_ = nullptr;
};

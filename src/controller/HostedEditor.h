#pragma once

#include <string>
#include <vector>

#include "model/AuxGridTable.h"

// Qt's classes are only named here, so that the many includers of this header need no Qt
// header; the defaults that take or return them by value are in HostedEditor.cpp.
class QPainter;
class QPoint;
class QRect;
class QSize;
class QWidget;
class CEditSession;
class CHostedEditor;

// The mouse message flags that the working view hands an editor with every mouse message:
// the buttons held and the Shift and Control keys, as the editors have always read them.
inline constexpr unsigned MK_LBUTTON = 0x0001;
inline constexpr unsigned MK_RBUTTON = 0x0002;
inline constexpr unsigned MK_SHIFT = 0x0004;
inline constexpr unsigned MK_CONTROL = 0x0008;
inline constexpr unsigned MK_MBUTTON = 0x0010;

// The device drag in progress, as an editor taking a drop reads it: its kind, the dragged names
// (devices for sources and destinations, functions for key functions) and, for key functions,
// the dragged functions' groups: one entry for each function under a group, in drag order, none
// for a top-level item ("Sources", "Destinations"), so the two lists pair up only as the drops
// walk them.
struct DeviceDrag {
    // What is dragged: sources from the source pane, destinations or network devices from the
    // destination pane, key functions from the function pane; None while no drag is in progress.
    enum class Kind { None = 0, Sources = 1, Destinations = 2, Functions = 3 };

    Kind kind = Kind::None;
    std::vector<std::string> names;
    std::vector<std::string> groups = {};

    // The side a drag of devices fills, as the panels number their sides (1 sources,
    // 2 destinations); 0 for a drag of anything else.
    int Side() const { return kind == Kind::Sources ? 1 : kind == Kind::Destinations ? 2 : 0; }
};

// What an editor sees of the working view that hosts it (the working view implements it).
//
// The caption commands take the device type code and the device name of the editor that
// asks; the command buttons (CVButton) call them by their caption, the strip buttons through
// OnCommand. Codes and names that no row of the working view's tables lists do nothing.
// User-interface thread only.
class CEditorHost {
public:
    virtual ~CEditorHost() = default;

    // The window into which editors draw and to which they parent their buttons and pages.
    virtual QWidget* HostWidget() = 0;
    // A room in the window's top right corner that does not scroll: a face's standing buttons
    // are its children and stay in sight whatever is scrolled. nullptr where the view has none
    // (the buttons then stand in the window with the face).
    virtual QWidget* SideWidget() { return nullptr; }
    // The size the side takes for the face drawn (0 wide: none), over the window's top right
    // corner (or above it, SideIsAbove) from the next drawing on; the face keeps clear of it.
    // The view hides the side when it draws anything else.
    virtual void KeepSide(int width, int height) {}
    // Whether the side stands in a band of its own above the window, across the view, instead of
    // in its corner: for a face that scrolls down, whose rows would pass under the corner. The
    // face then takes the whole window, from its top.
    virtual bool SideIsAbove() const { return false; }
    // The editor has taken a device: the strip-button commands act on this code and name.
    virtual void SetCurrentDevice(int typeCode, const std::string& deviceName) = 0;
    // One of the auxiliary grids: the build set for load mode 2, else the set on screen.
    virtual CAuxGridTable* GetAuxGrid(AuxGrid grid, int loadMode) = 0;
    // Repaints what the view shows (the text is not used).
    virtual void RefreshView(const std::string& text = {}) = 0;
    // Marks an area of the host window, in its coordinates, to be painted again at the next
    // paint; an empty area marks nothing. An editor whose data changed asks here for the
    // area that shows the change, and never reaches for the window itself.
    virtual void InvalidateRect(const QRect& area) = 0;
    // How much room what the view shows takes from its top-left corner: the view scrolls over
    // what of it does not fit. The view shows the point p of it at p - ScrollPosition(), so an
    // editor lays its face out from -ScrollPosition() and hit-tests the view's points as they
    // come. A view that does not scroll takes no size and stands at (0, 0). A click on a scroll
    // bar's arrow moves the view by step (one key of a face); by a pixel where no step is given.
    virtual void SetScrollSizes(QSize total, QSize step);
    void SetScrollSizes(QSize total);
    virtual QPoint ScrollPosition() const;
    // The device drag in progress; kind None when none.
    virtual DeviceDrag GetDeviceDrag() const { return {}; }
    // The row of a shown grid under a point taken relative to the grid's top-left corner, as
    // the grid shows its rows (scrolled); -1 when no row is there. Row 0 is the title row.
    virtual int GridRowAt(AuxGrid grid, QPoint point) const;
    // The width a shown grid takes to show each of its columns whole, its frame and scroll bar
    // included; 0 where the view shows no such grid.
    virtual int GridColumnsWidth(AuxGrid grid) const { return 0; }
    // The height of a shown grid's rows under its title row; 0 where the view shows no such grid.
    virtual int GridRowHeight(AuxGrid grid) const { return 0; }
    // True for an editor the view holds for the program's life; false for a temporary that
    // only borrows the view (a build's, a paste's), which is gone before a queued call could
    // reach it.
    virtual bool HoldsEditor(const CHostedEditor& editor) const { return false; }

    // --- caption commands ---
    virtual void EditorOk(int code, const std::string& name) = 0;
    virtual void OnEditorCancel(int code, const std::string& name) = 0;
    virtual void OnQuit(int code, const std::string& name) = 0;
    virtual void OnProgExit(int code, const std::string& name) = 0;
    virtual void ToggleLogicalPhysical(int code, const std::string& name) = 0;
    virtual void ToggleMarking(int code, const std::string& name) = 0;
    virtual void EditorProgram(int code, const std::string& name) = 0;
    virtual void SelectTemplate(int code, const std::string& name) = 0;
    virtual void EditorVerify(int code, const std::string& name) = 0;
    virtual void EditorAddDevice(int code, const std::string& name) = 0;
    virtual void EditorAddGroup(int code, const std::string& name) = 0;
    virtual void EditorReplicate(int code, const std::string& name) = 0;
    virtual void EditorEditDevice(int code, const std::string& name) = 0;
    virtual void EditorGroupDelete(int code, const std::string& name) = 0;
    virtual void EditorDelete(int code, const std::string& name) = 0;
    virtual void EditorStore(int code, const std::string& name) = 0;
    virtual void EditorEditGroupNames(int code) = 0;
    virtual void EditorCustomStatus(int code) = 0;
    virtual void EditorValidate4CharNames(int code) = 0;

    // --- the strip buttons' messages ---
    // A strip command (33264 to 33276); true when the view handles it.
    virtual bool OnCommand(int commandId) = 0;
    // Right click and double click on a strip button, by the button's full id.
    virtual void OnStripButtonRClick(int buttonId) = 0;
    virtual void OnStripButtonDblClk(int buttonId) = 0;

    // --- the application's state around the caption commands ---
    virtual void SetOkInProgress(int value) = 0;
    virtual void SetCancelInProgress(int value) = 0;
    // The main frame's timer repaints the view at its next tick.
    virtual void RaiseRedrawFlag() = 0;
    // Loads what the main tab strip's selected tab names.
    virtual void ActivateSelectedTab(int loadMode) = 0;
};

// Every operation the working view and the main tab strip call on a device editor (and on
// the system diagram, the controller page and the source/destination list editor, which the
// view holds the same way). Each does nothing unless the editor overrides it, so an editor
// overrides what it offers and the working view's tables decide who is called for what.
//
// The working view holds one object of every editor class through its registry; editors are
// plain objects that create their widgets only once a parent view is set (SetParentView) and
// draw with the painter the view hands them. User-interface thread only for the screen face.
class CHostedEditor {
public:
    virtual ~CHostedEditor() = default;

    // --- binding to the view ---
    virtual void SetParentView(CEditorHost* view) {}
    // The auxiliary grids an editor keeps (the VDP, template and keypad panels).
    virtual void SetSourceGrid(CAuxGridTable* grid) {}
    virtual void SetDestinationGrid(CAuxGridTable* grid) {}
    virtual void SetSourceGroupGrid(CAuxGridTable* grid) {}
    virtual void SetDestinationGroupGrid(CAuxGridTable* grid) {}

    // --- the main tab strip ---
    // The session of the device tab about to be shown (CTabList::GetOwner): the editor keeps
    // the tab's edit copy, base and queued edits through it until another tab is shown or the
    // session ends. nullptr: the tab holds none.
    virtual void ShowSession(CEditSession* session) {}
    // A session ended with its tab: an editor that holds it lets it go.
    virtual void ForgetSession(const CEditSession& session) {}
    // Loads the named device (display model, load mode 0xFEED edit copy first, 0xBEEF the
    // stored copy) and makes it the editor's current device.
    virtual void LoadDevice(const std::string& name, const std::string& model, int loadMode) {}
    // The editor's state into the device's edit copy, when its tab is left.
    virtual void StoreEditCopy() {}
    // Runs after the load and the view name (the controller page offers its upgrade here).
    virtual void AfterLoad() {}
    // The source/destination list editor: opens the list (7 sources, 8 destinations).
    virtual void OpenList(int editorType, int loadMode) {}
    // 1 when the list editor may be left; 0 to stay.
    virtual int OnTabChange() { return 1; }

    // --- drawing ---
    // Draws the editor's face into the view (the controller page shows itself instead).
    virtual void DrawPanel(QPainter& dc, CEditorHost& view) {}
    // Hides the editor's own controls: another editor, or none, is drawn.
    virtual void HideControls() {}
    // A tick of the main frame's timer while the editor is shown (the display panel blinks).
    virtual void OnBlinkTimer() {}

    // --- mouse, in the view's coordinates, with the MK_ flags ---
    virtual void OnLButtonUp(unsigned flags, QPoint point);
    virtual void OnRButtonDown(unsigned flags, QPoint point);
    virtual void OnMouseMove(unsigned flags, QPoint point);
    virtual void OnLButtonDblClk(unsigned flags, QPoint point);

    // --- strip buttons and code-driven operations ---
    // 1 when the editor's OK succeeded and its tab may close; 0 keeps the tab and its edit
    // session (the editor has told the user why).
    virtual int OnOK(int argument) { return 1; }
    virtual void OnCancel() {}
    virtual void OnProgram() {}
    virtual void OnSelectTemplate() {}
    // The logical-to-physical level dialog; eightLevels 1 for the VDP panels.
    virtual void EditLevelMapping(int eightLevels) {}
    virtual void ToggleTemplateView() {}
    // 1 sources, 0 destinations.
    virtual void ToggleCustomStatus(int sources) {}
    virtual void OnClearDefaultDestination() {}
    virtual void OnDefaultDestinationDblClk() {}

    // --- the source/destination list commands ---
    virtual void OnVerify(int code, const std::string& name) {}
    virtual void OnGroupDelete(int code) {}
    virtual void OnDeleteDevice(int code) {}
    virtual void OnAddDevice(int code) {}
    virtual void OnAddGroup(int code) {}
    virtual void OnReplicate(int code) {}
    virtual void OnStore(int code) {}
    virtual void OnEditDevice() {}
    virtual void OnEditGroupNames(int code) {}
    virtual void OnCustomStatus(int code) {}
    virtual void OnValidate4CharNamesOption(int code) {}
    // -1 when no index repeats, else the repeated index (already reported).
    virtual int ValidateIndexes() { return -1; }
    // Empty when no 4-character name repeats, else the repeated name (already reported).
    virtual std::string Validate4CharNames() { return {}; }
    virtual void StoreList(int code) {}

    // --- the device panes: a device double-clicked there, for the editor shown ---
    virtual void OnDestinationDblClk(const std::string& deviceName) {}
    virtual void OnSourceDblClk(const std::string& deviceName) {}
    // A panel of the editor's model dropped on the diagram from the device-type pane: the
    // editor makes its record (and links it to the logical sources and destinations). 1 made,
    // 0 not made (the editor said why); -1, the default: the editor leaves the record to the
    // caller, which stores a plain panel.
    virtual int CreateDeviceRecord(const std::string& deviceName, const std::string& model) { return -1; }
    // A function double-clicked in the button-function pane (the MKP editors assign it).
    virtual void OnFunctionDblClk(const std::string& function, const std::string& group) {}
};

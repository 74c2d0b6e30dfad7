#pragma once

#include <string>
#include <vector>

#include <QCursor>
#include <QTreeWidget>
#include <QWidget>

class CDeviceRecord;
class CFunctionFileMgr;
class CTsxDataStore;

// What the button-function pane needs of the application: its current view name, the
// function-group and drag state it writes, the editors it hands double clicks to, and, for a
// device released over the pane, the document's store and the roll call. The application
// implements it; every call comes on the user-interface thread.
class CFunctionPaneHost {
public:
    virtual ~CFunctionPaneHost() = default;

    // The model string while a panel editor is shown, else "mainview" and the like.
    virtual std::string CurrentViewName() const = 0;
    // The application's selected function group (written before every double click is handed
    // on and at every drag start).
    virtual void SetSelectedFunctionGroup(const std::string& group) = 0;
    // OnFunctionDblClk (function name, group name) of the working view's editor for the view
    // name; the pane calls it only for the MKP models.
    virtual void FunctionDblClk(const std::string& viewName, const std::string& function,
                                const std::string& group) = 0;

    // The dragged items' texts in selection order, their parents' texts, and the text of the
    // last one (empty when that one is a group): written at every drag attempt.
    virtual void SetDraggedFunctions(const std::vector<std::string>& names, const std::vector<std::string>& groups,
                                     const std::string& dragName) = 0;
    // Starts a drag of key functions: the drag cursor (CFuncDockingWnd::DragCursor)
    // with the previous one saved, the mouse captured for the working view, the dragging flag
    // set. The working view ends it at the button release.
    virtual void StartFunctionDrag() = 0;
    virtual bool IsDragging() const = 0;
    // Releases the capture, restores the saved cursor and clears the dragging flag.
    virtual void EndDrag() = 0;
    virtual std::string GetDragName() const = 0;

    // The open document's data store, or nullptr.
    virtual CTsxDataStore* GetDataStore() = 0;
    // The roll call's record of a discovered device of that name.
    virtual bool FindDiscoveredDevice(const std::string& name, CDeviceRecord& record) = 0;
    virtual void SetDocumentModified() = 0;
    // CWorkingView::RefreshView, when the main tab strip exists.
    virtual void RefreshWorkingView(const std::string& viewName) = 0;
};

// The button-function pane: the catalogue of the MKP panel editor last loaded, as a tree of
// groups with their functions beneath ("Sources" and "Destinations" never show functions). A
// double click hands a function to the shown editor; dragging one or more functions onto the
// panel face assigns them there.
//
// The tree is empty until the first RebuildFunctionTree (the frame's answer to an editor's
// catalogue, WM_USER+103) and is replaced by each later one; the pane keeps no pointer to the
// catalogue. User-interface thread only: a worker's request must reach it through a blocking
// queued call.
class CFuncDockingWnd : public QWidget {
public:
    static constexpr int kTreeId = 200;
    static constexpr const char* kHeading = "Button Function List";
    static constexpr const char* kAlreadyDefined = "Device %s already defined in configuration";

    explicit CFuncDockingWnd(CFunctionPaneHost& host, QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return tree_; }

    // Loads the catalogue's file again and shows its groups and functions.
    void RebuildFunctionTree(CFunctionFileMgr& catalogue);
    // The group name for an item (its parent's text, or its own for a group without
    // functions), trimmed, also made the selected function group; empty for a group with
    // functions.
    std::string GetParentGroupText(QTreeWidgetItem* item);

    // The pane's handlers, also called by tests.
    void OnDblClk();
    void OnBeginDrag();
    void OnLButtonUp();

    // The MKP models whose editors take a double-clicked function (every MKP model) and those
    // onto which a function may be dragged (all but the display panel).
    static bool TakesFunctionDblClk(const std::string& viewName);
    static bool TakesFunctionDrag(const std::string& viewName);
    // The cursor of a key-function drag (picture 296, hot spot at the arrow's tip).
    static QCursor DragCursor();

private:
    std::vector<QTreeWidgetItem*> SelectedItems() const;
    void DropDeviceOnPane(const std::string& name);

    CFunctionPaneHost& host_;
    QTreeWidget* tree_ = nullptr;
};

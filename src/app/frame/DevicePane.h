#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QTreeWidget>
#include <QWidget>

#include "app/ControllerServices.h"
#include "app/frame/DockingPaneContent.h"

class CTsxDataStore;
class CVelkApp;
class CVelkDoc;

// The tree of a device pane: one column whose heading is the pane's caption, the ten pane
// images, several items selectable at once. It reports clicks (on release, when no drag
// began), right clicks, double clicks, the start of a drag (the mouse moved far enough with
// the left button down on an item) and tooltip requests to its pane.
class CDeviceTree : public QTreeWidget {
public:
    explicit CDeviceTree(QWidget* parent = nullptr);

    std::function<void(QPoint)> OnClick;
    std::function<void(QPoint)> OnRightClick;
    std::function<void(QPoint)> OnDoubleClick;
    std::function<void()> OnBeginDrag;
    // The text of the tooltip at a point; empty for none.
    std::function<std::string(QPoint)> ToolTipText;

    // The first selected item in tree order, or nullptr.
    QTreeWidgetItem* FirstSelectedItem() const;
    // Every selected item in the order of selection.
    std::vector<QTreeWidgetItem*> SelectedItemsInOrder() const;
    // Lays the items out now and shows the scroll bars they need, where the view would do both
    // at the next turns of the event loop: a tree filled at a click is painted once, with the
    // rest of the window, not once more for each of those turns.
    void LayOutNow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    QPoint pressPoint_;
    bool pressedOnItem_ = false;
    bool dragging_ = false;
};

// Image n (0 to 9) of the panes' image list, bitmap 202 (16 x 16 each, white transparent).
QIcon PaneImage(int index);

// What both device panes share: the tree filling the pane, the content code and the heading,
// the application state and the controller services, the name checks of new devices. The tree
// reports to the pane's hooks, which each pane fills; points are in the tree's viewport
// coordinates.
class CDevicePane : public QWidget, public CDockingPaneContent {
public:
    CDevicePane(CVelkApp& app, CControllerServices& controller, QWidget* parent = nullptr);

    // --- the tree's notifications ---
    virtual void OnClickTree(QPoint point) = 0;
    virtual void OnDblClkTree(QPoint point) = 0;
    virtual void OnBeginDrag() = 0;
    // A right click; nothing unless the pane has a use for it.
    virtual void OnRClickTree(QPoint) {}
    // The tooltip at a point; none (empty) unless the pane shows some.
    virtual std::string ToolTipText(QPoint) { return {}; }

    // The content code of a view name: "mainview" 10, "viewprogdev" 17, "srcdesteditor" 18, a
    // device model its type code (both controllers 13); any other name 10.
    static int ContentCodeForView(const std::string& viewName);
    // A view in which the panes show the controller's catalogue: "srcdesteditor" and the view
    // of every panel and controller model.
    static bool IsCatalogueView(const std::string& viewName);

    void SetContentCode(int code) override { contentCode_ = code; }
    int ContentCode() const { return contentCode_; }
    CDeviceTree* Tree() const { return tree_; }
    std::string Heading() const;

    // The listed device a new name would clash with in the data store, whose object names
    // compare without regard to case: a device of that name in any case, or one whose edit
    // copy would be named alike. Empty when none.
    static std::string FindClashingDevice(const CTsxDataStore& store, const std::string& name);
    // The clash check with "Device %s already defined in configuration"; true when the name
    // may be added.
    static constexpr const char* kEditCopyNameText =
        "The device name %s ends in \"$\", which marks the edit copies of devices: the device was not added.";
    static bool CheckNewDeviceName(const CTsxDataStore& store, const std::string& name);

protected:
    void SetHeading(const std::string& heading);
    // The one-controller rule: false (with the message naming the configuration's
    // controller) when it has one.
    bool CheckOneController();
    // An item of the tree under the point, and the first selected item when that is a leaf.
    QTreeWidgetItem* ClickedLeaf(QPoint point) const;
    // Empties the tree and lists under a root the used devices of the controller's source or
    // destination catalogue (8-character names with their device index), sorted by name.
    // false, with the root alone, when the configuration has no controller. The items of the
    // last catalogue listed are shown again while it lists the same devices.
    bool FillCatalogue(const char* rootText, bool destinations, int image);
    // Empties the tree; a catalogue it lists is kept aside for FillCatalogue.
    void ClearTree();
    // Sorts the item's children by text, all levels down, and expands it with them.
    static void SortAndExpand(QTreeWidgetItem* item);
    // The working view repaints (the next timer tick), when the main tab strip exists.
    void RefreshWorkingView();
    CVelkDoc* Document() const;

    void mouseReleaseEvent(QMouseEvent* event) override;
    virtual void OnLButtonUp() = 0;

    CVelkApp& app_;
    CControllerServices& controller_;
    int contentCode_ = -1;

private:
    // The catalogue last listed: its root item (outside the tree while the tree shows something
    // else) and what it was filled from.
    struct KeptCatalogue {
        std::unique_ptr<QTreeWidgetItem> root;
        std::string rootText;
        int image = -1;
        CatalogueListing devices;
    };

    CDeviceTree* tree_ = nullptr;
    KeptCatalogue kept_;
    // The catalogue's root while the tree lists it.
    QTreeWidgetItem* shownRoot_ = nullptr;
};

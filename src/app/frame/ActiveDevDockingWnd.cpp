/*
 * Shows the devices of the roll call as a tree of families, models and devices, and swaps it for a
 * destination catalogue or an empty tree as the current view demands. RefreshForView picks the
 * content and notes it in contentCode_, which lets most repeated refreshes return early. Update
 * changes only the nodes that differ and keeps devices_ and groups_ pointing at live nodes, even
 * while PutActiveAside holds those nodes outside the tree. Clicks and drags on a device lead to
 * locate runs, additions to the document's store or a dialog with its details.
 */
#include "app/frame/ActiveDevDockingWnd.h"

#include "app/ControllerServices.h"
#include "app/DeviceDrag.h"
#include "app/VelkApp.h"
#include "app/document/DeviceSendRuns.h"
#include "app/document/DocTransfer.h"
#include "app/document/VelkDoc.h"
#include "app/frame/AddDeviceDlg.h"
#include "app/Navigation.h"
#include "app/views/EditorRegistry.h"
#include "app/views/WorkingView.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "transfer/DeviceTexts.h"
#include "transfer/TSConnectorThread.h"
#include "app/dialogs/TargetDescDlg.h"

#include <QScrollBar>

#include <algorithm>
#include <map>
#include <unordered_set>

namespace {

constexpr const char* kActiveHeading = "Active Devices on Local Network";
constexpr int kMaxToolTipChars = 79;

// Decides two rules for discovered devices: LocateDevice refuses these models, and
// AddDiscoveredDevice calls CheckOneController before it adds one.
bool IsControllerModel(const std::string& model)
{
    return model == "QX7-REV-02" || model == "QX7-WBP3";
}

// An item under the parent; without one, an item still outside the tree.
QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, int image)
{
    auto* item = parent ? new QTreeWidgetItem(parent, QStringList(text)) : new QTreeWidgetItem(QStringList(text));
    item->setIcon(0, PaneImage(image));
    return item;
}

}  // namespace

CActiveDevDockingWnd::CActiveDevDockingWnd(CVelkApp& app, CControllerServices& controller,
                                           TSConnectorThread& rollCall, QWidget* parent)
    : CDevicePane(app, controller, parent), rollCall_(rollCall)
{
    setObjectName("ActiveDevDockingWnd");
    SetHeading(kActiveHeading);
    RefreshForView();
    app_.Drag.DragInProgress = 0;
    // The main view's code is 10 and that of viewprogdev 17, so with -1 the next refresh for
    // either runs through instead of returning early.
    contentCode_ = -1;
}

void CActiveDevDockingWnd::OnRefreshTimer()
{
    RefreshForView();
}

void CActiveDevDockingWnd::RefreshForView()
{
    const std::string& view = app_.Navigation.CurrentViewName;
    destinationMode_ = true;
    if (CNavigation::IsMainView(view)) {
        destinationMode_ = false;
        // The flag is taken before the early return and only in this branch. A change that arrives
        // while a catalogue is shown therefore stays pending until the main view comes back, and
        // then leads to a fill.
        const bool changed = rollCall_.TakeChangedFlag();
        if (!changed && contentCode_ == 10)
            return;
        SetHeading(kActiveHeading);
        // Back from another view with no change of the roll call: the items kept aside are it.
        if (changed || !activeCurrent_)
            FillActiveDevices();
        else
            ShowActiveItems();
        activeCurrent_ = true;
        contentCode_ = 10;
        update();
    } else if (view == "viewprogdev") {
        if (contentCode_ == 17)
            return;
        SetHeading("Velk Configuration Utility");
        // Has to come before ClearTree: devices_ and groups_ still point at the active nodes, so
        // these must be out of the tree when it is emptied.
        PutActiveAside();
        ClearTree();
        contentCode_ = 17;
        destinationMode_ = false;
    } else if (IsCatalogueView(view)) {
        const int code = ContentCodeForView(view);
        if (contentCode_ == code)
            return;
        SetHeading("Destination Devices");
        PutActiveAside();
        FillDestinationDevices();
        contentCode_ = code;
    } else {
        // Any other view has no early return, so each refresh compares the tree with the roll call
        // again; Update still touches only what differs.
        SetHeading(kActiveHeading);
        FillActiveDevices();
        destinationMode_ = false;
        contentCode_ = 10;
    }
}

// Counts the third level only: one family with two models of 3 and 1 devices gives 4. An empty
// tree gives 0.
int CActiveDevDockingWnd::CountDeviceNodes() const
{
    int count = 0;
    CDeviceTree* tree = Tree();
    for (int f = 0; f < tree->topLevelItemCount(); ++f) {
        QTreeWidgetItem* family = tree->topLevelItem(f);
        for (int m = 0; m < family->childCount(); ++m)
            count += family->child(m)->childCount();
    }
    return count;
}

void CActiveDevDockingWnd::FillActiveDevices()
{
    // The active nodes must be back in the tree before Update runs, because it adds new families
    // to the tree and expands nodes there.
    ShowActiveItems();
    CDiscoveredDeviceList list;
    rollCall_.CopyDiscoveredList(list);
    // An empty list counts as a change, as it always has: the working view repaints.
    if (Update(list) || list.GetCount() == 0)
        RefreshWorkingView();
}

// Each run takes a new number and stamps it on every device met in the list; an entry left with an
// older number has gone from the roll call. Returns true when at least one item was removed or
// made.
bool CActiveDevDockingWnd::Update(const CDiscoveredDeviceList& list)
{
    const uint64_t update = ++update_;
    std::vector<DeviceItem> retired;
    // The devices whose item is still to be made; a map's elements stay where they are.
    std::vector<std::pair<std::string, DeviceItem*>> pending;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CDeviceRecord& record = list.GetAt(i);
        DeviceItem wanted;
        wanted.family = CVelkApp::GetFamilyName(record.deviceFamily);
        // Keeps the model up to its first space, so "ABC 12" is grouped under "ABC"; without a
        // space find returns npos and the whole text stays.
        wanted.model = record.model.substr(0, record.model.find(' '));
        wanted.image = record.deviceType == 2 ? 9 : 3;
        wanted.seen = update;
        DeviceItem* shown = devices_.Find(record.name);
        if (!shown) {
            devices_.Insert(record.name, wanted);
            // Looked up again to get the stored entry rather than the local copy, since AddItems
            // writes the new item's pointer into it.
            pending.emplace_back(record.name, devices_.Find(record.name));
            continue;
        }
        // A second unnamed device shares the first one's item.
        if (shown->seen == update)
            continue;
        if (shown->family != wanted.family || shown->model != wanted.model || shown->image != wanted.image) {
            // The old entry is copied with its item pointer before it is overwritten: RemoveItems
            // needs that pointer and the old family and model. The device then gets a new item
            // under its new group.
            retired.push_back(*shown);
            *shown = wanted;
            pending.emplace_back(record.name, shown);
        }
        shown->seen = update;
    }
    // Names are collected first so that devices_ is not altered while the loop walks it.
    std::vector<std::string> gone;
    for (const auto& [name, device] : devices_) {
        if (device.seen != update) {
            retired.push_back(device);
            gone.push_back(name);
        }
    }
    for (const std::string& name : gone)
        devices_.Erase(name);
    // Removal goes first, so a model that loses its last device and gains another in the same
    // update is deleted and made anew, and opens expanded.
    RemoveItems(retired);
    AddItems(pending);
    return !retired.empty() || !pending.empty();
}

void CActiveDevDockingWnd::RemoveItems(const std::vector<DeviceItem>& retired)
{
    // Each node that loses devices gives up all its items and takes the others back in one go:
    // a removal of one item each would search its node's items for it.
    std::unordered_set<QTreeWidgetItem*> dead;
    // One retired device per model node is enough, as all of them share the family and model from
    // which the groups_ key is built; emplace keeps the first.
    std::map<QTreeWidgetItem*, const DeviceItem*> parents;
    for (const DeviceItem& device : retired) {
        dead.insert(device.item);
        parents.emplace(device.item->parent(), &device);
    }
    for (const auto& [parent, device] : parents) {
        QList<QTreeWidgetItem*> kept;
        for (QTreeWidgetItem* child : parent->takeChildren()) {
            if (dead.contains(child))
                delete child;
            else
                kept.append(child);
        }
        if (!kept.isEmpty()) {
            parent->addChildren(kept);
            continue;
        }
        // The model node is empty now. Its family is read before the delete, and its key leaves
        // groups_ so that ModelNode cannot return a dead pointer.
        QTreeWidgetItem* family = parent->parent();
        groups_.Erase(device->family + '\n' + device->model);
        delete parent;
        // Deleting a QTreeWidgetItem detaches it from its parent, so the count reaches 0 only with
        // the family's last model. A family with another model still to be handled in this loop
        // stays alive.
        if (family->childCount() == 0) {
            groups_.Erase(device->family);
            delete family;
        }
    }
}

void CActiveDevDockingWnd::AddItems(const std::vector<std::pair<std::string, DeviceItem*>>& pending)
{
    std::map<QTreeWidgetItem*, QList<QTreeWidgetItem*>> children;
    // Families that received a new model node; the others keep their order and need no sorting.
    std::vector<QTreeWidgetItem*> grownFamilies;
    std::set<QTreeWidgetItem*> made;
    for (const auto& [name, device] : pending) {
        QTreeWidgetItem* model = ModelNode(device->family, device->model, grownFamilies, made);
        device->item = new QTreeWidgetItem(QStringList(QString::fromStdString(name)));
        device->item->setIcon(0, PaneImage(device->image));
        children[model].append(device->item);
    }
    // Added in one go a node, sorted by text; a node made now opens, one a person collapsed
    // stays so.
    for (auto& [model, items] : children) {
        model->addChildren(items);
        model->sortChildren(0, Qt::AscendingOrder);
        if (made.contains(model))
            model->setExpanded(true);
    }
    for (QTreeWidgetItem* family : grownFamilies) {
        family->sortChildren(0, Qt::AscendingOrder);
        if (made.contains(family))
            family->setExpanded(true);
    }
}

// Returns the node for a model, making it and its family when missing. Both levels share groups_:
// family "F" has the key "F" and its model "M" the key "F\nM". New nodes go into made, so that
// AddItems expands just those.
QTreeWidgetItem* CActiveDevDockingWnd::ModelNode(const std::string& family, const std::string& model,
                                                 std::vector<QTreeWidgetItem*>& grownFamilies,
                                                 std::set<QTreeWidgetItem*>& made)
{
    const std::string key = family + '\n' + model;
    if (QTreeWidgetItem* const* node = groups_.Find(key))
        return *node;
    QTreeWidgetItem* familyNode = nullptr;
    if (QTreeWidgetItem* const* node = groups_.Find(family)) {
        familyNode = *node;
    } else {
        // Families keep the order in which they were met.
        familyNode = AddItem(nullptr, QString::fromStdString(family), 0);
        Tree()->addTopLevelItem(familyNode);
        groups_.Insert(family, familyNode);
        made.insert(familyNode);
    }
    // Listed once even when several models are added to the same family, so it is sorted once.
    if (std::find(grownFamilies.begin(), grownFamilies.end(), familyNode) == grownFamilies.end())
        grownFamilies.push_back(familyNode);
    QTreeWidgetItem* node = AddItem(familyNode, QString::fromStdString(model), 0);
    groups_.Insert(key, node);
    made.insert(node);
    return node;
}

void CActiveDevDockingWnd::PutActiveAside()
{
    if (!activeShown_)
        return;
    CDeviceTree* tree = Tree();
    // Expansion and scroll position must be read while the nodes are still in the tree. Keys are
    // stored rather than pointers, and ShowActiveItems looks them up through groups_.
    collapsed_.clear();
    for (const auto& [key, node] : groups_)
        if (!node->isExpanded())
            collapsed_.insert(key);
    scrollPlace_ = tree->verticalScrollBar()->value();
    // Taking a top-level item hands its ownership to the caller, so aside_ now keeps the families
    // and everything below them alive.
    while (tree->topLevelItemCount() > 0)
        aside_.emplace_back(tree->takeTopLevelItem(0));
    activeShown_ = false;
}

void CActiveDevDockingWnd::ShowActiveItems()
{
    if (activeShown_)
        return;
    ClearTree();
    QList<QTreeWidgetItem*> families;
    // The pointers are released because the tree owns the items once they are added; aside_ is
    // left with nulls and cleared.
    for (std::unique_ptr<QTreeWidgetItem>& family : aside_)
        families.append(family.release());
    aside_.clear();
    CDeviceTree* tree = Tree();
    tree->addTopLevelItems(families);
    // A node out of the tree forgets whether it was expanded, the tree where it was scrolled.
    for (const auto& [key, node] : groups_)
        node->setExpanded(!collapsed_.contains(key));
    // The scroll bar clamps a value to its current range, so the layout has to be up to date
    // before the old position is set.
    tree->LayOutNow();
    tree->verticalScrollBar()->setValue(scrollPlace_);
    activeShown_ = true;
}

void CActiveDevDockingWnd::FillDestinationDevices()
{
    // Without a controller the root stays alone and collapsed.
    if (FillCatalogue("Destinations", true, 6))
        Tree()->topLevelItem(0)->setExpanded(true);
    Tree()->LayOutNow();
}

void CActiveDevDockingWnd::OnClickTree(QPoint point)
{
    if (app_.Navigation.IsMainView())
        OnClickDevice(point);
}

void CActiveDevDockingWnd::OnClickDevice(QPoint point)
{
    QTreeWidgetItem* item = ClickedLeaf(point);
    if (!item)
        return;
    // Copied before the dialog opens, because a refresh while it is open may delete the item.
    const std::string name = item->text(0).toStdString();
    CAddDeviceDlg popup;
    switch (velk::RunDialog(popup)) {
    case CAddDeviceDlg::kLocateOn: LocateDevice(name, 1); break;
    case CAddDeviceDlg::kLocateOff: LocateDevice(name, 0); break;
    case CAddDeviceDlg::kAdd: AddDiscoveredDevice(name, false); break;
    default: break;
    }
}

// Switches the locate signal of a device on with 1 and off with 0. The address, port and node id
// come from the roll call, so the device need not be in the store; one that has left the roll call
// is silently ignored.
void CActiveDevDockingWnd::LocateDevice(const std::string& name, int on)
{
    CDeviceRecord record;
    if (!rollCall_.FindDevice(name, record))
        return;
    if (IsControllerModel(record.model)) {
        velk::ShowMessage("This function is for PANELS only.       ");
        return;
    }
    CVelkDoc* document = Document();
    if (!document)
        return;
    document->SendRuns->LocateDevice(name, record.nodeId, record.address, record.port, on);
}

// Adds a device of the roll call to the open document, from a drop or from the popup. The lock
// taken here is held until the function returns, so it covers both the checks and the change to
// the store.
void CActiveDevDockingWnd::AddDiscoveredDevice(const std::string& name, bool dropped)
{
    CVelkDoc* document = Document();
    if (!document)
        return;
    // A send run reads the device list and the store on its own thread: nothing is added meanwhile.
    const auto hold = document->Transfers().RunLock().HoldForChangeOrTell();
    if (!hold.owns_lock())
        return;
    if (document->RefuseUnreadableStore("no device was added"))
        return;
    CTsxDataStore& store = document->Store;
    // A drop has its name checked before the look-up, a popup choice only after the controller
    // check, so the two differ in which refusal comes first.
    if (dropped && !CheckNewDeviceName(store, name))
        return;
    // The record of this one look-up is the one added: a device that leaves the roll call
    // meanwhile is not added half-known.
    CDeviceRecord record;
    if (!rollCall_.FindDevice(name, record))
        return;
    if (IsControllerModel(record.model) && !CheckOneController())
        return;
    if (!dropped && !CheckNewDeviceName(store, name))
        return;
    // Reached only when every check has passed, so a refused device does not mark the document as
    // modified.
    document->SetModifiedFlag();
    CQrtData header;
    header.SetName(name);
    header.SetDeviceFamily(record.deviceFamily);
    header.SetDeviceType(record.deviceType);
    header.SetAddress(record.address);
    header.SetModel(record.model);
    header.SetName(name);
    header.SetPort(record.port);
    header.SetNodeId(record.nodeId);
    if (dropped)
        store.AddDevice(header, record.model);
    else
        store.RegisterDevice(header);
    RefreshWorkingView();
}

void CActiveDevDockingWnd::OnRClickTree(QPoint point)
{
    if (!app_.Navigation.IsMainView())
        return;
    QTreeWidgetItem* item = ClickedLeaf(point);
    CVelkDoc* document = Document();
    if (!item || !document)
        return;
    const std::string name = item->text(0).toStdString();
    CTsxDataStore& store = document->Store;
    CQrtData header;
    // The details are shown only for a device that the store knows and reports as active; for one
    // merely seen on the network the click does nothing.
    if (store.GetDeviceData(name, header) != 1 || store.IsDeviceActive(name) != 1)
        return;
    store.GetDeviceData(name, header);
    CTargetDescDlg dialog;
    dialog.Name = name;
    dialog.Address = header.GetAddress();
    dialog.Port = header.GetPort();
    dialog.Model = store.GetDeviceModel(name);
    dialog.TypeText = DeviceTypeToText(header.GetDeviceType());
    dialog.FamilyText = FamilyToText(header.GetDeviceFamily());
    dialog.NodeId = header.GetNodeId();
    velk::RunDialog(dialog);
}

void CActiveDevDockingWnd::OnDblClkTree(QPoint point)
{
    QTreeWidgetItem* item = ClickedLeaf(point);
    // With several items selected it would be unclear which one is meant, so the double click is
    // ignored, as it is in a view without a strip.
    if (!item || Tree()->selectedItems().size() > 1 || !app_.Navigation.HasStrip())
        return;
    if (CHostedEditor* editor = app_.Navigation.Editors()->ForView(app_.Navigation.CurrentViewName))
        editor->OnDestinationDblClk(item->text(0).toStdString());
}

// An empty result means there is no text to show. Only child items that carry a device index
// qualify, and that index, not the item's text, finds the entry in the catalogue.
std::string CActiveDevDockingWnd::ToolTipText(QPoint point)
{
    if (!destinationMode_ || app_.Settings.ShowDeviceTooltips == 0)
        return {};
    QTreeWidgetItem* item = Tree()->itemAt(point);
    if (!item || !item->parent() || !item->data(0, Qt::UserRole).isValid())
        return {};
    const int index = item->data(0, Qt::UserRole).toInt();
    const std::string controller = controller_.FindControllerName();
    if (controller.empty())
        return {};
    for (const CatalogueDevice& device : *controller_.LoadCatalogue(controller, true))
        if (device.deviceIndex == index)
            return device.description.substr(0, kMaxToolTipChars);
    return {};
}

void CActiveDevDockingWnd::OnBeginDrag()
{
    // Groups are left out of DraggedDeviceNames, while DragSourceText keeps only the last selected
    // item: devices P1 and P2 give both names and the text P2. If a group comes last, the text is
    // empty and OnLButtonUp adds nothing.
    app_.Drag.DraggedDeviceNames.clear();
    std::string contribution;
    for (QTreeWidgetItem* item : Tree()->SelectedItemsInOrder()) {
        contribution = item->childCount() > 0 ? std::string() : item->text(0).toStdString();
        if (item->childCount() == 0)
            app_.Drag.DraggedDeviceNames.push_back(contribution);
    }
    app_.Drag.DragSourceText = contribution;
    const std::string& view = app_.Navigation.CurrentViewName;
    // Stays null for viewprogdev, srcdesteditor, a catalogue view without a strip and any view
    // that is neither main nor catalogue.
    QWidget* capture = nullptr;
    if (CNavigation::IsMainView(view))
        capture = this;
    else if (IsCatalogueView(view) && view != "srcdesteditor" && app_.Navigation.HasStrip())
        capture = app_.GetWorkingView();
    BeginDeviceDrag(app_.Drag, DeviceDrag::Kind::Destinations, capture);
}

void CActiveDevDockingWnd::OnLButtonUp()
{
    if (!EndDeviceDrag(app_.Drag))
        return;
    // The text was set when the drag began, so the device is looked up by name again and may have
    // left the roll call since.
    if (!app_.Drag.DragSourceText.empty())
        AddDiscoveredDevice(app_.Drag.DragSourceText, true);
}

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

namespace {

constexpr const char* kActiveHeading = "Active Devices on Local Network";
constexpr int kMaxToolTipChars = 79;

bool IsControllerModel(const std::string& model)
{
    return model == "QX7-REV-02" || model == "QX7-WBP3";
}

QTreeWidgetItem* FindChild(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, int image)
{
    auto* item = new QTreeWidgetItem(parent, QStringList(text));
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
        const bool changed = rollCall_.TakeChangedFlag();
        if (!changed && contentCode_ == 10)
            return;
        SetHeading(kActiveHeading);
        FillActiveDevices();
        contentCode_ = 10;
        update();
    } else if (view == "viewprogdev") {
        if (contentCode_ == 17)
            return;
        SetHeading("Velk Configuration Utility");
        ClearTree();
        contentCode_ = 17;
        destinationMode_ = false;
    } else if (IsCatalogueView(view)) {
        const int code = ContentCodeForView(view);
        if (contentCode_ == code)
            return;
        SetHeading("Destination Devices");
        FillDestinationDevices();
        contentCode_ = code;
    } else {
        SetHeading(kActiveHeading);
        FillActiveDevices();
        destinationMode_ = false;
        contentCode_ = 10;
    }
}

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

bool CActiveDevDockingWnd::FillPass(bool rebuild)
{
    CDeviceTree* tree = Tree();
    if (rebuild)
        ClearTree();
    CDiscoveredDeviceList list;
    rollCall_.CopyDiscoveredList(list);
    const int discovered = list.GetCount();
    const int shown = CountDeviceNodes();
    bool changed = shown != discovered || (shown == 0 && discovered == 0);
    for (int i = 0; i < discovered; ++i) {
        const std::string name = list.GetNameAt(i);
        const QString family = QString::fromStdString(CVelkApp::GetFamilyName(list.GetFamilyOf(name)));
        const std::string fullModel = list.GetModelOf(name);
        const QString model = QString::fromStdString(fullModel.substr(0, fullModel.find(' ')));
        QTreeWidgetItem* familyNode = nullptr;
        for (int f = 0; f < tree->topLevelItemCount() && !familyNode; ++f)
            if (tree->topLevelItem(f)->text(0) == family)
                familyNode = tree->topLevelItem(f);
        if (!familyNode) {
            familyNode = new QTreeWidgetItem(tree, QStringList(family));
            familyNode->setIcon(0, PaneImage(0));
            changed = true;
        }
        QTreeWidgetItem* modelNode = FindChild(familyNode, model);
        if (!modelNode) {
            modelNode = AddItem(familyNode, model, 0);
            changed = true;
        }
        if (!FindChild(modelNode, QString::fromStdString(name))) {
            AddItem(modelNode, QString::fromStdString(name), list.GetTypeOf(name) == 2 ? 9 : 3);
            changed = true;
        }
    }
    return changed;
}

void CActiveDevDockingWnd::FillActiveDevices()
{
    if (FillPass(false)) {
        FillPass(true);
        RefreshWorkingView();
    }
    CDeviceTree* tree = Tree();
    for (int f = 0; f < tree->topLevelItemCount(); ++f)
        SortAndExpand(tree->topLevelItem(f));
}

void CActiveDevDockingWnd::FillDestinationDevices()
{
    // Without a controller the root stays alone and collapsed.
    if (FillCatalogue("Destinations", true, 6))
        Tree()->topLevelItem(0)->setExpanded(true);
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
    const std::string name = item->text(0).toStdString();
    CAddDeviceDlg popup;
    switch (velk::RunDialog(popup)) {
    case CAddDeviceDlg::kLocateOn: LocateDevice(name, 1); break;
    case CAddDeviceDlg::kLocateOff: LocateDevice(name, 0); break;
    case CAddDeviceDlg::kAdd: AddDiscoveredDevice(name, false); break;
    default: break;
    }
}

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
    if (!item || Tree()->selectedItems().size() > 1 || !app_.Navigation.HasStrip())
        return;
    if (CHostedEditor* editor = app_.Navigation.Editors()->ForView(app_.Navigation.CurrentViewName))
        editor->OnDestinationDblClk(item->text(0).toStdString());
}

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
    for (const CatalogueDevice& device : controller_.LoadCatalogue(controller, true))
        if (device.deviceIndex == index)
            return device.description.substr(0, kMaxToolTipChars);
    return {};
}

void CActiveDevDockingWnd::OnBeginDrag()
{
    app_.Drag.DraggedDeviceNames.clear();
    std::string contribution;
    for (QTreeWidgetItem* item : Tree()->SelectedItemsInOrder()) {
        contribution = item->childCount() > 0 ? std::string() : item->text(0).toStdString();
        if (item->childCount() == 0)
            app_.Drag.DraggedDeviceNames.push_back(contribution);
    }
    app_.Drag.DragSourceText = contribution;
    const std::string& view = app_.Navigation.CurrentViewName;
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
    if (!app_.Drag.DragSourceText.empty())
        AddDiscoveredDevice(app_.Drag.DragSourceText, true);
}

/*
 * Fills a tree with either the device types that can be added or the controller's source devices,
 * and creates new devices from the types. RefreshForView picks the content from the current view's
 * name and notes it in contentCode_, so that a later refresh can tell when the tree already shows
 * it. In the main view a click or a drop ends in CreateDevice, which takes the transfer lock, asks
 * for a name and checks it before anything is written to the store. Double clicks and drags hand
 * device names on through the shared app_.Drag.
 */
#include "app/frame/DevTypeDockingWnd.h"

#include "app/ControllerServices.h"
#include "app/DeviceDrag.h"
#include "app/VelkApp.h"
#include "app/document/DocTransfer.h"
#include "app/document/VelkDoc.h"
#include "app/frame/AddDeviceDlg.h"
#include "app/frame/DeviceNameDlg.h"
#include "app/Navigation.h"
#include "app/frame/RLPNewPanelTypeSelDlg.h"
#include "app/views/EditorRegistry.h"
#include "app/views/WorkingView.h"
#include "model/DevTypeList.h"
#include "model/ModelNames.h"
#include "platform/Format.h"
#include "platform/Prompt.h"

CDevTypeDockingWnd::CDevTypeDockingWnd(CVelkApp& app, CControllerServices& controller, QWidget* parent)
    : CDevicePane(app, controller, parent)
{
    setObjectName("DevTypeDockingWnd");
    SetHeading("Device Types");
    RefreshForView();
    // Forgetting the content just filled makes the first refresh after construction fill the pane
    // again, even when the view is still the same.
    contentCode_ = -1;
}

void CDevTypeDockingWnd::OnRefreshTimer()
{
    RefreshForView();
}

void CDevTypeDockingWnd::RefreshForView()
{
    const std::string& view = app_.Navigation.CurrentViewName;
    if (CNavigation::IsMainView(view)) {
        if (contentCode_ != 10) {
            SetHeading("Add New Device");
            FillDeviceTypes();
            contentCode_ = 10;
            update();
        }
    } else if (view == "viewprogdev") {
        if (contentCode_ != 17) {
            SetHeading("Torsane");
            ClearTree();
            contentCode_ = 17;
        }
    } else if (IsCatalogueView(view)) {
        // Each catalogue view has its code compared, not just the kind of content, so going from
        // one panel view to another with a different code loads the source devices anew.
        const int code = ContentCodeForView(view);
        if (contentCode_ != code) {
            SetHeading("Source Devices");
            FillSourceDevices();
            contentCode_ = code;
        }
    } else {
        SetHeading("Add New Device");
        FillDeviceTypes();
        contentCode_ = 10;
    }
    app_.Flags.RedrawViewFlag = true;
}

void CDevTypeDockingWnd::FillDeviceTypes()
{
    CDeviceTree* tree = Tree();
    ClearTree();
    CVelkDoc* document = Document();
    if (!document)
        return;
    CDevTypeList& types = document->DeviceTypes;
    for (int i = 0; i < types.GetCount(); ++i) {
        const QString family = QString::fromStdString(CVelkApp::GetFamilyName(types.GetTypeFamily(i)));
        QTreeWidgetItem* familyNode = nullptr;
        // Families are matched by their displayed name, so types whose families share a name end
        // up under one node. The search stops at the first match because familyNode is then set.
        for (int f = 0; f < tree->topLevelItemCount() && !familyNode; ++f)
            if (tree->topLevelItem(f)->text(0) == family)
                familyNode = tree->topLevelItem(f);
        if (!familyNode) {
            familyNode = new QTreeWidgetItem(tree, QStringList(family));
            familyNode->setIcon(0, PaneImage(0));
        }
        auto* item = new QTreeWidgetItem(familyNode, QStringList(QString::fromStdString(types.GetTypeName(i))));
        // Image 6, image 3 while selected.
        QIcon icon = PaneImage(6);
        icon.addPixmap(PaneImage(3).pixmap(16, 16), QIcon::Selected);
        item->setIcon(0, icon);
    }
    // This sorts the types inside each family; the families themselves stay in the order in which
    // the type list first named them. It runs after the filling because a node can only be
    // expanded once it is in the tree, and its sort must see all its children.
    for (int f = 0; f < tree->topLevelItemCount(); ++f)
        SortAndExpand(tree->topLevelItem(f));
    types.SetChanged(0);
}

void CDevTypeDockingWnd::FillSourceDevices()
{
    FillCatalogue("Sources", false, 8);
    // FillCatalogue adds a root whether or not there is a controller, so item 0 exists here. A
    // root put back from an earlier showing lost its expanded state when it left the tree, so it
    // is opened each time.
    Tree()->topLevelItem(0)->setExpanded(true);
    Tree()->LayOutNow();
}

void CDevTypeDockingWnd::OnClickTree(QPoint point)
{
    if (app_.Navigation.IsMainView())
        OnClickDeviceType(point);
}

void CDevTypeDockingWnd::OnClickDeviceType(QPoint point)
{
    QTreeWidgetItem* item = ClickedLeaf(point);
    if (!item)
        return;
    // The popup is shared with the active-devices pane. A device type has nothing to locate, so
    // both locate results end here just as Cancel does.
    CAddDeviceDlg popup;
    if (velk::RunDialog(popup) != CAddDeviceDlg::kAdd)
        return;
    CreateDevice(item->text(0).toStdString(), false);
}

void CDevTypeDockingWnd::CreateDevice(const std::string& typeName, bool dropped)
{
    CVelkDoc* document = Document();
    if (!document)
        return;
    // A send run reads the device list and the store on its own thread: nothing is created
    // meanwhile. A run that starts while the names are asked waits for the creation.
    const auto hold = document->Transfers().RunLock().HoldForChangeOrTell();
    if (!hold.owns_lock())
        return;
    if (document->RefuseUnreadableStore("no device was added"))
        return;
    // Asked before the name dialog, so a second controller is refused before anyone has typed a
    // name for it.
    if (typeName == "QX-7" && !CheckOneController())
        return;
    CDeviceNameDlg nameDialog;
    nameDialog.Prompt = velk::Format("Enter name for %s device", typeName.c_str());
    nameDialog.Name.clear();
    if (velk::RunDialog(nameDialog) != velk::IDOK)
        return;
    std::string name = nameDialog.Name;
    // A clicked type's name loses its leading blanks; a dragged type's keeps them.
    if (!dropped)
        name.erase(0, name.find_first_not_of(" \t\r\n\v\f"));
    CTsxDataStore& store = document->Store;
    if (!CheckNewDeviceName(store, name))
        return;
    document->SetModifiedFlag();
    // The type is recognised by the text of its tree item, so these strings must match the names
    // in the document's type list exactly, including case.
    if (typeName == "QX-7")
        controller_.CreateControllerDevice(name);
    else if (typeName == "Panel")
        CreatePanel(name, dropped);
    else if (typeName == "Halvex Master Controller")
        store.CreateDeviceOfType(name, 3, 2);
    else if (typeName == "Halvex Master Control Panel")
        store.CreateDeviceOfType(name, 2, 1);
    RefreshWorkingView();
}

std::string CDevTypeDockingWnd::AskPanelModel()
{
    // OK with no model or with "Unknown" opens a fresh dialog; the loop ends only with a usable
    // model or when the dialog is not accepted. That keeps the empty string free to mean that
    // nothing was chosen.
    for (;;) {
        CRLPNewPanelTypeSelDlg dialog;
        if (velk::RunDialog(dialog) != velk::IDOK)
            return {};
        if (dialog.ChosenModel != "Unknown" && !dialog.ChosenModel.empty())
            return dialog.ChosenModel;
    }
}

void CDevTypeDockingWnd::CreatePanel(const std::string& name, bool dropped)
{
    const std::string model = AskPanelModel();
    if (model.empty())
        return;
    // Dropped panels are made by their model's editor, which also links them to the logical
    // source and destination objects; while no editor takes the model the panel is stored as
    // a clicked one is.
    if (dropped && app_.Navigation.HasStrip())
        if (CHostedEditor* editor = app_.Navigation.Editors()->ForModel(model))
            if (editor->CreateDeviceRecord(name, model) != -1)
                return;
    CQrtData header;
    header.SetDeviceType(4);
    header.SetDeviceFamily(1);
    header.SetName(name);
    header.SetAddress("");
    header.SetModel(model);
    Document()->Store.AddDevice(header, model);
}

void CDevTypeDockingWnd::OnDblClkTree(QPoint point)
{
    QTreeWidgetItem* item = ClickedLeaf(point);
    if (!item)
        return;
    // The name is noted even when no editor can take it, because the strip is checked only
    // afterwards.
    app_.Drag.DragSourceText = item->text(0).toStdString();
    if (!app_.Navigation.HasStrip())
        return;
    if (CHostedEditor* editor = app_.Navigation.Editors()->ForView(app_.Navigation.CurrentViewName))
        editor->OnSourceDblClk(app_.Drag.DragSourceText);
}

void CDevTypeDockingWnd::OnBeginDrag()
{
    app_.Drag.DraggedDeviceNames.clear();
    QTreeWidgetItem* first = Tree()->FirstSelectedItem();
    // A selected family or root node has children and gives an empty source text. The list below
    // likewise takes only leaves, so a selection that mixes folders and devices drags just the
    // devices.
    app_.Drag.DragSourceText = first && first->childCount() == 0 ? first->text(0).toStdString() : std::string();
    for (QTreeWidgetItem* item : Tree()->SelectedItemsInOrder())
        if (item->childCount() == 0)
            app_.Drag.DraggedDeviceNames.push_back(item->text(0).toStdString());
    const std::string& view = app_.Navigation.CurrentViewName;
    QWidget* capture = nullptr;
    // In the main view the pane itself takes the mouse, so the release arrives in its
    // mouseReleaseEvent and from there in OnLButtonUp. In a model's view the working view takes
    // it, so that the drop lands on the panel.
    if (CNavigation::IsMainView(view))
        capture = this;
    else if (CModelNames::Find(view) && app_.Navigation.HasStrip())
        capture = app_.GetWorkingView();
    BeginDeviceDrag(app_.Drag, DeviceDrag::Kind::Sources, capture);
}

void CDevTypeDockingWnd::OnLButtonUp()
{
    // The drag is ended first, so its state is closed even when the selection turns out to be
    // unusable or the name dialog is cancelled.
    if (!EndDeviceDrag(app_.Drag))
        return;
    QTreeWidgetItem* item = Tree()->FirstSelectedItem();
    if (!item || item->childCount() > 0)
        return;
    CreateDevice(item->text(0).toStdString(), true);
}

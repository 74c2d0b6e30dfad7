#include "app/views/DeviceAction.h"

#include <QScrollBar>

#include "app/MainTabStrip.h"
#include "app/VelkApp.h"
#include "app/document/DeviceSendRuns.h"
#include "app/document/DocTransfer.h"
#include "app/document/VelkDoc.h"
#include "app/views/DeviceActionDlg.h"
#include "app/views/WorkingView.h"
#include "model/ModelNames.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "transfer/DeviceTexts.h"
#include "app/dialogs/TargetDescDlg.h"

namespace {

constexpr int kLoadEditCopy = 0xFEED;
constexpr int kLoadStored = 0xBEEF;

}  // namespace

CDeviceAction::CDeviceAction(CVelkApp& app, CWorkingView& view) : app_(app), view_(view)
{
}

CVelkDoc& CDeviceAction::Document() const
{
    return *app_.GetDocument();
}

void CDeviceAction::DeviceAction(QPoint point)
{
    if (!app_.GetDocument())
        return;
    const QPoint at = point + view_.ScrollPosition();
    CTsxDataStore& store = Document().Store;
    const int slot = store.HitTestDevice(at.x(), at.y());
    if (slot < 0)
        return;
    CDeviceActionDlg dialog;
    // The popup opens beside the device's picture, where the click was.
    DeviceRect rect;
    if (store.GetDeviceRect(store.GetDeviceName(slot), rect)) {
        const QPoint topLeft = QPoint(rect.left, rect.top) - view_.ScrollPosition();
        dialog.Beside = QRect(view_.viewport()->mapToGlobal(topLeft), QSize(rect.right - rect.left, rect.bottom - rect.top));
    }
    const int code = velk::RunDialog(dialog);
    const std::string name = store.GetDeviceName(slot);
    switch (code) {
    case CDeviceActionDlg::kConfigure: Configure(name); break;
    case CDeviceActionDlg::kProgram: Program(name); break;
    case CDeviceActionDlg::kVerify: Verify(name); break;
    case CDeviceActionDlg::kDeleteDevice: DeleteDevice(name); break;
    case CDeviceActionDlg::kDeviceInfo: DeviceInfo(name); break;
    case CDeviceActionDlg::kCopy: app_.CopiedDeviceName = name; break;
    case CDeviceActionDlg::kPaste:
        app_.TemplateLoadDepth = 0;
        PasteDevice(name);
        break;
    case CDeviceActionDlg::kPasteSources:
        app_.TemplateLoadDepth = 0;
        PasteSources(name);
        break;
    default: break;
    }
}

void CDeviceAction::Configure(const std::string& name)
{
    Document().SetModifiedFlag();
    app_.TemplateLoadDepth = 0;
    CTsxDataStore& store = Document().Store;
    store.IsDeviceActive(name);
    const std::string model = store.GetDeviceModel(name);
    if (model.empty())
        return;
    view_.horizontalScrollBar()->setValue(0);
    if (!CModelNames::Find(model)) {
        // No editor for the model: the diagram stays.
        if (app_.MainTabCtrl)
            app_.MainTabCtrl->ActivateSelectedTab(kLoadEditCopy);
        return;
    }
    int loadMode = kLoadEditCopy;
    if (app_.TabList.AddTab(name) != -1) {
        loadMode = kLoadStored;
        Document().EditSessions.AddEditSession(name);
    }
    app_.FillMainTabs();
    app_.SelectMainTab(name);
    if (app_.ShowPanesForModel)
        app_.ShowPanesForModel(model);
    if (app_.MainTabCtrl)
        app_.MainTabCtrl->ActivateSelectedTab(loadMode);
}

bool CDeviceAction::CheckActive(const std::string& name, const char* action)
{
    if (Document().Store.IsDeviceActive(name) == 1)
        return true;
    velk::ShowMessage(velk::Format("The device: %s is not Active in the local network. %s failed.", name.c_str(), action));
    return false;
}

void CDeviceAction::Program(const std::string& name)
{
    if (name.empty() || !CheckActive(name, "Program"))
        return;
    Document().SendRuns->ProgramDevice(name);
}

void CDeviceAction::Verify(const std::string& name)
{
    if (name.empty() || !CheckActive(name, "Verify"))
        return;
    app_.TemplateLoadDepth = 0;
    Document().SendRuns->VerifyDevice(name);
}

void CDeviceAction::DeleteDevice(const std::string& name)
{
    // A send run reads the store on its own thread: no device is taken from under it.
    const auto hold = Document().Transfers().RunLock().HoldForChangeOrTell();
    if (!hold.owns_lock())
        return;
    Document().SetModifiedFlag();
    Document().Store.DeleteDevice(name);
    view_.viewport()->update();
}

void CDeviceAction::DeviceInfo(const std::string& name)
{
    CTsxDataStore& store = Document().Store;
    store.IsDeviceActive(name);
    CTargetDescDlg dialog;
    dialog.Name = name;
    store.GetDeviceAddress(name, dialog.Address);
    dialog.Port = store.GetDevicePort(name);
    dialog.Model = store.GetDeviceModel(name);
    dialog.TypeText = DeviceTypeToText(store.GetDeviceType(name));
    dialog.FamilyText = FamilyToText(store.GetDeviceFamily(name));
    dialog.NodeId = store.GetDeviceNodeId(name);
    velk::RunDialog(dialog);
}

bool CDeviceAction::CopiedDeviceListed() const
{
    const std::string& copied = app_.CopiedDeviceName;
    return !copied.empty() && Document().Store.FindDeviceIndex(copied) != -1;
}

void CDeviceAction::PasteDevice(const std::string&)
{
    // The copy rules are the panel editors'; until one takes the copied model, a paste copies
    // nothing and says nothing, as for every model without a rule.
}

void CDeviceAction::PasteSources(const std::string&)
{
    if (CopiedDeviceListed())
        velk::ShowMessage("Paste sources Option is not defined for this device");
}

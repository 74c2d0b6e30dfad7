/*
 * Builds each dialog's model as a local object, prepares it and runs it through velk::RunDialog,
 * returning true only for IDOK. The device and replication dialogs work on the editor and the
 * caller's values; the other two take the model and list handed in and report through changed
 * whether there is something to take over.
 */
#include "srcdest/SrcDestQtDialogs.h"

#include "platform/Prompt.h"
#include "srcdest/CustomStatusModel.h"
#include "srcdest/DeviceDefineModel.h"
#include "srcdest/DeviceReplicateModel.h"
#include "srcdest/GroupNamesModel.h"
#include "srcdest/SrcDestEditor.h"

bool CSrcDestQtDialogs::DefineDevice(CQX7Editor&, CDeviceListModel&, int, DeviceDefinition& definition)
{
    CSrcDstDeviceDefineModel dialog(editor_, definition);
    dialog.Init();
    return velk::RunDialog(dialog) == velk::IDOK;
}

bool CSrcDestQtDialogs::ReplicateDevice(CQX7Editor&, CDeviceListModel&, int listType, ReplicationValues& values)
{
    CDeviceReplicateModel dialog(editor_, listType, values);
    dialog.Init();
    return velk::RunDialog(dialog) == velk::IDOK;
}

bool CSrcDestQtDialogs::EditGroupNames(CQX7Editor& model, CDeviceListModel& list, int listType, bool& changed)
{
    CGrpNamesModel dialog(model, list, listType);
    dialog.FillLists();
    dialog.SetSortDirections(groupSortDirections_);
    const bool ok = velk::RunDialog(dialog) == velk::IDOK;
    // Taken back after a Cancel too, unlike changed, which is then false.
    groupSortDirections_ = dialog.GetSortDirections();
    changed = ok && dialog.Changed();
    return ok;
}

bool CSrcDestQtDialogs::EditCustomStatus(CQX7Editor& model, CDeviceListModel& list, int listType, bool& changed)
{
    CCustomStatusModel dialog(model, list, listType);
    dialog.Init();
    const bool ok = velk::RunDialog(dialog) == velk::IDOK;
    // What "Save" wrote stays in the model after a Cancel.
    changed = ok ? dialog.Changed() : dialog.Saved();
    return ok;
}

#pragma once

#include "srcdest/GroupNamesModel.h"
#include "srcdest/SrcDestDialogs.h"

class CSrcDestEditor;

// The source/destination editor's dialogs as the program shows them: each command builds the
// dialog's model over the editor (its controller model, its list and its pending destination
// tables), runs it through the prompt and reports what it changed. User-interface thread.
class CSrcDestQtDialogs : public CSrcDestDialogs {
public:
    explicit CSrcDestQtDialogs(CSrcDestEditor& editor) : editor_(editor) {}

    // The model and the list handed in are the editor's own.
    bool DefineDevice(CQX7Editor& model, CDeviceListModel& list, int listType, DeviceDefinition& definition) override;
    bool ReplicateDevice(CQX7Editor& model, CDeviceListModel& list, int listType, ReplicationValues& values) override;
    bool EditGroupNames(CQX7Editor& model, CDeviceListModel& list, int listType, bool& changed) override;
    bool EditCustomStatus(CQX7Editor& model, CDeviceListModel& list, int listType, bool& changed) override;

private:
    CSrcDestEditor& editor_;
    // The group-name lists' sort directions, kept from one opening to the next.
    CGrpNamesModel::SortDirections groupSortDirections_{};
};

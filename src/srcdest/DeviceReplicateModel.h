#pragma once

#include <string>

#include "platform/Prompt.h"
#include "srcdest/DeviceDefineModel.h"
#include "srcdest/SrcDestDialogs.h"

class CSrcDestEditor;

// The replication dialog (304) without its widgets: the exchange record, the level list with
// increments, options, tie pools and attributes, the count checks against the 2000-row limit
// and the names' digits, and the collection of the increments. RunModal shows it in
// CDeviceReplicateDlg.
class CDeviceReplicateModel : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 304;
    static constexpr int kMaxDevices = 2000;

    // The record's names, count and row are the opener's.
    CDeviceReplicateModel(CSrcDestEditor& editor, int listType, ReplicationValues& values);

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    // The set-up: description from the row record, the level list.
    void Init();
    ReplicationValues& Values() { return values_; }
    bool IsSource() const { return source_; }
    CDeviceLevelRows& Levels() { return levels_; }
    // The count field as typed.
    std::string count;

    // OK: true when the dialog may close (the record then holds the result). A lowered count
    // is shown in the field and the dialog stays open.
    bool OnOK();
    // Splits both names into the record and returns how many copies their digits allow.
    int AllowedCopies();
    // The level rows read into increments, tie pools and attributes (OK runs it).
    void CollectLevels();

private:

    CSrcDestEditor& editor_;
    ReplicationValues& values_;
    bool source_;
    CDeviceLevelRows levels_;
};

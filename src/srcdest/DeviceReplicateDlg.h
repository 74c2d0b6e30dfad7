#pragma once

#include <QDialog>

#include "srcdest/DeviceReplicateModel.h"

class CLevelListView;
class QCheckBox;
class QLineEdit;

// "Device Replication" (304) on screen: a thin view over CDeviceReplicateModel with the level
// list that the definition dialog shows too. OK hands the count, the check box and the cells
// to the model and closes only when the model accepts them. Controls carry their ids as
// object names.
class CDeviceReplicateDlg : public QDialog {
public:
    enum Control { kName8 = 1010, kName4 = 1078, kCount = 1079, kIncrementLevels = 1080, kDescription = 1296,
                   kLevelList = 1265 };

    explicit CDeviceReplicateDlg(CDeviceReplicateModel& model, QWidget* parent = nullptr);

    void accept() override;  // OnOK
    QLineEdit* CountEdit() const { return count_; }
    QCheckBox* IncrementBox() const { return increment_; }
    CLevelListView* LevelList() const { return levels_; }

private:
    CDeviceReplicateModel& model_;
    QLineEdit* count_ = nullptr;
    QCheckBox* increment_ = nullptr;
    CLevelListView* levels_ = nullptr;
};

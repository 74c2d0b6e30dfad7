#pragma once

#include <string>

#include <QDialog>

#include "platform/Prompt.h"

class IpAddressEdit;
class QLineEdit;

// "Device Communications Parameters" (274): the address under which the devices reach this
// PC's share, with the mount point it gives. The caller fills the mount directory, the
// address and the data subdirectory, shows it with velk::RunDialog and on IDOK takes all four
// texts back.
class CCommParamDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 274;

    std::string DataSubdirectory;
    std::string MountDirectory;
    std::string MountPoint;
    std::string MountPointAddress;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
};

// The dialog's window. The mount point follows the address field by field and the mount
// directory when it loses the focus; OK writes the fields back into the data.
class CCommParamWindow : public QDialog {
public:
    explicit CCommParamWindow(CCommParamDlg& data, QWidget* parent = nullptr);

    void UpdateMountPoint();
    void accept() override;

    IpAddressEdit* AddressControl() const { return address_; }
    QLineEdit* MountDirectoryEdit() const { return mountDirectory_; }
    QLineEdit* DataSubdirectoryEdit() const { return dataSubdirectory_; }
    QLineEdit* MountPointEdit() const { return mountPoint_; }

private:
    CCommParamDlg& data_;
    QLineEdit* mountDirectory_ = nullptr;
    QLineEdit* dataSubdirectory_ = nullptr;
    IpAddressEdit* address_ = nullptr;
    QLineEdit* mountPoint_ = nullptr;
};

#pragma once

#include <string>

#include <QDialog>

#include "platform/Prompt.h"

class IpAddressEdit;

// "Subnet Broadcast IP Address" (321): the address the roll call broadcasts to. After Cancel
// the address is the one passed in.
class CBroadcastSubnetDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 321;

    void SetAddress(const std::string& address) { address_ = address; }
    const std::string& GetAddress() const { return address_; }

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

private:
    std::string address_;
};

class CBroadcastSubnetWindow : public QDialog {
public:
    explicit CBroadcastSubnetWindow(CBroadcastSubnetDlg& data, QWidget* parent = nullptr);
    void accept() override;
    IpAddressEdit* AddressControl() const { return address_; }

private:
    CBroadcastSubnetDlg& data_;
    IpAddressEdit* address_ = nullptr;
};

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

// The dialog's window. OK takes the address only when every field holds a number; otherwise
// it says so and the dialog stays open. A field refuses a number above 255 as it is typed.
class CBroadcastSubnetWindow : public QDialog {
public:
    static constexpr const char* kBlankFieldText =
        "Every field of the broadcast address needs a value between 0 and 255.";

    explicit CBroadcastSubnetWindow(CBroadcastSubnetDlg& data, QWidget* parent = nullptr);
    void accept() override;
    IpAddressEdit* AddressControl() const { return address_; }

private:
    CBroadcastSubnetDlg& data_;
    IpAddressEdit* address_ = nullptr;
};

#pragma once

#include <string>

#include "platform/Prompt.h"

// "QX-7 Device Name": asks the name of a new controller device (at most 20 characters).
// OK refuses a blank name with its own message and stays open.
class CQX7NameDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 352;
    static constexpr int kMaxName = 20;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    // What OK does with the edit's text: false (after the message) for a blank name.
    bool OnOK();

    std::string Name;  // the edit (at most 20 characters)
};

#pragma once

#include <functional>
#include <string>

#include <QDialog>

#include "platform/Prompt.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// "MKPUMD Section Editor" (368): one section of the display panel, in section mode (a display
// section) or tally mode (a tally section). The editor sets every value, runs it with
// velk::RunDialog and on IDOK reads flashing, enable, the colour text, the constant-label
// choice, the label, the device name and the cell range back; Cancel takes nothing back.
//
// What the dialog offers: a constant label or an assigned destination device (the edit shows
// the label or the device name the dialog was opened with, by the choice; a switch drops what
// was typed), the character colour ("Green", "Orange" or "Red"; nothing else can be typed), the
// flashing and LED-bar check boxes, and the cell range, which is shown but cannot be changed.
// Tally mode opens with the constant label and "Red", and offers neither the other choice nor
// the LED bar.
class CMkpUmdCharSegmentDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 368;
    static constexpr const char* kCaption = "MKPUMD Section Editor";
    static constexpr int kSectionMode = 1;
    static constexpr int kTallyMode = 2;
    // The constant-label choice after OK.
    static constexpr int kConstantLabel = 1;
    static constexpr int kDestinationDevice = 2;
    // Control ids.
    static constexpr int kColour = 1155;
    static constexpr int kFlashing = 1156;
    static constexpr int kUseConstantLabel = 1158;
    static constexpr int kUseDestinationDevice = 1159;
    static constexpr int kBeginCell = 1160;
    static constexpr int kEndCell = 1161;
    static constexpr int kEnable = 1162;
    static constexpr int kEditCaption = 1163;
    static constexpr int kEdit = 1010;

    // "Red", "Green" or "Orange".
    std::string ColourText;
    int Mode = kSectionMode;
    std::string Label;
    std::string DeviceName;
    // Entries of the two cell-range lists (the editor passes 20).
    int CellCount = 20;
    // On entry non-zero for the constant label, 0 for the destination device; after OK
    // kConstantLabel or kDestinationDevice.
    int ConstantLabel = 1;
    // 1-based.
    int BeginCell = 1;
    int EndCell = 1;
    int Flashing = 0;
    int Enable = 0;
    // Checks a device name typed with the destination choice: empty when the editor can take
    // it, else the message shown; OK then keeps the dialog open. None: every name is taken.
    std::function<std::string(const std::string& name)> CheckDeviceName;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
};

// The window of CMkpUmdCharSegmentDlg: its controls carry their ids as object names.
class CMkpUmdCharSegmentWindow : public QDialog {
public:
    explicit CMkpUmdCharSegmentWindow(CMkpUmdCharSegmentDlg& data, QWidget* parent = nullptr);

    QComboBox* Colour() const { return colour_; }
    QComboBox* BeginCell() const { return begin_; }
    QComboBox* EndCell() const { return end_; }
    QRadioButton* UseConstantLabel() const { return useLabel_; }
    QRadioButton* UseDestinationDevice() const { return useDevice_; }
    QLineEdit* Edit() const { return edit_; }
    QLabel* EditCaption() const { return caption_; }
    QCheckBox* FlashingBox() const { return flashing_; }
    QCheckBox* EnableBox() const { return enable_; }

    void OnUseConstantLabel();
    void OnUseDestinationDevice();
    void accept() override;

private:
    void OnInitDialog();

    CMkpUmdCharSegmentDlg& data_;
    QComboBox* begin_ = nullptr;
    QComboBox* end_ = nullptr;
    QRadioButton* useLabel_ = nullptr;
    QRadioButton* useDevice_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QLabel* caption_ = nullptr;
    QComboBox* colour_ = nullptr;
    QCheckBox* flashing_ = nullptr;
    QCheckBox* enable_ = nullptr;
};

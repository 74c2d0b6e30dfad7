#pragma once

#include <array>
#include <string>
#include <vector>

#include <QDialog>

#include "platform/Prompt.h"

class CSerialPorts;
class QComboBox;
class QLabel;
class QTableWidget;

// "Configure Serial Ports" (106): the controller's six serial ports, edited in place. The
// opener sets Ports and runs it with velk::RunDialog. The list rows are the working copy;
// Save and OK write them into the ports (Cancel keeps what Save wrote).
class CPortsEditDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 106;
    static constexpr int kSaveId = 43075;
    enum Column { kPort, kProtocol, kBaud, kDataBits, kParity, kStopBits, kColumns };
    using Row = std::array<std::string, kColumns>;

    // The entries of the five drop-down lists, columns 1 to 5.
    static const std::array<std::vector<std::string>, kColumns - 1>& Choices();

    CSerialPorts* Ports = nullptr;
    std::vector<Row> Rows;
    int Selected = -1;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    // The rows from the ports, up to the first port without a baud text; row 0 selected.
    void OnInitDialog();
    // A row picked in the list (-1: a click outside the rows changes nothing).
    void OnPortListClick(int row);
    // The five choices (columns 1 to 5) replace the selected row's texts.
    void OnChoiceChanged(const std::array<std::string, kColumns - 1>& choices);
    // Every port to the defaults, then each row into its port.
    void SavePorts();
};

// The window of CPortsEditDlg.
class CPortsEditWindow : public QDialog {
public:
    explicit CPortsEditWindow(CPortsEditDlg& data, QWidget* parent = nullptr);

    QTableWidget* PortList() const { return list_; }
    // Protocol, baud, data bits, parity, stop bits.
    QComboBox* Choice(int column) const { return choices_.at(static_cast<size_t>(column - 1)); }
    QLabel* PortNumber() const { return port_; }
    void accept() override;
    void OnSave();

private:
    void ShowRows();
    void ShowSelectedPort();
    void OnChoiceChanged();

    CPortsEditDlg& data_;
    QTableWidget* list_ = nullptr;
    QLabel* port_ = nullptr;
    std::array<QComboBox*, CPortsEditDlg::kColumns - 1> choices_{};
    bool showing_ = false;
};

/*
 * Edits the serial port settings through rows of text that stand between the ports and the window.
 * OnInitDialog fills the rows from the ports, a change in a drop-down list rewrites the selected
 * row, and SavePorts writes the rows back. Row i belongs to port i + 1 throughout, and drop-down i
 * to column i + 1, as column 0 holds the port number. The data class owns the rows and the
 * selection; the window redraws from them.
 */
#include "controller/PortsEditDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controller/ConfigTextScanner.h"
#include "controller/SerialPorts.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/QtPrompt.h"

namespace {

// Used on the way in and on the way out, so that a stored " 9600" equals the list entry "9600" and
// can be selected.
std::string WithoutLeadingBlanks(const std::string& text)
{
    return std::string(conftext::TrimLeading(text));
}

}  // namespace

// Entry i of the array serves column i + 1. A cell is matched against these texts as a whole,
// ignoring case, so a text that isn't listed leaves its drop-down without a selection.
const std::array<std::vector<std::string>, CPortsEditDlg::kColumns - 1>& CPortsEditDlg::Choices()
{
    static const std::array<std::vector<std::string>, kColumns - 1> choices = {{
        {"WBP1 Index", "WBP1 Numeric", "Disabled"},
        {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"},
        {"5", "6", "7", "8"},
        {"Even", "None", "Odd"},
        {"1", "2"},
    }};
    return choices;
}

void CPortsEditDlg::OnInitDialog()
{
    Rows.clear();
    // Without Ports the loop never starts: the dialog opens with no rows and Selected is -1.
    for (int port = 1; Ports && port <= CSerialPorts::kPorts; ++port) {
        const SerialPort* settings = Ports->GetPort(port);
        // Stops here and doesn't skip ahead, because SavePorts finds a row's port by its position;
        // a gap would shift the later rows to the wrong ports.
        if (!settings || settings->baudRate.empty())
            break;
        Rows.push_back({std::to_string(port), CSerialPorts::ProtocolDisplayText(settings->protocol),
                        WithoutLeadingBlanks(settings->baudRate), std::to_string(settings->dataBits),
                        WithoutLeadingBlanks(settings->parity), std::to_string(settings->stopBits)});
    }
    Selected = Rows.empty() ? -1 : 0;
}

void CPortsEditDlg::OnPortListClick(int row)
{
    if (row >= 0 && row < static_cast<int>(Rows.size()))
        Selected = row;
}

void CPortsEditDlg::OnChoiceChanged(const std::array<std::string, kColumns - 1>& choices)
{
    // With no row selected the drop-downs can still be changed, but the change goes nowhere.
    if (Selected < 0 || Selected >= static_cast<int>(Rows.size()))
        return;
    // Choice 0 goes to column 1 and choice 4 to column 5, so the port number in column 0 is never
    // overwritten.
    for (size_t i = 0; i < choices.size(); ++i)
        Rows[static_cast<size_t>(Selected)][i + 1] = WithoutLeadingBlanks(choices[i]);
}

// Reads the rows without changing them, so it can run several times: Save followed by OK just
// writes the same rows again.
void CPortsEditDlg::SavePorts()
{
    if (!Ports)
        return;
    // The defaults come first so that ports without a row end up with them: with four rows, ports
    // 1 to 4 get their rows and the later ones keep the defaults.
    Ports->SetDefaults();
    for (size_t i = 0; i < Rows.size(); ++i) {
        SerialPort* port = Ports->GetPort(static_cast<int>(i) + 1);
        if (!port)
            break;
        const Row& row = Rows[i];
        port->protocol = CSerialPorts::ProtocolCode(WithoutLeadingBlanks(row[kProtocol]));
        port->baudRate = WithoutLeadingBlanks(row[kBaud]);
        // A cell that isn't a number falls back to 8 data bits, and below to 1 stop bit.
        port->dataBits = conftext::DecimalOr(row[kDataBits], 8);
        port->parity = WithoutLeadingBlanks(row[kParity]);
        port->stopBits = conftext::DecimalOr(row[kStopBits], 1);
    }
}

int CPortsEditDlg::RunModal()
{
    CPortsEditWindow window(*this, velk::DialogOwner());
    return velk::ExecForResult(window) == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

// ---------------------------------------------------------------------------------------------
// Window

CPortsEditWindow::CPortsEditWindow(CPortsEditDlg& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setWindowTitle("Configure Serial Ports");
    auto* layout = new QHBoxLayout(this);
    list_ = new QTableWidget(0, CPortsEditDlg::kColumns, this);
    list_->setObjectName("1219");
    list_->setHorizontalHeaderLabels({"Serial Port", "Protocol", "Baud", "Data Bits", "Parity", "Stop Bits"});
    const int widths[] = {61, 90, 90, 80, 80, 80};
    for (int column = 0; column < CPortsEditDlg::kColumns; ++column)
        list_->setColumnWidth(column, widths[column]);
    list_->verticalHeader()->hide();
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setMinimumWidth(490);
    // All six ports show at once: the list never scrolls down.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(list_);

    auto* side = new QVBoxLayout;
    auto* form = new QFormLayout;
    port_ = new QLabel("1", this);
    port_->setObjectName("1220");
    form->addRow("Serial Port:", port_);
    const char* labels[] = {"Protocol:", "Baud:", "Data Bits:", "Parity:", "Stop Bits:"};
    for (size_t i = 0; i < choices_.size(); ++i) {
        auto* choice = new QComboBox(this);
        // The control ids run from 1183 for the protocol to 1187 for the stop bits.
        choice->setObjectName(QString::number(1183 + static_cast<int>(i)));
        for (const std::string& entry : CPortsEditDlg::Choices()[i])
            choice->addItem(QString::fromStdString(entry));
        // Connected only after the entries are in, because the first entry added already changes
        // the current index and would call OnChoiceChanged while the window is half built.
        connect(choice, &QComboBox::currentIndexChanged, this, [this] { OnChoiceChanged(); });
        form->addRow(labels[i], choice);
        choices_[i] = choice;
    }
    side->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName(QString::number(velk::IDOK));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* save = new QPushButton("Save", this);
    save->setObjectName(QString::number(CPortsEditDlg::kSaveId));
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    buttons->addWidget(ok);
    buttons->addWidget(save);
    velk::AddResultButton(*this, *buttons, "Cancel", velk::IDCANCEL);
    side->addLayout(buttons);
    side->addStretch();
    layout->addLayout(side);

    // Runs once all the controls exist: ShowRows fills the table and ShowSelectedPort needs the
    // label and all five drop-downs.
    data_.OnInitDialog();
    ShowRows();
    connect(list_, &QTableWidget::cellClicked, this, [this](int row, int) {
        data_.OnPortListClick(row);
        ShowSelectedPort();
    });
    ShowSelectedPort();
    list_->setFocus();
    // The widths above are where the columns start: a title or a cell that needs more in the
    // desktop's font widens its column.
    velk::FitTable(*list_, CSerialPorts::kPorts);
    velk::FitDialog(*this);
}

// Every cell gets a new item. The table owns its items and deletes the ones replaced, so don't
// keep pointers to them.
void CPortsEditWindow::ShowRows()
{
    list_->setRowCount(static_cast<int>(data_.Rows.size()));
    for (int row = 0; row < list_->rowCount(); ++row)
        for (int column = 0; column < CPortsEditDlg::kColumns; ++column)
            list_->setItem(row, column,
                           new QTableWidgetItem(QString::fromStdString(data_.Rows[static_cast<size_t>(row)][static_cast<size_t>(column)])));
}

void CPortsEditWindow::ShowSelectedPort()
{
    if (data_.Selected < 0)
        return;
    // Setting a drop-down fires OnChoiceChanged, which reads all five. Without this flag, a move
    // from a port at 9600 to one at 1200 would set the protocol first and write the old 9600 into
    // the new port's row before its own baud was shown.
    showing_ = true;
    const CPortsEditDlg::Row& row = data_.Rows[static_cast<size_t>(data_.Selected)];
    list_->selectRow(data_.Selected);
    port_->setText(QString::fromStdString(row[CPortsEditDlg::kPort]));
    for (size_t i = 0; i < choices_.size(); ++i)
        choices_[i]->setCurrentIndex(choices_[i]->findText(QString::fromStdString(row[i + 1]), Qt::MatchFixedString));
    showing_ = false;
}

// Sends all five texts, not just the changed one. The ports themselves stay untouched until Save
// or OK.
void CPortsEditWindow::OnChoiceChanged()
{
    if (showing_)
        return;
    std::array<std::string, CPortsEditDlg::kColumns - 1> texts;
    for (size_t i = 0; i < choices_.size(); ++i)
        texts[i] = choices_[i]->currentText().toStdString();
    data_.OnChoiceChanged(texts);
    ShowRows();
    if (data_.Selected >= 0)
        list_->selectRow(data_.Selected);
}

// Writes the ports but leaves the window open for more changes.
void CPortsEditWindow::OnSave()
{
    data_.SavePorts();
}

// Nothing is checked here: the fixed entries of the drop-downs are the only limit on what can be
// entered.
void CPortsEditWindow::accept()
{
    data_.SavePorts();
    QDialog::accept();
}

/*
 * Displays a device's description in read-only edits, each named after its control id so that
 * Field() can find it again. The window copies the values while it is built, so later changes to
 * the data do not show.
 */
#include "app/dialogs/TargetDescDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/QtPrompt.h"

int CTargetDescDlg::RunModal()
{
    CTargetDescWindow window(*this, velk::DialogOwner());
    // Closing with Esc gives IDCANCEL even though there is no Cancel button; the data is the same
    // either way.
    return window.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

CTargetDescWindow::CTargetDescWindow(const CTargetDescDlg& data, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Target Description");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Numbers arrive as plain text, so a port or node id left at 0 shows as "0", not as a blank.
    auto field = [this](int id, const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QString::number(id));
        velk::ShowAsReadOnly(*edit);
        return edit;
    };
    form->addRow("Target Name", field(1005, QString::fromStdString(data.Name)));
    form->addRow("Target IP Address", field(1006, QString::fromStdString(data.Address)));
    form->addRow("Port", field(1007, QString::number(data.Port)));
    form->addRow("Model", field(1008, QString::fromStdString(data.Model)));
    form->addRow("Target Type", field(1009, QString::fromStdString(data.TypeText)));
    form->addRow("Target Family", field(1010, QString::fromStdString(data.FamilyText)));
    auto* nodeRow = new QHBoxLayout;
    // The edit's parent is the window, not the row layout, so Field(1011) finds it like the
    // others.
    nodeRow->addWidget(field(1011, QString::number(data.NodeId)));
    nodeRow->addWidget(new QLabel("(If applicable)", this));
    form->addRow("ZLnk ID", nodeRow);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Comes last, once all the rows and the button are in the layout.
    velk::FitDialog(*this);
}

QLineEdit* CTargetDescWindow::Field(int controlId) const
{
    return findChild<QLineEdit*>(QString::number(controlId));
}

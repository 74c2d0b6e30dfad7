/*
 * Builds and runs the modal About box. RunModal keeps the window on the stack for the length of
 * one exec call and turns Qt's result into IDOK or IDCANCEL, so closing the box without OK counts
 * as cancel.
 */
#include "app/frame/AboutDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/frame/ToolbarIcons.h"
#include "app/VelkApp.h"
#include "platform/DialogFit.h"
#include "platform/QtPrompt.h"

int CAboutDlg::RunModal()
{
    CAboutWindow window(velk::DialogOwner());
    return window.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

CAboutWindow::CAboutWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About Velk");
    // The labels and the button box have this window as parent, so Qt deletes them along with it.
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    version_ = new QLabel(kVelkVersionText, this);
    version_->setObjectName(QString::number(kVersionControl));
    auto* purpose = new QLabel("Configuration of Torsane routing-switcher installations", this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(version_, 0, 1);
    layout->addWidget(purpose, 1, 1);
    layout->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
    velk::FitDialog(*this);
}

/*
 * Asks, in a modal dialog, how far a delete should reach and hands back the code of the chosen
 * button. RunModal builds the window for one run, and Button finds a button again by the result
 * code it was added with.
 */
#include "store/DSObjectDeleteConfirmDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/DialogButtons.h"

int CDSObjectDeleteConfirmDlg::RunModal()
{
    CDSObjectDeleteConfirmWindow window;
    return velk::ExecForResult(window);
}

CDSObjectDeleteConfirmWindow::CDSObjectDeleteConfirmWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Data Store Delete?");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel("Would you like to remove the object from the permanent data store also?", this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    velk::AddResultButton(*this, *row, "From Data Store Also", velk::IDOK);
    velk::AddResultButton(*this, *row, "From Document Only", CDSObjectDeleteConfirmDlg::kFromDocumentOnly);
    velk::AddResultButton(*this, *row, "Cancel Delete", velk::IDCANCEL)->setDefault(true);
    // The row was made without a parent; adding it here gives it to the window's layout, which
    // then owns it.
    layout->addLayout(row);
}

QPushButton* CDSObjectDeleteConfirmWindow::Button(int result) const
{
    return velk::ResultButton(*this, result);
}

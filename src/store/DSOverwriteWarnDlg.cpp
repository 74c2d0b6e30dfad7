/*
 * Warns that a store already exists at the save target and returns the code of the chosen button.
 * RunModal runs a window that lives only for the call; its buttons carry the result codes by which
 * Button looks them up.
 */
#include "store/DSOverwriteWarnDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/DialogButtons.h"

// The compiler joins these pieces into one string, so the spaces around the quoted button names
// must stay inside the literals.
const char* const CDSOverwriteWarnDlg::kText =
    "Warning:  A datastore already exists in the directory you are saving your configuration to.  Hit"
    " \"Copy All\" "
    "to overwrite all existing data with your new configuration data.  Hit"
    " \"Prompt\" "
    "to be asked whether or not to overwrite each individual object.";

int CDSOverwriteWarnDlg::RunModal()
{
    CDSOverwriteWarnWindow window;
    return velk::ExecForResult(window);
}

CDSOverwriteWarnWindow::CDSOverwriteWarnWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("WARNING!  Datastore Overwrite Alert");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(CDSOverwriteWarnDlg::kText, this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    // As the default button, this is the one Enter presses unless another button has the focus.
    velk::AddResultButton(*this, *row, "Copy All", velk::IDOK)->setDefault(true);
    velk::AddResultButton(*this, *row, "Prompt", CDSOverwriteWarnDlg::kPrompt);
    velk::AddResultButton(*this, *row, "Cancel", velk::IDCANCEL);
    layout->addLayout(row);
}

QPushButton* CDSOverwriteWarnWindow::Button(int result) const
{
    return velk::ResultButton(*this, result);
}

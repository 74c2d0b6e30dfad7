/*
 * Runs the name-change window modally; any result but acceptance counts as cancel.
 */
#include "panels/rlp_vdp/VdpNameDlg.h"

#include <QLineEdit>

int CVdpNameDlg::RunModal()
{
    CNameChangeWindow window(*this);
    window.Edit()->setMaxLength(kMaxNameChars);
    return window.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

/*
 * Turns the dialog's result into 1 or 0; setModified may be empty, so it is tested before the
 * call.
 */
#include "app/printing/labels/LabelLauncher.h"

namespace labels {

int EditDeviceLabels(velk::ModalDialog& dialog, const std::function<void()>& setModified)
{
    const int result = velk::RunDialog(dialog);
    if (result == velk::IDOK) {
        if (setModified)
            setModified();
        return 1;
    }
    if (result != velk::IDCANCEL)
        velk::ShowMessage(kProblemMessage, velk::MB_OK);
    return 0;
}

}  // namespace labels

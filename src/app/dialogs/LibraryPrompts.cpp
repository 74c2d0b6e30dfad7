/*
 * Turns requests from the store and transfer code into modal dialogs and returns their result
 * codes.
 */
#include "app/dialogs/LibraryPrompts.h"

#include "app/dialogs/CommParamDlg.h"
#include "app/dialogs/StoreChoiceDlg.h"
#include "platform/Prompt.h"

int CLibraryPrompts::Choose(const StoreChoice& choice)
{
    CStoreChoiceDlg dialog(choice);
    return velk::RunDialog(dialog);
}

int CLibraryPrompts::EditCommParameters(CommParameters& parameters)
{
    // The dialog works on a copy, so the caller's parameters change only on IDOK.
    CCommParamDlg dialog;
    dialog.DataSubdirectory = parameters.DataSubdirectory;
    dialog.MountDirectory = parameters.MountDirectory;
    dialog.MountPoint = parameters.MountPoint;
    dialog.MountPointAddress = parameters.MountPointAddress;
    const int result = velk::RunDialog(dialog);
    if (result == velk::IDOK) {
        parameters.DataSubdirectory = dialog.DataSubdirectory;
        parameters.MountDirectory = dialog.MountDirectory;
        parameters.MountPoint = dialog.MountPoint;
        parameters.MountPointAddress = dialog.MountPointAddress;
    }
    return result;
}

CLibraryPrompts& CLibraryPrompts::Shared()
{
    // Created at the first call and shared from then on; C++ makes this initialization
    // thread-safe, so a worker thread may be first.
    static CLibraryPrompts prompts;
    return prompts;
}

#include "app/dialogs/LibraryPrompts.h"

#include "app/dialogs/StoreChoiceDlg.h"
#include "platform/Prompt.h"

int CLibraryPrompts::Choose(const StoreChoice& choice)
{
    CStoreChoiceDlg dialog(choice);
    return velk::RunDialog(dialog);
}

CLibraryPrompts& CLibraryPrompts::Shared()
{
    static CLibraryPrompts prompts;
    return prompts;
}

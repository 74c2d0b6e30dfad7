/*
 * Builds the store's questions as plain data: each Choice call returns a fresh StoreChoice and
 * displays nothing, and the caller compares the answer with the result constants.
 */
#include "store/StoreChoice.h"

#include "platform/Prompt.h"

const char* const CDSOverwriteWarnDlg::kText =
    "Warning:  A datastore already exists in the directory you are saving your configuration to.  Hit"
    " \"Copy All\" "
    "to overwrite all existing data with your new configuration data.  Hit"
    " \"Prompt\" "
    "to be asked whether or not to overwrite each individual object.";

StoreChoice CDSObjectDeleteConfirmDlg::Choice()
{
    // The values fill StoreChoice by position; the empty fourth one is objectName. Enter and
    // closing the window both give IDCANCEL here.
    return {kDialogId,
            "Data Store Delete?",
            "Would you like to remove the object from the permanent data store also?",
            {},
            {{"From Data Store Also", velk::IDOK},
             {"From Document Only", kFromDocumentOnly},
             {"Cancel Delete", velk::IDCANCEL}},
            velk::IDCANCEL};
}

StoreChoice CDSOverwriteWarnDlg::Choice()
{
    return {kDialogId,
            "WARNING!  Datastore Overwrite Alert",
            kText,
            {},
            {{"Copy All", velk::IDOK}, {"Prompt", kPrompt}, {"Cancel", velk::IDCANCEL}},
            velk::IDOK};
}

StoreChoice CCopyObjPromptDlg::Choice(const std::string& objectName)
{
    // "No" shares IDCANCEL with closing the window, so in CopyObjects either skips just this
    // object, while kNoToAll ends the loop over the names.
    return {kDialogId,
            "Object Already Exists!",
            "Do you want to copy this object?",
            objectName,
            {{"Yes", velk::IDOK}, {"No", velk::IDCANCEL}, {"Yes to All", kYesToAll}, {"No to All", kNoToAll}},
            velk::IDOK};
}

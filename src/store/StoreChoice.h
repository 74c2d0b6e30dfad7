#pragma once

#include <string>
#include <vector>

// A question the store puts to the user, with a few answers, as data; the window that shows it
// belongs to the application. The window shows the title, the text, the object name read-only
// under the text (control 1010) when there is one, and the buttons in a row in their order.
// Each button ends it with its result, the default button answers Enter, and closing the window
// counts as velk::IDCANCEL.
struct StoreChoice {
    struct Button {
        std::string caption;
        int result = 0;
    };

    int dialogId = 0;
    std::string title;
    std::string text;
    std::string objectName;  // none when empty
    std::vector<Button> buttons;
    int defaultResult = 0;
};

// The store's three questions, each with its results (besides velk::IDOK and velk::IDCANCEL).

// "Data Store Delete?" (327): whether deleting a device also deletes its store object.
// IDOK "From Data Store Also", 1133 "From Document Only", IDCANCEL "Cancel Delete" (the default).
struct CDSObjectDeleteConfirmDlg {
    static constexpr int kDialogId = 327;
    static constexpr int kFromDocumentOnly = 1133;
    static StoreChoice Choice();
};

// "WARNING!  Datastore Overwrite Alert" (330): a configuration is saved into a folder that
// already holds a store. IDOK "Copy All" (the default), 1140 "Prompt", IDCANCEL "Cancel".
struct CDSOverwriteWarnDlg {
    static constexpr int kDialogId = 330;
    static constexpr int kPrompt = 1140;
    static const char* const kText;
    static StoreChoice Choice();
};

// "Object Already Exists!" (331): whether the store copy overwrites one object at the
// destination, named in the choice. IDOK "Yes" (the default), IDCANCEL "No", 1141 "Yes to
// All", 1142 "No to All".
struct CCopyObjPromptDlg {
    static constexpr int kDialogId = 331;
    static constexpr int kYesToAll = 1141;
    static constexpr int kNoToAll = 1142;
    static StoreChoice Choice(const std::string& objectName);
};

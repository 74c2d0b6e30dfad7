#pragma once

#include "store/StorePrompt.h"

// The application's answer to the questions of the store library: each is shown as its dialog
// through the prompt (velk::RunDialog), so that a question asked on a worker thread is shown on
// the user-interface thread and tests answer it as any dialog. It holds nothing: one serves
// every front end.
class CLibraryPrompts : public StorePrompt {
public:
    // The store's questions, in CStoreChoiceDlg.
    int Choose(const StoreChoice& choice) override;

    // The one the document's store is given.
    static CLibraryPrompts& Shared();
};

#pragma once

#include "store/StorePrompt.h"
#include "transfer/TransferPrompt.h"

// The application's answer to the questions of the store and transfer libraries: each is shown
// as its dialog through the prompt (velk::RunDialog), so that a question asked on a worker
// thread is shown on the user-interface thread and tests answer it as any dialog. It holds
// nothing: one serves every front end and every set-up.
class CLibraryPrompts : public StorePrompt, public TransferPrompt {
public:
    // The store's questions, in CStoreChoiceDlg.
    int Choose(const StoreChoice& choice) override;
    // "Device Communications Parameters" (CCommParamDlg).
    int EditCommParameters(CommParameters& parameters) override;

    // The one the document's store and the transfer set-ups are given.
    static CLibraryPrompts& Shared();
};

#pragma once

#include <mutex>

// Keeps a send run and the user's changes to the document apart. A send run on the scheduler's
// thread holds it from its start to its end (waiting, if need be, for a change under way to
// finish). Whatever changes the document, its device list or the data store on the
// user-interface thread only tries it: while a run holds it the change is refused with
// kRefusedText, so the user-interface thread never waits for a run. Recursive: a change may
// call another that also takes it.
class CSendRunLock {
public:
    using Hold = std::unique_lock<std::recursive_mutex>;

    static constexpr const char* kRefusedText =
        "Configurations are being sent to the devices. Try again when the sending is finished.";

    // The run's hold; waits for a change under way.
    Hold HoldForRun();
    // A change's hold, never waiting: it holds nothing (owns_lock() false) while a run does.
    Hold TryHoldForChange();
    // TryHoldForChange, and when refused kRefusedText shown through the prompt.
    Hold HoldForChangeOrTell();

private:
    std::recursive_mutex mutex_;
};

#pragma once

#include <atomic>

// The requests and refresh flags of the program, held by the application object: one part
// raises a flag, another takes it down when it has done what the flag asks. Flags that a
// worker thread reads or writes are atomic; the others belong to the user-interface thread.
struct CRefreshFlags {
    // Send requests of the main frame's commands, taken by the scheduler's thread.
    std::atomic<bool> ProgramAllFlag{false};
    std::atomic<bool> PanelsOnlyFlag{false};
    // Raised by the document (new, open, device changes), the panes and the working view; the
    // main frame's refresh timer redraws the device panes and takes them down.
    std::atomic<bool> DeviceTypesChangedFlag{true};
    std::atomic<bool> DevicesChangedFlag{true};
    // Raised where the working view must be drawn anew; taken down by the refresh timer.
    std::atomic<bool> RedrawViewFlag{false};
    // Set by editors on a change of the source/destination lists, also on the scheduler's
    // thread; the automatic export takes it down.
    std::atomic<bool> ExportPending{false};
    // Nesting of template loads; reset by the working view, the device actions and the send
    // runs on the scheduler's thread.
    std::atomic<int> TemplateLoadDepth{0};
    // Whether the File Open command is enabled: raised by the document's new step, set by the
    // main frame's command rules (user-interface thread).
    int OpenEnabled = 0;
    // While the working view's OK or Cancel runs (user-interface thread).
    int CancelInProgress = 0;
    int OkInProgress = 0;
};

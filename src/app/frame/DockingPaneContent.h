#pragma once

// What the frame's refresh timer asks of a device pane (the active-devices pane and the
// device-types pane implement it).
class CDockingPaneContent {
public:
    virtual ~CDockingPaneContent() = default;
    // Rebuilds the pane for the current view when it needs it.
    virtual void OnRefreshTimer() = 0;
    // What the pane remembers it shows; -1 makes its next refresh fill it again.
    virtual void SetContentCode(int code) = 0;
};

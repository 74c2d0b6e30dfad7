#pragma once

class CVelkApp;
class QWidget;

// The device drag shared by every drag source (the device panes) and drop target (the panes in
// the main view, the working view elsewhere): the drag cursor (296) over the saved cursor, the
// mouse captured by the window that will take the release, and the application's drag flags.

// Starts a drag of the kind (1 a source device, 2 a destination or network device, 3 a key
// function); capture may be none.
void BeginDeviceDrag(CVelkApp& app, int kind, QWidget* capture);
// Ends the drag in progress: the capture released, the saved cursor back, the flag cleared.
// false when no drag was in progress.
bool EndDeviceDrag(CVelkApp& app);

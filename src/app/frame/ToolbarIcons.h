#pragma once

#include <QIcon>

// The pictures of toolbar 128 (24 × 15 pixels each) and the program's icon, drawn here.
QIcon ToolbarIcon(int commandId);
QIcon ProgramIcon();

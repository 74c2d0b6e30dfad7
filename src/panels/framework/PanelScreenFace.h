#pragma once

#include "panels/framework/PanelFace.h"
#include "panels/framework/StandardButtons.h"

// The screen face of a panel editor that a working view holds: the standard strip with its
// windows, the keypad boxes and the exclude-list areas its last drawing placed, and the text
// widths of the grids' font. The panel editor base makes it when it is given a view and keeps
// the strip's modes in step with its own state; a run's temporary editor never has a view, so
// it never makes one, and its data face has no widget in reach.
class CPanelScreenFace {
public:
    CStandardButtons Strip;
    panelface::KeypadBoxes KeypadBoxes;
    panelface::ExcludeAreas ExcludeAreas;
    panelface::TextWidth TextWidth;
};

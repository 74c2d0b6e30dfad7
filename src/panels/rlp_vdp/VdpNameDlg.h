#pragma once

#include "panels/framework/PanelTextDlgs.h"

// "Change Device Name" (343) as the VDP editor opens it for its device-name area: the edit
// takes at most 16 characters, as many as a device name holds.
class CVdpNameDlg : public CNameChangeDlg {
public:
    static constexpr int kMaxNameChars = 16;

    int RunModal() override;
};

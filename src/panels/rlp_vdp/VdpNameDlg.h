#pragma once

#include "panels/framework/PanelTextDlgs.h"

// "Change Device Name" (343) as the VDP editor opens it for its device-name area: the name
// takes at most 16 bytes of UTF-8, as many as a device name holds.
class CVdpNameDlg : public CNameChangeDlg {
public:
    static constexpr size_t kMaxNameBytes = 16;

    CVdpNameDlg() { MaxBytes = kMaxNameBytes; }
};

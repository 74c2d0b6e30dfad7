#pragma once

#include "panels/rlp_vdp/RlpFamilyEditor.h"

// The "RLP-SD16" panel: 70 keys, a 20-key keypad, four destination and eight source direct keys
// that take a device only when its group is on the keypad; keypad units written "%02d".
class CRlpSD16 : public CRlpFamilyEditor {
public:
    explicit CRlpSD16(PanelEditorContext context, std::string_view model = "RLP-SD16")
        : CRlpFamilyEditor(RlpModel(model), std::move(context))
    {
    }
};

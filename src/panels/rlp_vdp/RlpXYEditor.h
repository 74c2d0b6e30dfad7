#pragma once

#include "panels/rlp_vdp/RlpFamilyEditor.h"

// The "RLP-XY/16" panel: the "RLP-SD16" face with the units 16 to 19 as legends; a drop puts
// any device on a direct key, and keypad units are written in hexadecimal up to 15.
class CRlpXYEditor : public CRlpFamilyEditor {
public:
    explicit CRlpXYEditor(PanelEditorContext context, std::string_view model = "RLP-XY/16")
        : CRlpFamilyEditor(RlpModel(model), std::move(context))
    {
    }
};

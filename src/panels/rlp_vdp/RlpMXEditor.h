#pragma once

#include "panels/rlp_vdp/RlpFamilyEditor.h"

// The "RLP-MX/16" panel: a drawn body of 38 keys, a 20-key keypad whose keys carry a source and
// a destination group, eight level keys and a default destination that a keypad's destination
// groups restrict; a destination group on several keys is written once per key.
class CRlpMXEditor : public CRlpFamilyEditor {
public:
    explicit CRlpMXEditor(PanelEditorContext context, std::string_view model = "RLP-MX/16")
        : CRlpFamilyEditor(RlpModel(model), std::move(context))
    {
    }
};

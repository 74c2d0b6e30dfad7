#pragma once

#include "panels/rlp_vdp/RlpFamilyEditor.h"

// The "RLP-2" panel: two rows of keys, a "Dest" key of two halves (button numbers 22 and 23),
// four direct source keys (26 to 29) and a 20-key keypad; its device rows list the keypad's
// groups and then the direct keys' devices, the status rows of the direct keys' sources first.
class CRlp2Editor : public CRlpFamilyEditor {
public:
    explicit CRlp2Editor(PanelEditorContext context, std::string_view model = "RLP-2")
        : CRlpFamilyEditor(RlpModel(model), std::move(context))
    {
    }
};

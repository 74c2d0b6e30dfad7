#pragma once

#include "panels/rlp_vdp/RlpFamilyEditor.h"

// The "RLP-32" panel: two rows of keys, 32 source keys holding one source each (button numbers
// 26 to 57) and a default destination that any destination may be; its file is written with the
// base's source, primary-output, panel-button and direct-destination sections.
class CRlp32Editor : public CRlpFamilyEditor {
public:
    explicit CRlp32Editor(PanelEditorContext context, std::string_view model = "RLP-32")
        : CRlpFamilyEditor(RlpModel(model), std::move(context))
    {
    }
};

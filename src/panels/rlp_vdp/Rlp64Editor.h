#pragma once

#include "panels/rlp_vdp/RlpFamilyEditor.h"

// The "RLP-64/8" panel: 32 source keys of two halves holding a source index each (upper halves
// 26 to 57, lower halves 85 to 116), the destination key of two halves (22 and 23), and an
// information box naming the two devices of the key under the pointer; its file names the system
// by device and model and carries the store's node id.
class CRlp64Editor : public CRlpFamilyEditor {
public:
    explicit CRlp64Editor(PanelEditorContext context, std::string_view model = "RLP-64/8")
        : CRlpFamilyEditor(RlpModel(model), std::move(context))
    {
    }
};

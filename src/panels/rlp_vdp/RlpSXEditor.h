#pragma once

#include "panels/rlp_vdp/RlpFamilyEditor.h"

// The "RLP-SX/16" panel: the "RLP-MX/16" body with "XY"/"Direct" on key 0; the source section's
// blank row of 18 fields, a destination group written once whatever the keys carrying it, each
// header searched from the one before, and Cancel (so also OK, after storing) clearing the
// default destination on the face.
class CRlpSXEditor : public CRlpFamilyEditor {
public:
    explicit CRlpSXEditor(PanelEditorContext context, std::string_view model = "RLP-SX/16")
        : CRlpFamilyEditor(RlpModel(model), std::move(context))
    {
    }
};

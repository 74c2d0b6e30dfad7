#pragma once

#include "panels/mkp_template/MkpTemplateEditor.h"

// The "MKP-32" template panel (type code 48): sixteen destination keys and 32 source rows.
class CMkp32Editor : public CMkpTemplateEditor {
public:
    explicit CMkp32Editor(PanelEditorContext context, std::string_view model = "MKP-32")
        : CMkpTemplateEditor(model, std::move(context))
    {
    }
};

#pragma once

#include "panels/mkp_template/MkpTemplateEditor.h"

// The "MKP-48" template panel (type code 39): sixteen keys and 640 source rows.
class CMkp48Editor : public CMkpTemplateEditor {
public:
    explicit CMkp48Editor(PanelEditorContext context, std::string_view model = "MKP-48")
        : CMkpTemplateEditor(model, std::move(context))
    {
    }
};

#pragma once

#include "panels/mkp_template/MkpLevelKeyEditor.h"

// The "MKP-72" and "MKP-72-2" level-key panels (type codes 29 and 50).
class CMkp72Editor : public CMkpLevelKeyEditor {
public:
    explicit CMkp72Editor(PanelEditorContext context, std::string_view model = "MKP-72")
        : CMkpLevelKeyEditor(model, std::move(context))
    {
    }
};

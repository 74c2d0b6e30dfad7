#pragma once

#include "panels/mkp_template/MkpLevelKeyEditor.h"

// The "MKP-36" and "MKP-36-2" level-key panels (type codes 30 and 51).
class CMkp36Editor : public CMkpLevelKeyEditor {
public:
    explicit CMkp36Editor(PanelEditorContext context, std::string_view model = "MKP-36")
        : CMkpLevelKeyEditor(model, std::move(context))
    {
    }
};

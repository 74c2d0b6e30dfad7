#pragma once

#include "panels/mkp_keypad/MkpKeypadEditor.h"

// The "MKPDTA" keypad panel (type code 46).
class CMkpDTAEditor : public CMkpKeypadEditor {
public:
    explicit CMkpDTAEditor(PanelEditorContext context, std::string_view model = "MKPDTA")
        : CMkpKeypadEditor(model, std::move(context))
    {
    }
};

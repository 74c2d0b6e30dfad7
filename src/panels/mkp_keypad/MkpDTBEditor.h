#pragma once

#include "panels/mkp_keypad/MkpKeypadEditor.h"

// The "MKPDTB" keypad panel (type code 47).
class CMkpDTBEditor : public CMkpKeypadEditor {
public:
    explicit CMkpDTBEditor(PanelEditorContext context, std::string_view model = "MKPDTB")
        : CMkpKeypadEditor(model, std::move(context))
    {
    }
};

#pragma once

#include "panels/mkp_keypad/MkpKeypadEditor.h"

// The "MKPMMA" keypad panel (type code 41).
class CMkpMMAEditor : public CMkpKeypadEditor {
public:
    explicit CMkpMMAEditor(PanelEditorContext context, std::string_view model = "MKPMMA")
        : CMkpKeypadEditor(model, std::move(context))
    {
    }
};

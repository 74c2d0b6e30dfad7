#pragma once

#include "panels/mkp_keypad/MkpKeypadEditor.h"

// The "MKPMMB" keypad panel (type code 42).
class CMkpMMBEditor : public CMkpKeypadEditor {
public:
    explicit CMkpMMBEditor(PanelEditorContext context, std::string_view model = "MKPMMB")
        : CMkpKeypadEditor(model, std::move(context))
    {
    }
};

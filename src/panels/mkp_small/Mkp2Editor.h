#pragma once

#include "panels/mkp_small/MkpSmallEditor.h"

// The editor of the "MKP-2" panel: the rules of the MKP-1 panel over one caption cell and 41
// keys (button numbers 0 to 40 without a gap), the second row over all 22 columns.
class CMkp2Editor : public CMkpSmallEditor {
public:
    explicit CMkp2Editor(PanelEditorContext context, std::string_view model = "MKP-2")
        : CMkpSmallEditor(mkpsmall::Row(model), std::move(context))
    {
    }
};

#pragma once

#include "panels/mkp_small/MkpSmallFamily.h"

// The editor of the "MKP-2" panel: the rules of the MKP-1 panel over one caption cell and 41
// keys (button numbers 0 to 40 without a gap), the second row over all 22 columns.
class CMkp2Editor : public CMkpSmallFamily {
public:
    explicit CMkp2Editor(PanelEditorContext context, std::string_view model = "MKP-2")
        : CMkpSmallFamily(mkpsmall::Row(model), std::move(context))
    {
    }
};

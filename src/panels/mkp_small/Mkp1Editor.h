#pragma once

#include "panels/mkp_small/MkpSmallEditor.h"

// The editor of the "MKP-1" panel: a destination row and a source row, each behind its caption
// cell (button numbers 0 to 18 and 22 to 40); drops turn keys between source and destination
// keys, and the destination last dropped on a pair key's lower half is remembered.
class CMkp1Editor : public CMkpSmallEditor {
public:
    explicit CMkp1Editor(PanelEditorContext context, std::string_view model = "MKP-1")
        : CMkpSmallEditor(mkpsmall::Row(model), std::move(context))
    {
    }
};

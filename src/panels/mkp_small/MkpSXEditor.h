#pragma once

#include "panels/mkp_small/MkpSmallEditor.h"

// The editor of the "MKP-SX" panel: 38 keys without caption cells (a block of seven by four,
// eight level keys with lamps, two keys at the left edge); drops reach key 0, a walk puts a
// name the catalogue does not hold on a device key as it is.
class CMkpSXEditor : public CMkpSmallEditor {
public:
    explicit CMkpSXEditor(PanelEditorContext context, std::string_view model = "MKP-SX")
        : CMkpSmallEditor(mkpsmall::Row(model), std::move(context))
    {
    }
};

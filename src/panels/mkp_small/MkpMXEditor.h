#pragma once

#include "panels/mkp_small/MkpSmallEditor.h"

// The editor of the "MKP-MX" panel: 38 keys without caption cells (a block of seven by four,
// eight level keys with lamps, two keys at the left edge); drops reach key 0, a walk puts a
// name the catalogue does not hold on a device key as it is.
class CMkpMXEditor : public CMkpSmallEditor {
public:
    explicit CMkpMXEditor(PanelEditorContext context, std::string_view model = "MKP-MX")
        : CMkpSmallEditor(mkpsmall::Row(model), std::move(context))
    {
    }
};

#pragma once

#include "panels/mkp_small/MkpSmallFamily.h"

// The editor of the "MKP-SX" panel: 38 keys without caption cells (a block of seven by four,
// eight level keys with lamps, two keys at the left edge); drops reach key 0, a walk puts a
// name the catalogue does not hold on a device key as it is.
class CMkpSXEditor : public CMkpSmallFamily {
public:
    explicit CMkpSXEditor(PanelEditorContext context, std::string_view model = "MKP-SX")
        : CMkpSmallFamily(mkpsmall::Row(model), std::move(context))
    {
    }
};

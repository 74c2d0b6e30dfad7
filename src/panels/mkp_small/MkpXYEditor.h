#pragma once

#include "panels/mkp_small/MkpSmallEditor.h"

// The editor of the "MKP-XY" panel: nine caption cells over three rows of keys (key functions,
// source and destination keys, device keys), and the protect key that files without the marker
// line get on button number 1.
class CMkpXYEditor : public CMkpSmallEditor {
public:
    explicit CMkpXYEditor(PanelEditorContext context, std::string_view model = "MKP-XY")
        : CMkpSmallEditor(mkpsmall::Row(model), std::move(context))
    {
    }
};

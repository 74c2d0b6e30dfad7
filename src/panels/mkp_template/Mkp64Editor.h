#pragma once

#include "panels/mkp_template/MkpKeptCopyEditor.h"

// The "MKP-64", "MKP-128" and "MKP-192" panels (type codes 11, 14 and 49). Until their own
// editor joins the template family, each is kept and sent as stored (CMkpKeptCopyEditor).
class CMkp64Editor : public CMkpKeptCopyEditor {
public:
    explicit CMkp64Editor(PanelEditorContext context, std::string_view model = "MKP-64")
        : CMkpKeptCopyEditor(model, std::move(context))
    {
    }
};

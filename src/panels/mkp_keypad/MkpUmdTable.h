#pragma once

#include <string_view>

#include "panels/framework/PanelFamilyTable.h"
#include "panels/mkp_common/MkpFileRules.h"

// The display panels, one row a model: what the display-panel editor (CMkpUmdEditor) reads of
// the model it edits. The type code, strip mask and panel-file columns are the model table's.
struct MkpUmdModel {
    const char* model;
    // The caption of the strip's device-type box.
    const char* title = "";
    MkpFileRules file = {};
};

const CPanelFamilyTable<MkpUmdModel>& MkpUmdTable();

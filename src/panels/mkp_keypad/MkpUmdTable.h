#pragma once

#include <string_view>

#include "panels/framework/PanelFamily.h"

// The display panels, one row a model: what the display-panel editor (CMkpUmdEditor) reads of
// the model it edits. The type code, strip mask and panel-file columns are the model table's.
struct MkpUmdModel {
    const char* model;
    // The caption of the strip's device-type box.
    const char* title;
};

const CPanelFamilyTable<MkpUmdModel>& MkpUmdTable();
// The family as the program registers it: every model of the display kind, made by its row.
PanelFamily MkpDisplayFamily();

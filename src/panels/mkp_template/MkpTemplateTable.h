#pragma once

#include <string_view>

#include "model/AuxGridTable.h"
#include "panels/framework/PanelFamily.h"

// The template panels, one row a model: what the one template implementation
// (CMkpTemplateEditor) reads of the model it edits. The type code, strip mask, grids and
// panel-file columns (custom-status rows, misc and template sections) are the model table's.
//
// The 64-, 128- and 192-key panels are of the same editor kind with an editor of their own
// (CMkp64Editor): only their title and maker are read here; their module rows and locator
// pictures are the key tables' (Mkp64Keys).
struct MkpTemplateModel {
    // How the primary-output section names the panel's destinations: the default destination
    // first, then every destination a destination key holds, in catalogue order; or one row a
    // key, by the key's position, from key 0 to the last key with a destination.
    enum class Outputs { ByKeys, ByPosition };

    const char* model;
    // The caption of the strip's device-type box.
    const char* title;
    // Source rows after the sixteen keys: entry 15 + r is source row r.
    int sourceRows;
    // Every entry of the default panel has this function group, and as function number its
    // index (else -1).
    int defaultGroup;
    bool indexFunctions;
    Outputs outputs;
    // The file has a key-function section (the reader reads one whatever this says).
    bool keyFunctionSection;
    // The drags a key takes (bit 1 << kind: 1 sources, 2 destinations, 3 key functions); a drag
    // of another kind released on a key only selects it.
    unsigned keyDrags;
    // A default destination must be held by a destination key when there are any (else every
    // destination is valid).
    bool defaultDestinationRule;
    // The source grid: the working view's grid, the text of its corner cell, whether its rows
    // are headed by page ("Page  1 Source    1", pages of 32 shaded in turn) or by button
    // ("Button    1"), the room left under it, and its width in tenths of the width of
    // "SourcesSources".
    AuxGrid grid;
    const char* gridCorner;
    bool pagedRows;
    int gridBottomMargin;
    int gridWidthTenths;
    PanelClassMaker make;
};

const CPanelFamilyTable<MkpTemplateModel>& MkpTemplateTable();
// The family as the program registers it: every model of the template kind, made by its row.
PanelFamily MkpTemplateFamily();

#pragma once

#include <string_view>

#include "model/AuxGridTable.h"
#include "panels/framework/PanelFamilyTable.h"
#include "panels/mkp_common/MkpFileRules.h"

// The template panels, one row a model: what the two template implementations read of the
// model they edit. The panels of sixteen keys and source rows ("MKP-48", "MKP-32") are edited by
// CMkpTemplateEditor, the panels of key modules ("MKP-64", "MKP-128", "MKP-192") by
// CMkp64Editor; each reads its own group of columns. The type code, strip mask, grids and
// panel-file columns (custom-status rows, misc and template sections) are the model table's.
struct MkpTemplateModel {
    // How the primary-output section names the panel's destinations: the default destination
    // first, then every destination a destination key holds, in catalogue order; or one row a
    // key, by the key's position, from key 0 to the last key with a destination.
    enum class Outputs { ByKeys, ByPosition };

    // The panels of key modules: the module rows (16 keys a module) and the locator pictures,
    // the overview and the first of the pictures with module m marked (firstMarked + m).
    struct KeyModules {
        int rows = 0;
        int overview = 0;
        int firstMarked = 0;
    };

    std::string_view model;
    // The caption of the strip's device-type box.
    const char* title = "";
    MkpFileRules file = {};

    // --- the panels of key modules (CMkp64Editor) ---
    KeyModules modules = {};

    // --- the panels of sixteen keys and source rows (CMkpTemplateEditor) ---
    // Source rows after the sixteen keys: entry 15 + r is source row r.
    int sourceRows = 0;
    // Every entry of the default panel has this function group, and as function number its
    // index (else -1).
    int defaultGroup = -1;
    bool indexFunctions = false;
    Outputs outputs = Outputs::ByKeys;
    // The file has a key-function section (the reader reads one whatever this says).
    bool keyFunctionSection = false;
    // The drags a key takes (bit 1 << DeviceDrag::Kind: 1 sources, 2 destinations, 3 key
    // functions); a drag of another kind released on a key only selects it.
    unsigned keyDrags = 0;
    // A default destination must be held by a destination key when there are any (else every
    // destination is valid).
    bool defaultDestinationRule = false;
    // The source grid: the working view's grid, the text of its corner cell, whether its rows
    // are headed by page ("Page  1 Source    1", pages of 32 shaded in turn) or by button
    // ("Button    1"), the room left under it, and its width in tenths of the width of
    // "SourcesSources".
    AuxGrid grid = AuxGrid::Mkp48Sources;
    const char* gridCorner = "";
    bool pagedRows = false;
    int gridBottomMargin = 0;
    int gridWidthTenths = 0;

    // A panel of key modules (else of sixteen keys and source rows).
    bool HasKeyModules() const { return modules.rows > 0; }
};

const CPanelFamilyTable<MkpTemplateModel>& MkpTemplateTable();

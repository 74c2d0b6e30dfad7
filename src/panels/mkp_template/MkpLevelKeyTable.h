#pragma once

#include <string_view>

#include "panels/framework/PanelFamilyTable.h"
#include "panels/mkp_common/MkpFileRules.h"

// The level-key panels, one row a model: what the one level-key implementation
// (CMkpLevelKeyEditor) reads of the model it edits. The type code, strip mask and panel-file
// columns are the model table's.
struct MkpLevelKeyModel {
    const char* model;
    // The caption of the strip's device-type box.
    const char* title = "";
    // Every device row as written; no misc section.
    MkpFileRules file = {};
    // Keys of the key list: two rows of 22, or four on the "-2" models.
    int keyCount = 0;
    // Rows of 22 key rectangles the face lays out (where the key list has no key, it refuses
    // the rectangle).
    int faceRows = 0;
    // The assignable keys are source pair keys (group 17, function -1); else source keys
    // (group 1, function number = key index).
    bool sourcePairKeys = false;
    // Key 25 is the page key "1-36" / "37-72" (group 8, function 15); else a destination pair
    // key with empty labels.
    bool pageKey = false;
    // The face has a default-destination area left of its information box: a right click in
    // it clears the default destination (else the strip's box takes that right click), and a
    // change of the default destination repaints it instead of captioning the strip's box.
    bool faceDestinationArea = false;
    // The exclude-list grids are laid out under the keys.
    bool excludeLists = false;
    // Device names on keys, and the group names a device gives unit keys, are the device's
    // 8-character group name and name extension; else the split of the device's name by its
    // group (CQX7Editor::SplitDeviceName).
    bool groupNamesOnKeys = false;
};

const CPanelFamilyTable<MkpLevelKeyModel>& MkpLevelKeyTable();

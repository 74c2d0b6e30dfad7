#pragma once

#include <span>
#include <string_view>

// What the ten MKP editor classes (level-key, template, MKP-64, keypad and display panels) do
// each their own way when they read a panel file, one row a class, keyed by the editor class
// of the model table. What else the classes differ in is a column of the model table
// (CModelNames::PanelFile): whether load mode 2 reads the stored copy, whether SYSTEM_NAME
// carries the model, and what Cancel does on the face. No class writes a scratch file here,
// so the classes' edit files have no column.

// How a class reads the device rows of one section ("[ROUTER_SOURCE_DEFINITIONS_START]" or
// "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]"); see ReadMkpDeviceRows.
struct MkpDeviceRowRules {
    // The rows whose names are kept; the rows after them are passed over. 0: every row.
    int rowLimit = 0;
    // "NOTHING", and a name that is not exactly a device's 8-character name in the catalogue,
    // is kept as eight blanks.
    bool blanksUnknownNames = false;
};

struct MkpClassRow {
    std::string_view editorClass;
    MkpDeviceRowRules sourceRows;
    MkpDeviceRowRules outputRows;
    // "[VELK_MISC_DEFINITIONS_START]" is read by the common reader (CVelkEditor's); MKP-64 reads
    // it with a reader of its own and the level-key panels have none.
    bool readsMisc = false;
};

// The ten classes, in the order the model table first names them.
std::span<const MkpClassRow> MkpClassRows();
// The row of an editor class (exact), or nullptr.
const MkpClassRow* FindMkpClass(std::string_view editorClass);

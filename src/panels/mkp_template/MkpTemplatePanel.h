#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "panels/mkp_template/MkpFileForm.h"
#include "panels/mkp_template/MkpTemplateTable.h"

class CButtonDef;
class CButtonList;

// The template panels (MKP-48, MKP-32) as data, whoever holds them (the editor, a test): what
// their file carries besides the common sections, and the two forms it is written in.
namespace mkptemplate {

// Sixteen keys, then the model's source rows: entry 15 + r is source row r.
constexpr int kKeys = 16;
// The source-name list a reading keeps: the source section's first 700 rows.
constexpr int kSourceNames = 700;
// The key-function section's source buttons: button numbers 16 to 47, each naming its source
// row.
constexpr int kFirstSourceButton = 16;
constexpr int kLastSourceButton = 47;
constexpr std::string_view kAuxSection = "[AUX_BUTTON_LIST_DEFINITIONS_START]";

// The stored form also carries the source rows' auxiliary devices; in the device form a key, a
// source row or the default destination that inherits is the template's.
using Form = MkpFileForm;

// The device sections' rows as the last writing gave them or the last reading found them. The
// key-function rows name devices by their place there.
struct Rows {
    // 700 names after a reading (empty beyond the rows it kept), the names the source section
    // gave after a writing; the count is the rows the reading kept or the names the writing gave.
    std::vector<std::string> sourceNames;
    // The source section's names as its rows gave them (before unknown names were blanked).
    std::vector<std::string> sourceRowsRead;
    int sourceNameCount = 0;
    // Source row r's name is list entry sourceRowOffset + r (from 0).
    int sourceRowOffset = 0;
    // The primary-output section's 8-character names.
    std::vector<std::string> destinationNames;
    // What the last writing's device sections gave: each device's first row (sources from 1,
    // destinations from 0), and the source rows written for keys.
    std::vector<int> sourceRowOfDevice;
    std::vector<int> destinationRowOfDevice;
    int keyRows = 0;

    // As before any reading: 700 empty source names, nothing else.
    void Clear();
};

// The model's default entries added to a (reset) entry list: every key and source row empty,
// with the model's default function group, and its index as function number where the model
// says so. Keys keep the place a previous panel's keys had on the face until the next paint
// lays them out again.
void AddDefaultEntries(const MkpTemplateModel& model, CButtonList& entries);
// The default-destination record of a new panel that inherits from a template (these and the
// panels of key modules): no destination, a destination key of its own button number, nothing
// inherited.
CButtonDef NewDefaultDestination();

// The name of source row index (from 0): list entry offset + index; empty where that lies
// outside the list.
std::string SourceName(const Rows& rows, int index);

}  // namespace mkptemplate

// What a template panel's file carries besides the common sections: the model's row, the
// default-destination record (its upper device the default destination, its inherit flag), the
// template panel's entries and default-destination record while a template is in use (else
// null; the device form takes them where the panel inherits), and the device sections' rows.
// They must remain live while a writer or reader uses them.
struct MkpTemplateFileData {
    const MkpTemplateModel& model;
    CButtonDef& defaultDestination;
    const CButtonList* templateKeys;
    const CButtonDef* templateDefaultDestination;
    mkptemplate::Rows& rows;

    // Keys and source rows: 656 on the MKP-48, 48 on the MKP-32.
    int EntryCount() const { return mkptemplate::kKeys + model.sourceRows; }
    // The entry written for an index in a form: in the device form the template's where the
    // entry inherits and a template is in use, else the panel's own. Null outside the list.
    const CButtonDef* EntryFor(const CButtonList& keys, mkptemplate::Form form, int index) const;
    const CButtonDef& DefaultDestinationFor(mkptemplate::Form form) const;
};

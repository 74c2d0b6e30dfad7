/*
 * Keeps one compile-time row for each template panel model and hands out a shared table over them.
 * A row names only the columns its kind of panel uses and the rest keep the struct's defaults, so
 * the MKP-48 and MKP-32 rows leave modules.rows at 0 and HasKeyModules() is false for them.
 */
#include "panels/mkp_template/MkpTemplateTable.h"

namespace {

using O = MkpTemplateModel::Outputs;
constexpr unsigned kAllDrags = 1u << 1 | 1u << 2 | 1u << 3;
constexpr unsigned kDestinationDrags = 1u << 2;

// Designated initialisers must follow the struct's field order. The marked pictures run on from
// firstMarked, one a module: MKP-64 with 4 rows uses 434 to 437.
constexpr MkpTemplateModel kTemplateModels[] = {
    {.model = "MKP-64", .title = "MKP - 64",
     .modules = {.rows = 4, .overview = 433, .firstMarked = 434}},
    {.model = "MKP-128", .title = "MKP - 128",
     .modules = {.rows = 8, .overview = 432, .firstMarked = 438}},
    {.model = "MKP-192", .title = "MKP - 192",
     .modules = {.rows = 12, .overview = 507, .firstMarked = 508}},
    {.model = "MKP-48", .title = "MKP - 48",
     .file = {.sourceRowRules = {.rowLimit = 660, .blanksUnknownNames = true}, .readsMisc = true},
     .sourceRows = 640, .outputs = O::ByKeys, .keyFunctionSection = true, .keyDrags = kAllDrags,
     .defaultDestinationRule = true, .grid = AuxGrid::Mkp48Sources, .gridCorner = "Sources             ",
     .pagedRows = true, .gridBottomMargin = 20, .gridWidthTenths = 40},
    // Its primary-output rows are read by position, with a reader of its own.
    {.model = "MKP-32", .title = "MKP - 32",
     .file = {.sourceRowRules = {.rowLimit = 52, .blanksUnknownNames = true}, .readsMisc = true},
     .sourceRows = 32, .defaultGroup = 2, .indexFunctions = true, .outputs = O::ByPosition,
     .keyDrags = kDestinationDrags, .grid = AuxGrid::Mkp32Sources, .gridCorner = "Sources    ",
     .gridBottomMargin = 65, .gridWidthTenths = 34},
};
constexpr CPanelFamilyTable<MkpTemplateModel> kTemplateTable{kTemplateModels};

}  // namespace

const CPanelFamilyTable<MkpTemplateModel>& MkpTemplateTable()
{
    return kTemplateTable;
}

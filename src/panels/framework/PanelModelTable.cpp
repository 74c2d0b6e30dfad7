/*
 * Holds one constant row for each panel model and looks rows up by model name. The section column
 * is a set of bits, built from a few shared masks that single rows widen or narrow, and callers
 * test it through Has. The rows are fixed at compile time and never change, so they can be read
 * from any thread without a lock, and a pointer or span handed out stays valid for the whole run
 * of the program.
 */
#include "panels/framework/PanelModelTable.h"

#include <algorithm>

namespace {

using R = PanelModelRow;
// These two only shorten the flash column of the table.
constexpr auto kPlain = R::Flash::kSystemName;
constexpr auto kNamed = R::Flash::kDeviceAndModel;

// The sections of the model groups that share them.
constexpr uint32_t kRlpSmall = R::kMisc | R::kSourceExclude | R::kDestExclude | R::kSourceStatus;
// The four bits of kRlpSmall make 1 + 2 + 4 + 8 = 15, and kDestStatus adds 16 for 31. The source
// exclude bit comes along, so HasExcludeLists is true for the rows that use this mask. RLP-2 takes
// a bit away instead: 15 without kDestExclude (4) is 11, which keeps its source exclude list.
constexpr uint32_t kMkpSmall = kRlpSmall | R::kDestStatus;
// 1 + 8 + 16 = 25: both status sections but neither exclude bit, so HasExcludeLists is false for
// these rows although they carry the same status sections as kMkpSmall.
constexpr uint32_t kMkpKeypad = R::kMisc | R::kSourceStatus | R::kDestStatus;
// The single bit 32. Rows with this mask answer false for every other section, kMisc included.
constexpr uint32_t kVdp = R::kPasswordAndKeypad;

//  model        flash   tight  sections                                   mode2  replay  fail  pane
constexpr PanelModelRow kRows[] = {
    {"RLP-32",    kPlain, true,  R::kBaseSourceSections,                     false, false, 0, false},
    {"RLP-2",     kPlain, true,  kRlpSmall & ~R::kDestExclude,               true,  true,  0, true},
    {"RLP-64/8",  kNamed, false, 0,                                          false, false, 1, false},
    {"RLP-XY/16", kPlain, false, kRlpSmall,                                  true,  true,  0, true},
    {"RLP-SX/16", kPlain, false, kRlpSmall | R::kDirectDestination,          true,  true,  0, true},
    {"RLP-MX/16", kPlain, false, kRlpSmall | R::kDirectDestination,          true,  true,  0, true},
    {"RLP-SD16",  kPlain, false, kRlpSmall,                                  true,  true,  0, true},
    {"MKP-1",     kPlain, false, kMkpSmall,                                  true,  false, 1, true},
    {"MKP-2",     kPlain, false, kMkpSmall,                                  true,  false, 1, true},
    {"MKP-MX",    kPlain, false, kMkpSmall,                                  true,  false, 1, true},
    {"MKP-SX",    kPlain, false, kMkpSmall,                                  true,  false, 1, true},
    {"MKP-XY",    kPlain, false, kMkpSmall,                                  true,  false, 1, true},
    {"MKP-32",    kNamed, false, R::kMisc | R::kTemplate,                    true,  false, 1, true},
    {"MKP-48",    kNamed, false, R::kMisc | R::kTemplate | R::kSourceStatus, true,  false, 1, true},
    {"MKP-64",    kPlain, false, R::kTemplate,                               true,  false, 1, true},
    {"MKP-128",   kPlain, false, R::kTemplate,                               true,  false, 1, true},
    {"MKP-192",   kPlain, false, R::kTemplate,                               true,  false, 1, true},
    {"MKP-36",    kPlain, false, 0,                                          true,  false, 1, true},
    {"MKP-36-2",  kPlain, false, 0,                                          true,  false, 1, true},
    {"MKP-72",    kPlain, false, 0,                                          true,  false, 1, true},
    {"MKP-72-2",  kPlain, false, 0,                                          true,  false, 1, true},
    {"MKPDTA",    kNamed, false, kMkpKeypad,                                 true,  false, 1, true},
    {"MKPDTB",    kNamed, false, kMkpKeypad,                                 true,  false, 1, true},
    {"MKPMMA",    kNamed, false, kMkpKeypad,                                 true,  false, 1, true},
    {"MKPMMB",    kNamed, false, kMkpKeypad,                                 true,  false, 1, true},
    {"MKPUMD",    kPlain, false, kMkpKeypad,                                 true,  false, 1, true},
    {"VDP-16160", kNamed, false, kVdp,                                       true,  true,  0, true},
    {"VDP-1605",  kNamed, false, kVdp,                                       true,  true,  0, true},
    {"VDP-30",    kNamed, false, kVdp,                                       true,  true,  0, true},
    {"VDP-1602",  kNamed, false, kVdp,                                       true,  true,  0, true},
    {"VDP-1610",  kNamed, false, kVdp,                                       true,  true,  0, true},
    {"VDP-1600",  kNamed, false, kVdp,                                       true,  true,  0, true},
    {"VDPD",      kNamed, false, kVdp,                                       true,  true,  0, true},
    {"JD-4",      kNamed, false, kVdp,                                       true,  true,  0, true},
    {"VDP-1910",  kNamed, false, kVdp,                                       true,  true,  0, true},
    {"VDP-40",    kNamed, false, kVdp,                                       true,  true,  0, true},
    {"VDP-260",   kNamed, false, kVdp,                                       true,  true,  0, true},
};

}  // namespace

std::span<const PanelModelRow> CPanelModelTable::Rows()
{
    // The span covers the table itself, in the order written above; nothing is copied.
    return kRows;
}

const PanelModelRow* CPanelModelTable::Find(std::string_view model)
{
    // Compares whole strings from the top, so "MKP-36" does not stop at "MKP-36-2", and "mkp-36"
    // or an empty name finds nothing. A row whose sections are 0, such as RLP-64/8, is still a
    // known model: callers must tell it from nullptr, which means that the model has no row.
    const auto* row = std::find_if(std::begin(kRows), std::end(kRows), [&](const PanelModelRow& r) { return r.model == model; });
    return row == std::end(kRows) ? nullptr : row;
}

#include "panels/mkp_keypad/MkpUmdTable.h"

namespace {

constexpr MkpUmdModel kUmdModels[] = {
    // Its display rows are read with a reader of its own; the source rows as written.
    {.model = "MKPUMD", .title = "MKP UMD", .file = {.readsMisc = true}},
};
constexpr CPanelFamilyTable<MkpUmdModel> kUmdTable{kUmdModels};

}  // namespace

const CPanelFamilyTable<MkpUmdModel>& MkpUmdTable()
{
    return kUmdTable;
}

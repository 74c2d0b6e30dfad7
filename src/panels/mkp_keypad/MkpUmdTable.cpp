#include "panels/mkp_keypad/MkpUmdTable.h"

#include "panels/mkp_keypad/MkpUmdEditor.h"

namespace {

constexpr MkpUmdModel kModels[] = {
    {.model = "MKPUMD", .title = "MKP UMD"},
};
constexpr CPanelFamilyTable<MkpUmdModel> kTable{kModels};

}  // namespace

const CPanelFamilyTable<MkpUmdModel>& MkpUmdTable()
{
    return kTable;
}

PanelFamily MkpDisplayFamily()
{
    return PanelFamilyOf(CModelNames::EditorKind::MkpDisplay, kTable, MakePanelEditor<CMkpUmdEditor>);
}

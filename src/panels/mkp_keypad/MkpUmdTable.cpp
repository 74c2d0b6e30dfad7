#include "panels/mkp_keypad/MkpUmdTable.h"

#include "panels/mkp_keypad/MkpUmdEditor.h"

namespace {

std::unique_ptr<CMkpUmdEditor> Make(std::string_view model, const PanelEditorContext& context)
{
    return std::make_unique<CMkpUmdEditor>(context, model);
}

constexpr MkpUmdModel kModels[] = {
    {"MKPUMD", "MKP UMD", Make},
};
constexpr CPanelFamilyTable<MkpUmdModel> kTable{kModels};

}  // namespace

const CPanelFamilyTable<MkpUmdModel>& MkpUmdTable()
{
    return kTable;
}

PanelFamily MkpDisplayFamily()
{
    return {CModelNames::EditorKind::MkpDisplay,
            [](const CModelNames::Row& row, const PanelEditorContext& context) -> std::unique_ptr<CRlpEditor> {
                const MkpUmdModel* model = kTable.Find(row.model);
                return model ? model->make(model->model, context) : nullptr;
            }};
}

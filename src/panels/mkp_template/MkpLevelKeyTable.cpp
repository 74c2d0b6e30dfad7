#include "panels/mkp_template/MkpLevelKeyTable.h"

#include "panels/mkp_template/Mkp36Editor.h"
#include "panels/mkp_template/Mkp72Editor.h"

namespace {

template <class Editor>
std::unique_ptr<CMkpLevelKeyEditor> Make(std::string_view model, const PanelEditorContext& context)
{
    return std::make_unique<Editor>(context, model);
}

//                                   title            keys face  pairs  page   area   excl.  groups
constexpr MkpLevelKeyModel kModels[] = {
    {"MKP-72",   "MKP - 72",     44, 4, true,  true,  true,  false, true,  Make<CMkp72Editor>},
    {"MKP-72-2", "MKP - 72 - 2", 88, 4, true,  true,  true,  false, true,  Make<CMkp72Editor>},
    {"MKP-36",   "MKP - 36",     44, 2, false, false, false, true,  false, Make<CMkp36Editor>},
    {"MKP-36-2", "MKP - 36 - 2", 88, 4, false, false, false, true,  false, Make<CMkp36Editor>},
};
constexpr CPanelFamilyTable<MkpLevelKeyModel> kTable{kModels};

}  // namespace

const CPanelFamilyTable<MkpLevelKeyModel>& MkpLevelKeyTable()
{
    return kTable;
}

PanelFamily MkpLevelKeyFamily()
{
    return {CModelNames::EditorKind::MkpLevelKey,
            [](const CModelNames::Row& row, const PanelEditorContext& context) -> std::unique_ptr<CRlpEditor> {
                const MkpLevelKeyModel* model = kTable.Find(row.model);
                return model ? model->make(model->model, context) : nullptr;
            }};
}

#include "panels/mkp_template/MkpLevelKeyTable.h"

#include "panels/mkp_template/Mkp36Editor.h"
#include "panels/mkp_template/Mkp72Editor.h"

namespace {

template <class Editor>
constexpr PanelClassMaker Make = MakePanelEditor<Editor>;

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
    return PanelFamilyOf(CModelNames::EditorKind::MkpLevelKey, kTable);
}

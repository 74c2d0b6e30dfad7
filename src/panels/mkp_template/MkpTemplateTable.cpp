#include "panels/mkp_template/MkpTemplateTable.h"

#include "panels/mkp_template/Mkp32Editor.h"
#include "panels/mkp_template/Mkp48Editor.h"
#include "panels/mkp_template/Mkp64Editor.h"

namespace {

template <class Editor>
constexpr PanelClassMaker Make = MakePanelEditor<Editor>;

using O = MkpTemplateModel::Outputs;
constexpr unsigned kAllDrags = 1u << 1 | 1u << 2 | 1u << 3;
constexpr unsigned kDestinationDrags = 1u << 2;

//                                       rows group index outputs        keys  drags              rule
constexpr MkpTemplateModel kModels[] = {
    {"MKP-64",  "MKP - 64",  0,   -1, false, O::ByKeys,     false, 0,                 false, AuxGrid::Mkp48Sources, "", false, 0,  0,
     Make<CMkp64Editor>},
    {"MKP-128", "MKP - 128", 0,   -1, false, O::ByKeys,     false, 0,                 false, AuxGrid::Mkp48Sources, "", false, 0,  0,
     Make<CMkp64Editor>},
    {"MKP-192", "MKP - 192", 0,   -1, false, O::ByKeys,     false, 0,                 false, AuxGrid::Mkp48Sources, "", false, 0,  0,
     Make<CMkp64Editor>},
    {"MKP-48",  "MKP - 48",  640, -1, false, O::ByKeys,     true,  kAllDrags,         true,
     AuxGrid::Mkp48Sources, "Sources             ", true,  20, 40, Make<CMkp48Editor>},
    {"MKP-32",  "MKP - 32",  32,  2,  true,  O::ByPosition, false, kDestinationDrags, false,
     AuxGrid::Mkp32Sources, "Sources    ", false, 65, 34, Make<CMkp32Editor>},
};
constexpr CPanelFamilyTable<MkpTemplateModel> kTable{kModels};

}  // namespace

const CPanelFamilyTable<MkpTemplateModel>& MkpTemplateTable()
{
    return kTable;
}

PanelFamily MkpTemplateFamily()
{
    return PanelFamilyOf(CModelNames::EditorKind::MkpTemplate, kTable);
}

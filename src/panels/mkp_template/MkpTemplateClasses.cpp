/*
 * Binds each template panel model name to the function that makes its editor, and gives out that
 * table alone or joined with the family's model table.
 */
#include "panels/mkp_template/MkpTemplateClasses.h"

#include "panels/mkp_template/Mkp32Editor.h"
#include "panels/mkp_template/Mkp48Editor.h"
#include "panels/mkp_template/Mkp64Editor.h"
#include "panels/mkp_template/MkpTemplateTable.h"

namespace {

// MKP-64, MKP-128 and MKP-192 share one editor class; the other two have their own.
constexpr PanelClassRow kTemplateClasses[] = {
    {"MKP-64", MakePanelEditor<CMkp64Editor>},
    {"MKP-128", MakePanelEditor<CMkp64Editor>},
    {"MKP-192", MakePanelEditor<CMkp64Editor>},
    {"MKP-48", MakePanelEditor<CMkp48Editor>},
    {"MKP-32", MakePanelEditor<CMkp32Editor>},
};
constexpr PanelClassTable kTemplateClassTable{kTemplateClasses};

}  // namespace

const PanelClassTable& MkpTemplateClasses()
{
    return kTemplateClassTable;
}

PanelFamily MkpTemplateFamily()
{
    return PanelFamilyOf(CModelNames::EditorKind::MkpTemplate, MkpTemplateTable(), kTemplateClassTable);
}

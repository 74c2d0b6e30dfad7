/*
 * Pairs each model name with the factory of its editor class and joins these pairs with the
 * family's model table into one family description.
 */
#include "panels/mkp_small/MkpSmallClasses.h"

#include "panels/mkp_small/Mkp1Editor.h"
#include "panels/mkp_small/Mkp2Editor.h"
#include "panels/mkp_small/MkpMXEditor.h"
#include "panels/mkp_small/MkpSXEditor.h"
#include "panels/mkp_small/MkpSmallTable.h"
#include "panels/mkp_small/MkpXYEditor.h"

namespace {

constexpr PanelClassRow kClasses[] = {
    {"MKP-XY", MakePanelEditor<CMkpXYEditor>},
    {"MKP-2", MakePanelEditor<CMkp2Editor>},
    {"MKP-MX", MakePanelEditor<CMkpMXEditor>},
    {"MKP-SX", MakePanelEditor<CMkpSXEditor>},
    {"MKP-1", MakePanelEditor<CMkp1Editor>},
};
constexpr PanelClassTable kTable{kClasses};

}  // namespace

// The table is a constant of static lifetime, so the reference stays valid for the whole run.
const PanelClassTable& MkpSmallClasses()
{
    return kTable;
}

PanelFamily MkpSmallFamily()
{
    return PanelFamilyOf(CModelNames::EditorKind::MkpSmall, mkpsmall::Table(), kTable);
}

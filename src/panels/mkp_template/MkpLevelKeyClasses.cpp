/*
 * Pairs the level-key model names with their editor classes, a panel and its "-2" variant sharing
 * one class, and joins these pairs with the format rows of MkpLevelKeyTable into the family.
 */
#include "panels/mkp_template/MkpLevelKeyClasses.h"

#include "panels/mkp_template/Mkp36Editor.h"
#include "panels/mkp_template/Mkp72Editor.h"
#include "panels/mkp_template/MkpLevelKeyTable.h"

namespace {

constexpr PanelClassRow kClasses[] = {
    {"MKP-72", MakePanelEditor<CMkp72Editor>},
    {"MKP-72-2", MakePanelEditor<CMkp72Editor>},
    {"MKP-36", MakePanelEditor<CMkp36Editor>},
    {"MKP-36-2", MakePanelEditor<CMkp36Editor>},
};
constexpr PanelClassTable kTable{kClasses};

}  // namespace

const PanelClassTable& MkpLevelKeyClasses()
{
    return kTable;
}

PanelFamily MkpLevelKeyFamily()
{
    return PanelFamilyOf(CModelNames::EditorKind::MkpLevelKey, MkpLevelKeyTable(), kTable);
}

/*
 * Pairs each keypad model name with the maker of its editor class, and builds the panel family
 * from these pairs and the model rows.
 */
#include "panels/mkp_keypad/MkpKeypadClasses.h"

#include "panels/mkp_keypad/MkpDTAEditor.h"
#include "panels/mkp_keypad/MkpDTBEditor.h"
#include "panels/mkp_keypad/MkpKeypadTable.h"
#include "panels/mkp_keypad/MkpMMAEditor.h"
#include "panels/mkp_keypad/MkpMMBEditor.h"

namespace {

// A new name here also needs a row in MkpKeypadTable, as the editor's constructor throws for a
// model without one.
constexpr PanelClassRow kClasses[] = {
    {"MKPMMA", MakePanelEditor<CMkpMMAEditor>},
    {"MKPMMB", MakePanelEditor<CMkpMMBEditor>},
    {"MKPDTA", MakePanelEditor<CMkpDTAEditor>},
    {"MKPDTB", MakePanelEditor<CMkpDTBEditor>},
};
constexpr PanelClassTable kTable{kClasses};

}  // namespace

const PanelClassTable& MkpKeypadClasses()
{
    // The table has static storage, so callers may keep the reference.
    return kTable;
}

PanelFamily MkpKeypadFamily()
{
    return PanelFamilyOf(CModelNames::EditorKind::MkpKeypad, MkpKeypadTable(), kTable);
}

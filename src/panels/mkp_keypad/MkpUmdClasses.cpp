/*
 * Joins the display editor kind, its model table and the CMkpUmdEditor maker into one PanelFamily.
 */
#include "panels/mkp_keypad/MkpUmdClasses.h"

#include "panels/mkp_keypad/MkpUmdEditor.h"
#include "panels/mkp_keypad/MkpUmdTable.h"

PanelFamily MkpDisplayFamily()
{
    return PanelFamilyOf(CModelNames::EditorKind::MkpDisplay, MkpUmdTable(), MakePanelEditor<CMkpUmdEditor>);
}

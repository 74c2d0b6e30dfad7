/*
 * Joins the VDP editor kind, its model table and its editor factory.
 */
#include "panels/rlp_vdp/VdpClasses.h"

#include "panels/rlp_vdp/CVdpEditor.h"
#include "panels/rlp_vdp/VdpFamilyTable.h"

PanelFamily VdpFamily()
{
    return PanelFamilyOf(CModelNames::EditorKind::Vdp, VdpFamilyTable(), MakePanelEditor<CVdpEditor>);
}

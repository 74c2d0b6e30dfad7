/*
 * Pairs the RLP model names with the functions that make their editors, and hands the table out
 * alone or as part of the family's description.
 */
#include "panels/rlp_vdp/RlpClasses.h"

#include "panels/rlp_vdp/Rlp2Editor.h"
#include "panels/rlp_vdp/Rlp32Editor.h"
#include "panels/rlp_vdp/Rlp64Editor.h"
#include "panels/rlp_vdp/RlpFamilyTable.h"
#include "panels/rlp_vdp/RlpMXEditor.h"
#include "panels/rlp_vdp/RlpSD16.h"
#include "panels/rlp_vdp/RlpSXEditor.h"
#include "panels/rlp_vdp/RlpXYEditor.h"

namespace {

// The first three names, such as "RLP-64/8", are also their editors' default models, so a renamed
// row needs the same change there.
constexpr PanelClassRow kClasses[] = {
    {"RLP-32", MakePanelEditor<CRlp32Editor>},
    {"RLP-2", MakePanelEditor<CRlp2Editor>},
    {"RLP-64/8", MakePanelEditor<CRlp64Editor>},
    {"RLP-XY/16", MakePanelEditor<CRlpXYEditor>},
    {"RLP-SX/16", MakePanelEditor<CRlpSXEditor>},
    {"RLP-MX/16", MakePanelEditor<CRlpMXEditor>},
    {"RLP-SD16", MakePanelEditor<CRlpSD16>},
};
constexpr PanelClassTable kTable{kClasses};

}  // namespace

// The reference stays valid throughout the run: the table has static storage.
const PanelClassTable& RlpClasses()
{
    return kTable;
}

PanelFamily RlpFamily()
{
    return PanelFamilyOf(CModelNames::EditorKind::Rlp, RlpFamilyTable(), kTable);
}

#include "panels/mkp_keypad/MkpKeypadTable.h"

#include "panels/mkp_keypad/MkpDTAEditor.h"
#include "panels/mkp_keypad/MkpDTBEditor.h"
#include "panels/mkp_keypad/MkpMMAEditor.h"
#include "panels/mkp_keypad/MkpMMBEditor.h"

namespace {

template <class Editor>
constexpr PanelClassMaker Make = MakePanelEditor<Editor>;

constexpr MkpKeypadKey D = kMkpDisplayWindow;
// Key number, function, group of the keys before the unit keys.
constexpr MkpKeypadKey kDeskTopKeys[] = {{0, 22, 8}, D, D, {2, 16, 8}, {3, 17, 8}, {1, 0, 8}, {4, 1, 8}};
constexpr MkpKeypadKey kMultiModeKeys[] = {{0, 19, 8}, D, D,         {3, 16, 8}, D,
                                           D,          {2, 1, 8}, {5, 0, 8}, {1, 0, 8},  {4, 17, 8}};

using Face = MkpKeypadModel::Face;
//                                                      units first last  face              a row wide   gap
//                                                                                                fixed blocks keypad
constexpr MkpKeypadModel kModels[] = {
    {"MKPMMA", "MKP - MMA", kMultiModeKeys, 16, 7, 6, Face::MultiMode, 16, true,  false, 23, 40, true,  Make<CMkpMMAEditor>},
    {"MKPMMB", "MKP - MMB", kMultiModeKeys, 20, 7, 6, Face::MultiMode, 20, false, true,  27, 44, true,  Make<CMkpMMBEditor>},
    {"MKPDTA", "MKP - DTA", kDeskTopKeys,   16, 8, 5, Face::DeskTop,   8,  true,  false, 24, -1, true,  Make<CMkpDTAEditor>},
    {"MKPDTB", "MKP - DTB", kDeskTopKeys,   20, 8, 5, Face::DeskTop,   10, false, false, 28, -1, false, Make<CMkpDTBEditor>},
};
constexpr CPanelFamilyTable<MkpKeypadModel> kTable{kModels};

}  // namespace

const CPanelFamilyTable<MkpKeypadModel>& MkpKeypadTable()
{
    return kTable;
}

PanelFamily MkpKeypadFamily()
{
    return PanelFamilyOf(CModelNames::EditorKind::MkpKeypad, kTable);
}

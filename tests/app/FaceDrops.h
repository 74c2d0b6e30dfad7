// How each panel family's data face takes a drop that a person makes on a spot of its face: the
// assignment a drop through the window must make, made without the window. The window tests
// and the end-to-end tests give a panel of their own the same drops this way and compare the
// two panels' files.
#pragma once

#include <functional>

#include "controller/HostedEditor.h"
#include "panels/framework/RlpEditor.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
#include "panels/mkp_keypad/MkpUmdEditor.h"
#include "panels/mkp_small/MkpSmallEditor.h"
#include "panels/mkp_template/MkpTemplateEditor.h"
#include "panels/rlp_vdp/CVdpEditor.h"
#include "panels/rlp_vdp/RlpFamilyEditor.h"

namespace velk::test {

// The drop as the family's data face takes it, with the drag the pane made.
using DataFaceDrop = std::function<void(CRlpEditor&, const DeviceDrag&)>;

inline DataFaceDrop RlpKeyTakes(int key, bool upper = true)
{
    return [key, upper](CRlpEditor& editor, const DeviceDrag& drag) {
        dynamic_cast<CRlpFamilyEditor&>(editor).DropOnKey(drag, key, !upper);
    };
}
inline DataFaceDrop RlpDefaultDestinationTakes()
{
    return [](CRlpEditor& editor, const DeviceDrag& drag) {
        dynamic_cast<CRlpFamilyEditor&>(editor).DropOnDefaultDestination(drag);
    };
}
inline DataFaceDrop VdpGridTakes(VdpGrid grid, int row)
{
    return [grid, row](CRlpEditor& editor, const DeviceDrag& drag) {
        dynamic_cast<CVdpEditor&>(editor).DropOnGrid(grid, row, drag);
    };
}
inline DataFaceDrop SmallEntryTakes(int entry)
{
    return [entry](CRlpEditor& editor, const DeviceDrag& drag) {
        dynamic_cast<CMkpSmallEditor&>(editor).DropOnEntry({drag.kind, drag.names, drag.groups, {}}, entry, true);
    };
}
inline DataFaceDrop SmallDefaultDestinationTakes()
{
    return [](CRlpEditor& editor, const DeviceDrag& drag) {
        dynamic_cast<CMkpSmallEditor&>(editor).DropOnDefaultDestination({drag.kind, drag.names, drag.groups, {}});
    };
}
// The level-key, template, 64-key and keypad editors share the signatures of their key and box drops.
template <class Editor>
DataFaceDrop MkpKeyTakes(int key, bool upper = true)
{
    return [key, upper](CRlpEditor& editor, const DeviceDrag& drag) {
        dynamic_cast<Editor&>(editor).DropOnKey(key, upper, drag, drag.groups);
    };
}
template <class Editor>
DataFaceDrop MkpDefaultDestinationTakes()
{
    return [](CRlpEditor& editor, const DeviceDrag& drag) {
        dynamic_cast<Editor&>(editor).DropOnDefaultDestination(drag.names.front());
    };
}
inline DataFaceDrop TemplateGridTakes(int row)
{
    return [row](CRlpEditor& editor, const DeviceDrag& drag) {
        dynamic_cast<CMkpTemplateEditor&>(editor).DropOnGrid(row, drag.names);
    };
}
inline DataFaceDrop KeypadPagesTake(int row)
{
    return [row](CRlpEditor& editor, const DeviceDrag& drag) {
        dynamic_cast<CMkpKeypadEditor&>(editor).DropOnPages(drag.Side(), row, drag.names);
    };
}
inline DataFaceDrop SectionTakes(int slot)
{
    return [slot](CRlpEditor& editor, const DeviceDrag& drag) {
        dynamic_cast<CMkpUmdEditor&>(editor).DropOnSection(slot, drag);
    };
}

}  // namespace velk::test

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "panels/mkp_common/MkpFamilyFixture.h"
#include "panels/mkp_keypad/MkpKeypadClasses.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"

namespace velk::test {

// The keypad panels on the MKP test configuration (MkpFamilyFixture), whose source catalogue
// gains SRC5 (index 5, levels 1 and 2; groups "SRC5" and "S5") and CAM 5 (index 20, level 1;
// groups "CAM" and "CM"), in that slot order after VTR 3, CAM1 and SRV 7.
class MkpKeypadFixture : public MkpFamilyFixture<CMkpKeypadEditor, MkpKeypadClasses> {
protected:
    static constexpr int kSources = kSourceKey;
    static constexpr int kDestinations = kDestinationKey;
    using DragKind = DeviceDrag::Kind;
    static constexpr int kUpper = CMkpKeypadEditor::kUpperHalf;
    static constexpr const char* kModels[] = {"MKPMMA", "MKPMMB", "MKPDTA", "MKPDTB"};

    void SetUp() override
    {
        MkpFamilyFixture::SetUp();
        CQX7Editor controller(StoreContext());
        ASSERT_EQ(controller.LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
        ASSERT_NO_FATAL_FAILURE(AddKeypadSources(controller));
        ASSERT_EQ(controller.SaveToDataStore(kController), 1);
    }

    // A unit key's labels as "upper|third|lower".
    static std::string Labels(const CMkpKeypadEditor& editor, int key)
    {
        const CButtonList& keys = editor.GetButtons();
        return keys.GetLabel(key, 1) + "|" + keys.GetLabel(key, 3) + "|" + keys.GetLabel(key, 2);
    }

    // Column 1 of the first rows of a page list.
    static std::vector<std::string> PageNames(const CMkpKeypadEditor& editor, int kind, int rows)
    {
        std::vector<std::string> names;
        for (int row = 1; row <= rows; ++row)
            names.push_back(editor.GetPages(kind).GetValue(row, 1));
        return names;
    }

    // The keys the filled panel assigns, by the face of the model: a source key, a source pair
    // key, a destination key, a destination pair key (each a function key of the default panel).
    struct FillKeys {
        int source;
        int sourcePair;
        int destination;
        int destinationPair;
    };
    static FillKeys KeysOf(const CMkpKeypadEditor& editor)
    {
        return editor.GetFamilyRow().face == MkpKeypadModel::Face::DeskTop ? FillKeys{3, 4, 5, 6} : FillKeys{3, 6, 7, 8};
    }

    // The golden files' filled panel, made by drops: key 0 takes the function "Take"; the
    // source key CAM1, the source pair key VTR 3 over SRV 7, the destination key REC 2, the
    // destination pair key MON 1 over REC 2; unit 0 the source prefix VTR, unit 1 the
    // destination prefix MON, unit 12 (and on the 20-unit panels unit 16) the source prefix CAM;
    // source pages SRC5, a name no catalogue holds, VTR 3; destination pages MON 1, REC 2; a
    // level map with a removed and a changed level, a customer name and a file format.
    static void Fill(CMkpKeypadEditor& editor)
    {
        const FillKeys k = KeysOf(editor);
        const int unit = editor.GetFamilyRow().FirstUnitKey();
        editor.DropOnKey(0, true, Drag(DragKind::Functions, {"Take"}), {"Panel Functions"});
        editor.DropOnKey(k.source, true, Drag(DragKind::Functions, {"Sources"}));
        editor.DropOnKey(k.sourcePair, true, Drag(DragKind::Functions, {"Source Pair"}), {"Source Pair Keys"});
        editor.DropOnKey(k.destination, true, Drag(DragKind::Functions, {"Destinations"}));
        editor.DropOnKey(k.destinationPair, true, Drag(DragKind::Functions, {"Destination Pair"}), {"Destination Pair Keys"});
        editor.DropOnKey(k.source, false, Drag(DragKind::Sources, {"CAM1    "}));
        editor.DropOnKey(k.sourcePair, true, Drag(DragKind::Sources, {"VTR    3"}));
        editor.DropOnKey(k.sourcePair, false, Drag(DragKind::Sources, {"SRV    7"}));
        editor.DropOnKey(k.destination, true, Drag(DragKind::Destinations, {"REC    2"}));
        editor.DropOnKey(k.destinationPair, true, Drag(DragKind::Destinations, {"MON    1"}));
        editor.DropOnKey(k.destinationPair, false, Drag(DragKind::Destinations, {"REC    2"}));
        editor.DropOnKey(unit, true, Drag(DragKind::Sources, {"VTR    3"}));
        editor.DropOnKey(unit + 1, false, Drag(DragKind::Destinations, {"MON    1"}));
        editor.DropOnKey(unit + 12, true, Drag(DragKind::Sources, {"CAM    5"}));
        if (editor.GetFamilyRow().unitKeys == 20)
            editor.DropOnKey(unit + 16, true, Drag(DragKind::Sources, {"CAM    5"}));
        editor.DropOnPages(kSources, 1, {"SRC5    ", "GONE    ", "VTR    3"});
        editor.DropOnPages(kDestinations, 1, {"MON    1", "REC    2"});
        editor.GetLevelMap()[3] = -1;
        editor.GetLevelMap()[5] = 9;
        editor.GetHeader().customerName = "ACME";
        editor.GetHeader().fileFormat = "01.02";
    }
};

}  // namespace velk::test

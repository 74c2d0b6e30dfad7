#pragma once

#include <map>
#include <memory>
#include <string>

#include "panels/mkp_common/MkpFamilyFixture.h"
#include "panels/mkp_template/MkpLevelKeyClasses.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"

namespace velk::test {

// The level-key panels on the MKP test configuration (MkpFamilyFixture).
class MkpLevelKeyFixture : public MkpFamilyFixture<CMkpLevelKeyEditor, MkpLevelKeyClasses> {
protected:
    static constexpr DeviceDrag::Kind kSources = DeviceDrag::Kind::Sources;
    static constexpr DeviceDrag::Kind kDestinations = DeviceDrag::Kind::Destinations;
    static constexpr DeviceDrag::Kind kFunctions = DeviceDrag::Kind::Functions;

    // The golden files' filled panel of the editor's class, made by drops: on the 36-key
    // panels sources on source keys 4 (CAM1), 5 and 10 (VTR 3) and on the longer panel 44
    // (SRV 7), MON 1 on the upper half of destination pair key 24 (the default destination),
    // REC 2 on destination key 7 and on the lower half of pair key 25, a unit key 40 and the
    // function "Chop" on key 41, a level map with a changed and a removed level, a customer
    // name and a file format; on the 72-key panels CAM1 on source pair key 4, VTR 3 and CAM1
    // on pair key 5, on the longer panel VTR 3 on the lower half of key 44, and REC 2 on the
    // upper half of destination pair key 24.
    static void Fill(CMkpLevelKeyEditor& editor)
    {
        const bool pairs = editor.GetFamilyRow().sourcePairKeys;
        const bool longer = editor.GetFamilyRow().keyCount == 88;
        if (!pairs) {
            editor.DropOnKey(24, true, Drag(kDestinations, {"MON    1"}));
            editor.DropOnKey(4, true, Drag(kSources, {"CAM1    "}));
            editor.DropOnKey(5, true, Drag(kSources, {"VTR    3"}));
            editor.DropOnKey(10, false, Drag(kSources, {"VTR    3"}));
            editor.DropOnKey(7, true, Drag(kDestinations, {"REC    2"}));
            editor.DropOnKey(25, false, Drag(kDestinations, {"REC    2"}));
            editor.DropOnKey(40, true, Drag(kFunctions, {"Unit 03"}), {"Device Keys"});
            editor.DropOnKey(41, true, Drag(kFunctions, {"Chop"}), {"Panel Functions"});
            if (longer)
                editor.DropOnKey(44, true, Drag(kSources, {"SRV    7"}));
            editor.GetLevelMap()[3] = -1;
            editor.GetLevelMap()[5] = 9;
            editor.GetHeader().customerName = "ACME";
            editor.GetHeader().fileFormat = "01.02";
        } else {
            editor.DropOnKey(4, true, Drag(kSources, {"CAM1    "}));
            editor.DropOnKey(5, true, Drag(kSources, {"VTR    3"}));
            editor.DropOnKey(5, false, Drag(kSources, {"CAM1    "}));
            if (longer)
                editor.DropOnKey(44, false, Drag(kSources, {"VTR    3"}));
            editor.DropOnKey(24, true, Drag(kDestinations, {"REC    2"}));
        }
    }
};

}  // namespace velk::test

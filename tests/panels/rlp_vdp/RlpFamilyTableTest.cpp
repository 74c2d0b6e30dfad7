// The family table against the model table, the faces it gives, and the family joining the
// program by its table.
#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "controller/HostedEditor.h"
#include "panels/rlp_vdp/Rlp2Editor.h"
#include "panels/rlp_vdp/Rlp32Editor.h"
#include "panels/rlp_vdp/Rlp64Editor.h"
#include "panels/rlp_vdp/RlpClasses.h"
#include "panels/rlp_vdp/RlpMXEditor.h"
#include "panels/rlp_vdp/RlpSD16.h"
#include "panels/rlp_vdp/RlpSXEditor.h"
#include "panels/rlp_vdp/RlpTestSupport.h"
#include "panels/rlp_vdp/RlpXYEditor.h"
#include "transfer/RefreshTable.h"

namespace velk::test {
namespace {

// Takes each model from two sides: as a row of the family's table, and through the named class
// that edits it. The classes are made with an empty context and no device is loaded, so type code,
// strip mask, table row and face must all be there once the constructor has run.
TEST(RlpFamilyTable, NamesTheModelsOfTheRlpEditorKind)
{
    // The model table gives the expected list. The comparison is element by element, so a row in a
    // different order fails just as a missing or extra one does.
    std::vector<std::string_view> models = CModelNames::ModelsOfKind(CModelNames::EditorKind::Rlp);
    EXPECT_EQ(RlpFamilyTable().Models(), models);
    EXPECT_EQ(models.size(), 7u);
    for (std::string_view model : models)
        EXPECT_EQ(CModelNames::Find(model)->family, CModelNames::Family::Rlp) << model;
    // Each named class edits its model: type code, strip mask and class name of the model table.
    struct Named {
        std::unique_ptr<CRlpFamilyEditor> editor;
        int typeCode;
        int mask;
        const char* editorClass;
    };
    // A plain array is filled in place. A vector made from the same braces would have to copy its
    // elements, which the unique_ptr member forbids. In the masks, bit 0x200 is clear for "RLP-2"
    // and "RLP-64/8", the two models whose second key list is found empty further down, and bit
    // 0x020 is clear for the two button panels.
    Named named[] = {
        {std::make_unique<CRlpSD16>(PanelEditorContext{}), 16, 0xFAF, "CRlpSD16"},
        {std::make_unique<CRlpXYEditor>(PanelEditorContext{}), 4, 0xFAF, "CRlpXYEditor"},
        {std::make_unique<CRlpMXEditor>(PanelEditorContext{}), 6, 0xFAF, "CRlpMXEditor"},
        {std::make_unique<CRlpSXEditor>(PanelEditorContext{}), 5, 0xFAF, "CRlpSXEditor"},
        {std::make_unique<CRlp2Editor>(PanelEditorContext{}), 2, 0xDAF, "CRlp2Editor"},
        {std::make_unique<CRlp32Editor>(PanelEditorContext{}), 1, 0xF8F, "CRlp32Editor"},
        {std::make_unique<CRlp64Editor>(PanelEditorContext{}), 3, 0xD8F, "CRlp64Editor"},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.editorClass);
        EXPECT_EQ(n.editor->GetTypeCode(), n.typeCode);
        EXPECT_EQ(n.editor->GetStripMask(), n.mask);
        EXPECT_EQ(n.editor->GetRow().editorClass, n.editorClass);
        // Asked before any load, so the answer depends on the model alone.
        EXPECT_TRUE(n.editor->HasFace());
    }
}

// The sections of each model's file after its flash-version section, by header.
TEST(RlpFamilyTable, SectionOrderPerModel)
{
    // The "BASE " prefix tells the sections of PanelSection from those of RlpSection that carry
    // the same short name. "RLP-32" is the one model expected to use the prefixed source, output
    // and button sections.
    const std::string base = "BASE ", misc = "MISC", l2p = "LOGICAL", src = "SOURCE", out = "OUTPUT", btn = "BUTTON", dd = "DIRECT",
                      kp = "KEYPAD", kpd = "KEYPAD DEST", sx = "SOURCE EXCLUDE", ox = "OUTPUT EXCLUDE";
    const std::map<std::string, std::vector<std::string>> expected = {
        {"RLP-2", {misc, l2p, src, out, btn, dd, kp, kpd, sx}},
        {"RLP-32", {l2p, base + src, base + out, base + btn, dd}},
        {"RLP-64/8", {l2p, src, out, btn, dd}},
        {"RLP-MX/16", {misc, l2p, src, out, dd, kp, kpd, sx, ox}},
        {"RLP-SX/16", {misc, l2p, src, out, dd, kp, kpd, sx, ox}},
        {"RLP-SD16", {misc, l2p, src, out, btn, dd, kp, kpd, sx, ox}},
        {"RLP-XY/16", {misc, l2p, src, out, btn, dd, kp, kpd, sx, ox}},
    };
    // The ids of both enumerations share one map, so they must not overlap: a map built from a
    // list keeps the first of two equal keys and drops the other. Both direct destination ids are
    // given the same name, so the comparison does not tell which of them a row uses.
    const std::map<int, std::string> names = {
        {SectionId(PanelSection::Misc), misc},
        {SectionId(PanelSection::LogicalToPhysical), l2p},
        {SectionId(RlpSection::Source), src},
        {SectionId(RlpSection::PrimaryOutput), out},
        {SectionId(RlpSection::PanelButtons), btn},
        {SectionId(RlpSection::DirectDestination), dd},
        {SectionId(PanelSection::DirectDestination), dd},
        {SectionId(PanelSection::ButtonSource), base + src},
        {SectionId(PanelSection::PrimaryOutput), base + out},
        {SectionId(PanelSection::PanelButtons), base + btn},
        {SectionId(RlpSection::Keypad), kp},
        {SectionId(RlpSection::KeypadDestinations), kpd},
        {SectionId(PanelSection::SourceExclude), sx},
        {SectionId(PanelSection::OutputExclude), ox},
    };
    for (const RlpModelRow& row : RlpFamilyTable().Rows()) {
        std::vector<std::string> sections;
        // An id without a name makes at() throw and ends the test, so a section newly added to a
        // row needs an entry in the names as well as in the expected lists.
        for (int section : row.sections)
            sections.push_back(names.at(section));
        EXPECT_EQ(sections, expected.at(std::string(row.model))) << row.model;
    }
}

// The "RLP-SD16" face: 70 keys in four rows of twenty cells; 20 keypad keys with the units 0 to
// 19 once each, 4 destination and 8 source direct keys with their button numbers; "RLP-XY/16"
// differs in five legends.
TEST(RlpFamilyTable, KeypadPanelFaces)
{
    CRlpSD16 sd16({});
    CRlpXYEditor xy({});
    // The face is built; nothing is read (there is no store), which the user is told.
    for (CRlpFamilyEditor* editor : {static_cast<CRlpFamilyEditor*>(&sd16), static_cast<CRlpFamilyEditor*>(&xy)}) {
        // The failed load shows a message, so the answer is set before each load, once for each
        // editor.
        Prompts().AnswerMessage(IDOK);
        EXPECT_EQ(editor->LoadDevice("NONE", CRlpEditor::kLoadStored, false), 0);
    }
    // Stops the test on a wrong count, because the loops below index keys 0 to 69.
    ASSERT_EQ(sd16.GetButtons().GetButtonCount(), 70);
    std::map<RlpKeyRole, std::vector<int>> roles;
    std::set<int> units;
    for (int key = 0; key < 70; ++key) {
        roles[sd16.GetKeyRole(key)].push_back(key);
        // A unit of -1 marks a key outside the keypad. The set swallows repeats, so if two of the
        // 20 keypad keys shared a unit, its size would fall short of 20.
        if (sd16.GetKeyUnit(key) != -1)
            units.insert(sd16.GetKeyUnit(key));
        // Three groups of four keys make one unbroken run of button numbers: keys 16 to 19 give 22
        // to 25, keys 34 to 37 give 26 to 29, and keys 52 to 55 give 30 to 33. Other keys have no
        // number, which reads as -1.
        EXPECT_EQ(sd16.GetButtons().GetButtonNumber(key),
                  key >= 16 && key <= 19 ? key + 6 : (key >= 34 && key <= 37) ? key - 8 : (key >= 52 && key <= 55) ? key - 22 : -1)
            << key;
    }
    EXPECT_EQ(roles[RlpKeyRole::DestDirect], (std::vector<int>{16, 17, 18, 19}));
    EXPECT_EQ(roles[RlpKeyRole::SourceDirect], (std::vector<int>{34, 35, 36, 37, 52, 53, 54, 55}));
    EXPECT_EQ(roles[RlpKeyRole::Keypad],
              (std::vector<int>{10, 11, 12, 13, 14, 27, 28, 29, 30, 31, 45, 46, 47, 48, 49, 63, 64, 65, 66, 67}));
    EXPECT_EQ(units.size(), 20u);
    EXPECT_EQ(sd16.FindKeyOfUnit(0), 64);
    EXPECT_EQ(sd16.FindKeyOfUnit(19), 67);
    // Key 16 is a destination key; the "Dest" key of "RLP-2" is expected to have the same device
    // kind.
    EXPECT_EQ(sd16.GetButtons().GetDeviceKind(16), 2);
    EXPECT_EQ(sd16.GetButtons().GetLabel(10, 3), " ") << "keypad keys start with a blank destination group";
    EXPECT_EQ(sd16.GetButtons().GetLabel(68, 1), "Mnemnic");

    std::vector<int> differing;
    for (int key = 0; key < 70; ++key)
        if (sd16.GetButtons().GetUpperLabel(key) != xy.GetButtons().GetUpperLabel(key))
            differing.push_back(key);
    // Key 15 bears the model name; the other four are the last keypad key in each group of five
    // listed above.
    EXPECT_EQ(differing, (std::vector<int>{14, 15, 31, 49, 67}));
    EXPECT_EQ(xy.GetButtons().GetUpperLabel(15), "RLPXY/16");
    EXPECT_EQ(xy.GetButtons().GetUpperLabel(67), "19");
    EXPECT_EQ(sd16.GetButtons().GetUpperLabel(14), "10");
}

// The 38-key faces: "RLP-MX/16" and "RLP-SX/16" share a body that differs in key 0; "RLP-2" has
// its "Dest" key of two halves and four direct source keys. Each keypad has the units 0 to 19
// once, on the keys its table puts them.
TEST(RlpFamilyTable, ThirtyEightKeyFaces)
{
    CRlpMXEditor mx({});
    CRlpSXEditor sx({});
    CRlp2Editor rlp2({});
    for (CRlpFamilyEditor* editor : std::initializer_list<CRlpFamilyEditor*>{&mx, &sx, &rlp2}) {
        Prompts().AnswerMessage(IDOK);
        EXPECT_EQ(editor->LoadDevice("NONE", CRlpEditor::kLoadStored, false), 0);
        ASSERT_EQ(editor->GetButtons().GetButtonCount(), 38) << editor->GetModel();
        // Made afresh for each editor, so units found on one face cannot fill a gap on the next.
        std::set<int> units;
        for (int key = 0; key < 38; ++key)
            if (editor->GetKeyUnit(key) != -1)
                units.insert(editor->GetKeyUnit(key));
        EXPECT_EQ(units.size(), 20u) << editor->GetModel();
    }
    // Unit to key, as the panels read their keypad rows.
    const std::vector<int> mxKeys = {23, 1, 2, 3, 8, 9, 10, 15, 16, 17, 4, 11, 18, 25, 24, 22, 5, 12, 19, 26};
    // The index is the unit and the value is the key. Read along the face, keys 7 to 16 hold units
    // 1 to 5, 10 to 12, 16 and 17, and keys 26 to 35 hold 6 to 9, 0, 13 to 15, 18 and 19. On the
    // MX body, keys 1 to 5 hold 1, 2, 3, 10 and 16.
    const std::vector<int> rlp2Keys = {30, 7, 8, 9, 10, 11, 26, 27, 28, 29, 12, 13, 14, 31, 32, 33, 15, 16, 34, 35};
    for (int unit = 0; unit < 20; ++unit) {
        EXPECT_EQ(mx.FindKeyOfUnit(unit), mxKeys[static_cast<size_t>(unit)]) << unit;
        EXPECT_EQ(rlp2.FindKeyOfUnit(unit), rlp2Keys[static_cast<size_t>(unit)]) << unit;
    }
    // Each level key carries two levels eight apart: key 30 has number 26 and reads "Lev 1" over
    // "Lev 9", key 37 has number 33 and reads "Lev 8" over "Lev 16".
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(mx.GetButtons().GetButtonNumber(30 + k), 26 + k);
        EXPECT_EQ(mx.GetButtons().GetUpperLabel(30 + k), "Lev " + std::to_string(k + 1));
        EXPECT_EQ(mx.GetButtons().GetLowerLabel(30 + k), "Lev " + std::to_string(k + 9));
    }
    std::vector<int> differing;
    for (int key = 0; key < 38; ++key)
        if (mx.GetButtons().GetUpperLabel(key) != sx.GetButtons().GetUpperLabel(key) ||
            mx.GetButtons().GetLowerLabel(key) != sx.GetButtons().GetLowerLabel(key))
            differing.push_back(key);
    // Upper and lower legends are both compared, so key 0 is the only one whose text may differ
    // between the two bodies.
    EXPECT_EQ(differing, std::vector<int>{0});
    EXPECT_EQ(mx.GetButtons().GetUpperLabel(0) + "/" + mx.GetButtons().GetLowerLabel(0), "Multi/Single");
    EXPECT_EQ(sx.GetButtons().GetUpperLabel(0) + "/" + sx.GetButtons().GetLowerLabel(0), "XY/Direct");
    EXPECT_EQ(mx.GetButtons().GetLabel(mxkey::kOne, 3), " ") << "keypad keys start with a blank destination group";
    // Label 3 is a single blank on a keypad key but empty on key 0, which is not part of the
    // keypad; the two values are not interchangeable.
    EXPECT_EQ(mx.GetButtons().GetLabel(0, 3), "");
    // The default destination is the one key of the second list, button number 22.
    EXPECT_EQ(mx.GetDestButtons().GetButtonCount(), 1);
    // The same number belongs to the upper half of the "Dest" key on "RLP-2", where it sits in the
    // main list.
    EXPECT_EQ(mx.GetDestButtons().GetButtonNumber(0), 22);

    EXPECT_EQ(rlp2.GetKeyRole(rlp2key::kDest), RlpKeyRole::DestHalves);
    EXPECT_EQ(rlp2.GetButtons().GetButtonNumber(rlp2key::kDest), 22);
    EXPECT_EQ(rlp2.GetButtons().GetLowerButtonNumber(rlp2key::kDest), 23);
    EXPECT_EQ(rlp2.GetButtons().GetDeviceKind(rlp2key::kDest), 2);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(rlp2.GetKeyRole(rlp2key::kSrc1 + k), RlpKeyRole::SourceDirect);
        // Numbers 26 to 29 are direct source keys here but level keys on "RLP-MX/16", so a button
        // number has to be read together with its model.
        EXPECT_EQ(rlp2.GetButtons().GetButtonNumber(rlp2key::kSrc1 + k), 26 + k);
    }
    EXPECT_EQ(rlp2.GetButtons().GetUpperLabel(rlp2key::kLabel), "RLP-2");
    EXPECT_EQ(rlp2.GetButtons().GetUpperLabel(rlp2key::kTake), "Take");
    EXPECT_EQ(rlp2.GetDestButtons().GetButtonCount(), 0) << "no default destination";
}

// The two-row button panels: 39 keys, the source keys 3 to 17 and 22 to 38 numbered 26 to 57; on
// "RLP-64/8" of two halves (lower halves 85 to 116) with the destination key 21 (22 and 23).
TEST(RlpFamilyTable, ButtonPanelFaces)
{
    CRlp32Editor rlp32({});
    CRlp64Editor rlp64({});
    for (CRlpFamilyEditor* editor : std::initializer_list<CRlpFamilyEditor*>{&rlp32, &rlp64}) {
        Prompts().AnswerMessage(IDOK);
        EXPECT_EQ(editor->LoadDevice("NONE", CRlpEditor::kLoadStored, false), 0);
        ASSERT_EQ(editor->GetButtons().GetButtonCount(), 39) << editor->GetModel();
    }
    const CButtonList& keys32 = rlp32.GetButtons();
    const CButtonList& keys64 = rlp64.GetButtons();
    std::vector<int> sources;
    for (int key = 0; key < 39; ++key) {
        SCOPED_TRACE(key);
        const bool source = (key >= 3 && key <= 17) || key >= 22;
        // Keys 18 to 21 interrupt the source keys but not their numbers, hence two offsets: key 3
        // gives 26, key 17 gives 40, key 22 gives 41 and key 38 gives 57. For keys that are not
        // sources the result is ignored.
        const int number = key <= 17 ? key + 23 : key + 19;
        EXPECT_EQ(rlp32.GetKeyRole(key), source ? RlpKeyRole::SourceDirect : RlpKeyRole::Function);
        EXPECT_EQ(keys32.GetButtonNumber(key), source ? number : -1);
        EXPECT_EQ(keys64.GetButtonNumber(key), source ? number : key == btnkey::kDest ? 22 : -1);
        // A lower half is numbered 59 above its upper half, so 26 pairs with 85 and 57 with 116.
        // The destination key breaks this rule, its halves being 22 and 23.
        EXPECT_EQ(keys64.GetLowerButtonNumber(key), source ? number + 59 : key == btnkey::kDest ? 23 : -1);
        if (source)
            sources.push_back(key);
        EXPECT_EQ(rlp64.GetKeyRole(key), source               ? RlpKeyRole::SourceHalves
                                         : key == btnkey::kDest ? RlpKeyRole::DestHalves
                                                                : RlpKeyRole::Function);
        // Nothing was read, so both halves of every key still hold no device, which is -1.
        EXPECT_EQ(keys64.GetUpperDevice(key), -1);
        EXPECT_EQ(keys64.GetLowerDevice(key), -1);
    }
    EXPECT_EQ(sources.size(), 32u);
    EXPECT_EQ(keys32.GetUpperLabel(2) + "/" + keys32.GetLowerLabel(2), "Shift 1-4/Shift 5-8");
    EXPECT_EQ(keys64.GetUpperLabel(2) + "/" + keys64.GetLowerLabel(2), "lev 1-4/lev 5-8");
    EXPECT_EQ(keys32.GetUpperLabel(btnkey::kProtect) + "/" + keys32.GetLowerLabel(btnkey::kProtect), "Protect/Lock");
    // The colour is in COLORREF order, blue in the high byte and red in the low one: 0xC8C8FF is
    // red 255, green 200, blue 200, the fill the face test looks for in its picture.
    EXPECT_EQ(keys32.GetUpperColor(btnkey::kProtect), 0xC8C8FFu);
    EXPECT_EQ(keys32.GetUpperLabel(btnkey::kLabel), "RLP-32");
    EXPECT_EQ(keys64.GetUpperLabel(btnkey::kLabel), "RLP-64");
    EXPECT_EQ(keys32.GetUpperLabel(19) + "/" + keys32.GetLowerLabel(20), "Level 3/Level 8");
    EXPECT_EQ(rlp32.GetDestButtons().GetButtonNumber(0), 22) << "the default destination";
    EXPECT_EQ(rlp64.GetDestButtons().GetButtonCount(), 0);
}

// Registered by its table, the family gives every RLP model the working view's object of its
// class, the deletion replay and the send runs' refresh.
TEST_F(RlpFamilyTest, TheFamilyRegistersEveryRlpModel)
{
    // The table and the list are declared before the registrar, so they outlive it; the callback
    // writes to the list by reference.
    CRefreshTable refreshes;
    std::vector<std::string> hosted;
    CPanelFamilyRegistrar registrar(Context(), store, refreshes,
                                    [&](const std::string& editorClass, std::unique_ptr<CHostedEditor> editor) {
                                        // A failed ASSERT leaves only the lambda. The class name
                                        // is then not recorded, and the comparison of the list
                                        // below fails too. The editor itself is destroyed when the
                                        // callback returns, as only its name is kept.
                                        ASSERT_NE(dynamic_cast<CRlpFamilyEditor*>(editor.get()), nullptr);
                                        hosted.push_back(editorClass);
                                    });
    EXPECT_EQ(registrar.RegisterPanelFamily(RlpFamily()), 7);
    // The order counts: it follows the type codes of the first test, 1 to 6 and then 16.
    EXPECT_EQ(hosted, (std::vector<std::string>{"CRlp32Editor", "CRlp2Editor", "CRlp64Editor", "CRlpXYEditor",
                                                "CRlpSXEditor", "CRlpMXEditor", "CRlpSD16"}));
    // Refreshes are looked up by model name, whereas the hosted editors are recorded by class
    // name.
    for (std::string_view model : RlpFamilyTable().Models())
        EXPECT_TRUE(refreshes.Find(std::string(model))) << model;
}

}  // namespace
}  // namespace velk::test

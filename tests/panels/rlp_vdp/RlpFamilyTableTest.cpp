// The family table against the model table, the faces it gives, and the family joining the
// program by its table.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "controller/HostedEditor.h"
#include "panels/rlp_vdp/RlpSD16.h"
#include "panels/rlp_vdp/RlpTestSupport.h"
#include "panels/rlp_vdp/RlpXYEditor.h"
#include "transfer/RefreshTable.h"

namespace velk::test {
namespace {

TEST(RlpFamilyTable, NamesTheModelsOfTheRlpEditorKind)
{
    std::vector<std::string_view> models = CModelNames::ModelsOfKind(CModelNames::EditorKind::Rlp);
    EXPECT_EQ(RlpFamilyTable().Models(), models);
    EXPECT_EQ(models.size(), 7u);
    for (std::string_view model : models)
        EXPECT_EQ(CModelNames::Find(model)->family, CModelNames::Family::Rlp) << model;
    CRlpSD16 sd16({});
    CRlpXYEditor xy({});
    EXPECT_EQ(sd16.GetTypeCode(), 16);
    EXPECT_EQ(xy.GetTypeCode(), 4);
    EXPECT_EQ(sd16.GetStripMask(), 0xFAF);
    EXPECT_EQ(xy.GetStripMask(), 0xFAF);
    EXPECT_EQ(sd16.GetRow().editorClass, "CRlpSD16");
    EXPECT_EQ(xy.GetRow().editorClass, "CRlpXYEditor");
}

// The sections of each model's file after its flash-version section, by header.
TEST(RlpFamilyTable, SectionOrderPerModel)
{
    const std::string misc = "MISC", l2p = "LOGICAL", src = "SOURCE", out = "OUTPUT", btn = "BUTTON", dd = "DIRECT",
                      kp = "KEYPAD", kpd = "KEYPAD DEST", sx = "SOURCE EXCLUDE", ox = "OUTPUT EXCLUDE";
    const std::map<std::string, std::vector<std::string>> expected = {
        {"RLP-2", {misc, l2p, src, out, btn, dd, kp, kpd, sx}},
        {"RLP-32", {l2p, src, out, btn, dd}},
        {"RLP-64/8", {l2p, src, out, btn, dd}},
        {"RLP-MX/16", {misc, l2p, src, out, dd, kp, kpd, sx, ox}},
        {"RLP-SX/16", {misc, l2p, src, out, dd, kp, kpd, sx, ox}},
        {"RLP-SD16", {misc, l2p, src, out, btn, dd, kp, kpd, sx, ox}},
        {"RLP-XY/16", {misc, l2p, src, out, btn, dd, kp, kpd, sx, ox}},
    };
    const std::map<int, std::string> names = {
        {SectionId(PanelSection::Misc), misc},
        {SectionId(PanelSection::LogicalToPhysical), l2p},
        {SectionId(RlpSection::Source), src},
        {SectionId(RlpSection::PrimaryOutput), out},
        {SectionId(RlpSection::PanelButtons), btn},
        {SectionId(RlpSection::DirectDestination), dd},
        {SectionId(RlpSection::Keypad), kp},
        {SectionId(RlpSection::KeypadDestinations), kpd},
        {SectionId(PanelSection::SourceExclude), sx},
        {SectionId(PanelSection::OutputExclude), ox},
    };
    for (const RlpModelRow& row : RlpFamilyTable().Rows()) {
        std::vector<std::string> sections;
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
        Prompts().AnswerMessage(IDOK);
        EXPECT_EQ(editor->LoadDevice("NONE", CRlpEditor::kLoadStored, false), 0);
    }
    ASSERT_EQ(sd16.GetButtons().GetButtonCount(), 70);
    std::map<RlpKeyRole, std::vector<int>> roles;
    std::set<int> units;
    for (int key = 0; key < 70; ++key) {
        roles[sd16.GetKeyRole(key)].push_back(key);
        if (sd16.GetKeyUnit(key) != -1)
            units.insert(sd16.GetKeyUnit(key));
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
    EXPECT_EQ(sd16.GetButtons().GetDeviceKind(16), 2);
    EXPECT_EQ(sd16.GetButtons().GetLabel(10, 3), " ") << "keypad keys start with a blank destination group";
    EXPECT_EQ(sd16.GetButtons().GetLabel(68, 1), "Mnemnic");

    std::vector<int> differing;
    for (int key = 0; key < 70; ++key)
        if (sd16.GetButtons().GetUpperLabel(key) != xy.GetButtons().GetUpperLabel(key))
            differing.push_back(key);
    EXPECT_EQ(differing, (std::vector<int>{14, 15, 31, 49, 67}));
    EXPECT_EQ(xy.GetButtons().GetUpperLabel(15), "RLPXY/16");
    EXPECT_EQ(xy.GetButtons().GetUpperLabel(67), "19");
    EXPECT_EQ(sd16.GetButtons().GetUpperLabel(14), "10");
}

// Registered by its table, the family gives every RLP model the working view's object of its
// class, the deletion replay and the send runs' refresh.
TEST_F(RlpFamilyTest, TheFamilyRegistersEveryRlpModel)
{
    CRefreshTable refreshes;
    std::vector<std::string> hosted;
    CPanelFamilyRegistrar registrar(Context(), store, refreshes,
                                    [&](const std::string& editorClass, std::unique_ptr<CHostedEditor> editor) {
                                        ASSERT_NE(dynamic_cast<CRlpFamilyEditor*>(editor.get()), nullptr);
                                        hosted.push_back(editorClass);
                                    });
    EXPECT_EQ(registrar.RegisterPanelFamily(RlpFamily()), 7);
    EXPECT_EQ(hosted, (std::vector<std::string>{"CRlp32Editor", "CRlp2Editor", "CRlp64Editor", "CRlpXYEditor",
                                                "CRlpSXEditor", "CRlpMXEditor", "CRlpSD16"}));
    for (std::string_view model : RlpFamilyTable().Models())
        EXPECT_TRUE(refreshes.Find(std::string(model))) << model;
}

}  // namespace
}  // namespace velk::test

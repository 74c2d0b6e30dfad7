// The template panels' files: golden bytes of both forms of every model's default and filled
// panel, what a read brings back, the key-function rows, the template rules of a load, the
// models' tables, the deletion replay, and the send's device form.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ModelNames.h"
#include "panels/PanelTestData.h"
#include "panels/framework/PanelRefresher.h"
#include "panels/mkp_common/MkpTestCatalogue.h"
#include "panels/mkp_template/Mkp64Editor.h"
#include "panels/mkp_template/MkpTemplateClasses.h"
#include "panels/mkp_template/MkpTemplateFileReader.h"
#include "panels/mkp_template/MkpTemplateFileWriter.h"
#include "panels/mkp_template/MkpTemplateFixture.h"
#include "controller/QX7Refresher.h"
#include "transfer/RefreshTable.h"

namespace velk::test {
namespace {

using Strings = std::vector<std::string>;

class MkpTemplateFileTest : public MkpTemplateFixture {
protected:
    // The lines of a section of a rendered file, from its header to the empty line before the
    // next header (or the end).
    static Strings Section(const std::string& file, const std::string& header)
    {
        Strings lines;
        size_t at = file.find("\r\n" + header + "\r\n");
        if (at == std::string::npos)
            return lines;
        at += 2;
        for (size_t end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2) {
            std::string line = file.substr(at, end - at);
            if (!lines.empty() && !line.empty() && line[0] == '[')
                break;
            lines.push_back(line);
        }
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        return lines;
    }
    // The data rows of a section (no header, comments or empty lines).
    static Strings Rows(const std::string& file, const std::string& header)
    {
        Strings rows;
        for (const std::string& line : Section(file, header))
            if (!line.empty() && line[0] != '#' && line[0] != '[')
                rows.push_back(line);
        return rows;
    }
};

// Each model's default panel and its filled panel render both forms to the bytes written by
// hand; a fresh editor reads the stored form back to the same bytes and renders the same device
// form from it, as a send does; a deletion replay takes a source off the panel.
TEST_F(MkpTemplateFileTest, GoldenFilesOfEveryModel)
{
    for (const Golden& golden : kGoldens) {
        SCOPED_TRACE(golden.model);
        const std::string stem = std::string("mkp_template/") + golden.stem;
        auto editor = Open(golden.device, golden.model);
        EXPECT_EQ(editor->RenderConfigFile(golden.device), PanelGolden(stem + "_default.conf"));

        StoreTemplate(golden);
        Fill(*editor, golden);
        const std::string stored = PanelGolden(stem + "_filled.conf");
        const std::string device = PanelGolden(stem + "_filled_device.conf");
        EXPECT_EQ(editor->RenderConfigFile(golden.device), stored);
        EXPECT_EQ(editor->RenderDeviceForm(golden.device), device);
        ASSERT_EQ(editor->StoreToDataStore(golden.device), 1);

        auto reread = Open(golden.device, golden.model);
        EXPECT_EQ(reread->RenderConfigFile(golden.device), stored) << "a read brings the panel back";
        EXPECT_EQ(reread->RenderDeviceForm(golden.device), device);
        EXPECT_EQ(Editor(golden.model)->BuildConfigFile(golden.device, &controller), device)
            << "a send renders the device form from the stored copy";
        EXPECT_EQ(Prompts().Texts(), Strings{});
    }

    // The replay after CAM1 left the catalogue (the list saves the controller first).
    RemoveFromController(1, 12);
    edit_message deletion;
    deletion.kind = CEditMessageQueues::kSourceDeleted;
    deletion.name = "CAM1    ";
    store.QueueEditMessage(1, deletion);
    for (const Golden& golden : kGoldens) {
        SCOPED_TRACE(golden.model);
        EXPECT_EQ(Editor(golden.model)->ApplyDeviceDeletions(golden.device), 1);
        const std::string stored = Read(golden.device);
        EXPECT_EQ(stored.find("CAM1"), std::string::npos);
        EXPECT_EQ(stored.find("\r\n      20,      12\r\n"), std::string::npos) << "the aux row of source row 5";
        EXPECT_NE(stored.find("SRV    7,S  7,  -1,   7"), std::string::npos);
    }
}

// The example: key 0 a source pair key with A upper and B lower, nothing else: 66 rows,
// and key 0 holds A and B again after a reload.
TEST_F(MkpTemplateFileTest, KeyFunctionRowsOfASourcePairKey)
{
    auto editor = Open("PNL1", "MKP-48");
    editor->DropOnKey(0, true, Drag(kFunctions, {"Source Pair"}), {"Source Pair Keys"});
    editor->DropOnKey(0, true, Drag(kSources, {"VTR    3"}));
    editor->DropOnKey(0, false, Drag(kSources, {"CAM1    "}));
    const Strings rows = Rows(editor->RenderConfigFile("PNL1"), "[PANEL_KEY_FUNCTION_DEFINITIONS_START]");
    ASSERT_EQ(rows.size(), 66u);
    EXPECT_EQ(rows[0], "000,      17,       1,       2");
    EXPECT_EQ(rows[1], "001,      -1,      -1,      -1");
    EXPECT_EQ(rows[15], "015,      -1,      -1,      -1");
    EXPECT_EQ(rows[16], "016,       1,      16,       3");
    EXPECT_EQ(rows[47], "047,       1,      47,      34");
    EXPECT_EQ(rows[48], "048,       8,      16,      -1");
    EXPECT_EQ(rows[49], "049,       8,      17,      -1");
    EXPECT_EQ(rows[50], "050,      20,       0,       0");
    EXPECT_EQ(rows[65], "065,      20,      15,      15");
    ASSERT_EQ(editor->StoreToDataStore("PNL1"), 1);
    auto reread = Open("PNL1", "MKP-48");
    EXPECT_EQ(Key(*reread, 0), "17 1 3 12");
    EXPECT_EQ(reread->GetSourceRowOffset(), 2);
}

// The stored form's lists and the template section, and none of them in the device form.
TEST_F(MkpTemplateFileTest, StoredFormListsAndTemplateSection)
{
    for (const Golden& golden : kGoldens) {
        SCOPED_TRACE(golden.model);
        StoreTemplate(golden);
        auto editor = Open(golden.device, golden.model);
        Fill(*editor, golden);
        const std::string stored = editor->RenderConfigFile(golden.device);
        const std::string device = editor->RenderDeviceForm(golden.device);
        EXPECT_EQ(Rows(stored, "[PANEL_DEST_BUTTON_INHERIT_LIST]"), Strings{"   0      ,   1"});
        const Strings inherit = Rows(stored, "[PANEL_BUTTON_INHERIT_LIST]");
        const size_t slotCount = std::string(golden.model) == "MKP-48" ? 680 : 80;
        ASSERT_EQ(inherit.size(), slotCount);
        EXPECT_EQ(inherit.front(), "  0    ,  0");
        EXPECT_EQ(inherit.back(), "  " + std::to_string(slotCount - 1) + "    ,  0");
        EXPECT_EQ(Section(stored, "[PANEL_TEMPLATE_ASSIGNMENT]"),
                  (Strings{"[PANEL_TEMPLATE_ASSIGNMENT]", golden.templatePanel}));
        EXPECT_NE(stored.find("# to the panel, it is kept here for Velk's use.\r\n[PANEL_TEMPLATE_ASSIGNMENT]\r\n" +
                              std::string(golden.templatePanel) + "\r\n\r\n\r\n"),
                  std::string::npos);
        for (const char* header : {"[PANEL_TEMPLATE_ASSIGNMENT]", "[PANEL_DEST_BUTTON_INHERIT_LIST]",
                                   "[PANEL_BUTTON_INHERIT_LIST]", "[AUX_BUTTON_LIST_DEFINITIONS_START]"})
            EXPECT_EQ(device.find(header), std::string::npos) << header;
    }
}

// What a read keeps as the file gives it, and what a damaged file leaves.
TEST_F(MkpTemplateFileTest, ReadingCases)
{
    AddPanel("PNL2", "MKP-48");
    auto editor = Open("PNL1", "MKP-48");
    // The template section is read wherever it stands; a name not in the document is passed over.
    ASSERT_EQ(editor->ParseSections("[PANEL_TEMPLATE_ASSIGNMENT]\nPNL2\n[CONFIG_DEFINITION_DATA_START]\n"), 1);
    EXPECT_EQ(editor->GetTemplateName(), "PNL2");
    editor->SetTemplateName({});
    ASSERT_EQ(editor->ParseSections("[CONFIG_DEFINITION_DATA_START]\n[PANEL_TEMPLATE_ASSIGNMENT]\nGONE\r\n"), 1);
    EXPECT_EQ(editor->GetTemplateName(), "");
    EXPECT_EQ(editor->ParseSections("[ROUTER_SOURCE_DEFINITIONS_START]\n[CONFIG_DEFINITION_DATA_START]\n"), 0);

    // Inherit rows for slots outside the list and aux rows for keys or past the rows are passed
    // over; rows that are no numbers too.
    ASSERT_EQ(editor->ParseSections("[CONFIG_DEFINITION_DATA_START]\n"
                                    "[PANEL_BUTTON_INHERIT_LIST]\n  3 , 1\r\n  700 , 1\n  x , 1\n  17, 1\n"
                                    "[PANEL_DEST_BUTTON_INHERIT_LIST]\n0,1\n0,0\n"
                                    "[AUX_BUTTON_LIST_DEFINITIONS_START]\n10,3\n700,3\n20,99\n21,x\n"),
              1);
    EXPECT_EQ(editor->GetButtons().IsInherited(3), 1);
    EXPECT_EQ(editor->GetButtons().IsInherited(17), 1);
    EXPECT_EQ(editor->GetDefaultDestinationRecord().GetInherited(), 0) << "the last row wins";
    EXPECT_EQ(editor->GetButtons().GetAuxDevice(10), -1);
    EXPECT_EQ(editor->GetButtons().GetAuxDevice(20), 99) << "an index the catalogue lacks is still set";
    EXPECT_EQ(editor->GetButtons().GetAuxDevice(21), -1);

    // Source rows: "NOTHING" and names no used source has become eight blanks; "STAT" ends the
    // section; a key-function row of three fields is passed over; a field that is no number
    // reads -1.
    ASSERT_EQ(editor->ParseSections("[CONFIG_DEFINITION_DATA_START]\n[ROUTER_SOURCE_DEFINITIONS_START]\n"
                                    "VTR    3,V  3\nNOTHING ,N   \nGONE    ,G   \nSTAT    ,STAT\nCAM1    ,C1  \n"
                                    "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\nREC    2,R  2\nMON    1,M  1\n"
                                    "[PANEL_KEY_FUNCTION_DEFINITIONS_START]\n000,1,0,1\r\n001,2,1,1\n002,13,0\n"
                                    "003,x,3,0\n"),
              1);
    EXPECT_EQ(editor->GetSourceNames()[0], "VTR    3");
    EXPECT_EQ(editor->GetSourceNames()[1], "        ");
    EXPECT_EQ(editor->GetSourceNames()[2], "        ");
    EXPECT_EQ(editor->GetSourceNameCount(), 3);
    EXPECT_EQ(editor->GetDefaultDestination(), 8) << "the first primary-output row";
    EXPECT_EQ(Key(*editor, 0), "1 0 3 -1");
    EXPECT_EQ(Key(*editor, 1), "2 1 5 -1");
    EXPECT_EQ(Key(*editor, 2), "-1 -1 -1 -1");
    EXPECT_EQ(Key(*editor, 3), "-1 3 0 -1");

    // Damaged text: truncated inside a row, a byte 0xFF in the middle, a line of a megabyte.
    const std::string head = "[CONFIG_DEFINITION_DATA_START]\n[ROUTER_SOURCE_DEFINITIONS_START]\nVTR    3,V  3\n";
    EXPECT_EQ(editor->ParseSections(head + "CAM"), 1);
    EXPECT_EQ(editor->GetSourceNameCount(), 1);
    EXPECT_EQ(editor->ParseSections(head + "CAM1\xFF    ,C1  \n"), 1);
    EXPECT_EQ(editor->GetSourceNameCount(), 1);
    EXPECT_EQ(editor->ParseSections(head + std::string(1 << 20, 'x') + "\n[PANEL_BUTTON_INHERIT_LIST]\n5,1\n"), 1);
    EXPECT_EQ(editor->GetButtons().IsInherited(5), 1);
}

// A key names its source's own row: the first row of its source, counting only the rows before
// it (keys without sources have none); a key whose source has no row reads back as none.
TEST_F(MkpTemplateFileTest, KeysNameTheirSourcesRows)
{
    struct Case {
        const char* device;
        const char* what;
        std::vector<std::pair<int, std::vector<std::string>>> keys;  // key, its sources (pair keys: two)
        Strings rows;                                                // key rows expected (keys 0-3)
    };
    const Case cases[] = {
        {"K1", "a source after an empty key", {{0, {"VTR    3", "CAM1    "}}, {1, {}}, {2, {"CAM1    "}}},
         {"000,      17,       1,       2", "001,      17,       6,       6", "002,       1,       2,       2"}},
        {"K2", "a repeated source before an empty key", {{0, {"VTR    3"}}, {1, {}}, {2, {"VTR    3"}}},
         {"000,       1,       0,       1", "001,      17,       5,       5", "002,       1,       2,       1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = Open(c.device, "MKP-48");
        for (const auto& [key, sources] : c.keys) {
            if (sources.size() != 1)
                editor->DropOnKey(key, true, Drag(kFunctions, {"Source Pair"}), {"Source Pair Keys"});
            for (size_t i = 0; i < sources.size(); ++i)
                editor->DropOnKey(key, i == 0, Drag(kSources, {sources[i]}));
        }
        const Strings rows = Rows(editor->RenderConfigFile(c.device), "[PANEL_KEY_FUNCTION_DEFINITIONS_START]");
        EXPECT_EQ(Strings(rows.begin(), rows.begin() + static_cast<long>(c.rows.size())), c.rows);
        ASSERT_EQ(editor->StoreToDataStore(c.device), 1);
        auto reread = Open(c.device, "MKP-48");
        for (const auto& [key, sources] : c.keys) {
            const CButtonList& keys = reread->GetButtons();
            EXPECT_EQ(keys.GetUpperDevice(key), sources.empty() ? -1 : controller.Sources.GetIndexByName(sources[0]))
                << key;
        }
    }

    // A source the catalogue does not have (its index on the key) gets no row and names none.
    auto editor = Open("PNL1", "MKP-48");
    editor->DropOnKey(0, true, Drag(kSources, {"VTR    3"}));
    editor->GetButtons().SetFunctionGroup(1, kSourceKey);
    editor->GetButtons().SetUpperDevice(1, 99);
    const Strings rows = Rows(editor->RenderConfigFile("PNL1"), "[PANEL_KEY_FUNCTION_DEFINITIONS_START]");
    EXPECT_EQ(rows[1], "001,       1,      -1,      -1");
    ASSERT_EQ(editor->StoreToDataStore("PNL1"), 1);
    EXPECT_EQ(Open("PNL1", "MKP-48")->GetButtons().GetUpperDevice(1), -1) << "not the first source";
}

// The source rows after the keys' rows: a pair key repeating a source still has its rows
// counted; a lower-only source on the last key is inside the extent; an offset past the name
// list gives rows without names.
TEST_F(MkpTemplateFileTest, SourceRowsAndTheirOffset)
{
    auto editor = Open("PNL1", "MKP-48");
    editor->DropOnKey(0, true, Drag(kFunctions, {"Source Pair", "Source Pair"}), {"Source Pair Keys", "Source Pair Keys"});
    editor->DropOnKey(0, true, Drag(kSources, {"VTR    3"}));
    editor->DropOnKey(0, false, Drag(kSources, {"CAM1    "}));
    editor->DropOnKey(1, true, Drag(kSources, {"CAM1    "}));
    editor->DropOnKey(1, false, Drag(kSources, {"VTR    3"}));
    editor->DropOnGrid(1, {"SRV    7"});
    ASSERT_EQ(editor->StoreToDataStore("PNL1"), 1);
    auto reread = Open("PNL1", "MKP-48");
    EXPECT_EQ(reread->GetSourceRowOffset(), 4) << "four rows for the keys";
    EXPECT_EQ(reread->GetButtons().GetAuxDevice(16), 7);
    EXPECT_EQ(reread->GetSourceName(0), "SRV    7");

    auto last = Open("PNL3", "MKP-48");
    last->DropOnKey(15, false, Drag(kFunctions, {"Source Pair"}), {"Source Pair Keys"});
    last->DropOnKey(15, false, Drag(kSources, {"SRV    7"}));
    const std::string file = last->RenderConfigFile("PNL3");
    EXPECT_EQ(Rows(file, "[ROUTER_SOURCE_DEFINITIONS_START]").front().substr(0, 8), "SRV    7");
    ASSERT_EQ(last->StoreToDataStore("PNL3"), 1);
    EXPECT_EQ(Key(*Open("PNL3", "MKP-48"), 15), "17 17 -1 7");

    ASSERT_EQ(reread->ParseSections("[CONFIG_DEFINITION_DATA_START]\n[ROUTER_SOURCE_DEFINITIONS_START]\n"
                                    "SRV    7,S  7\n[PANEL_KEY_FUNCTION_DEFINITIONS_START]\n000,1,0,5000\n"),
                1);
    EXPECT_EQ(reread->GetSourceRowOffset(), 5000);
    EXPECT_EQ(reread->GetSourceName(0), "");
    EXPECT_EQ(reread->GetSourceName(639), "");
}

// No template in use (after "None", or a template that could not be loaded): the inherit flags
// change nothing that is sent; the stored form keeps them and the panel's own assignments.
TEST_F(MkpTemplateFileTest, WithoutATemplateEveryEntryIsTheOwn)
{
    const Golden& golden = kGoldens[0];
    StoreTemplate(golden);
    auto editor = Open(golden.device, golden.model);
    Fill(*editor, golden);
    const std::string stored = editor->RenderConfigFile(golden.device);
    editor->ChooseTemplate("");
    EXPECT_EQ(editor->GetTemplateEditor(), nullptr);
    const std::string device = editor->RenderDeviceForm(golden.device);
    const Strings rows = Rows(device, "[PANEL_KEY_FUNCTION_DEFINITIONS_START]");
    EXPECT_EQ(rows[6], "006,       1,       6,       2") << "the own CAM1";
    EXPECT_EQ(rows[7], "007,      -1,      -1,      -1");
    EXPECT_EQ(Rows(device, "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]").front().substr(0, 8), "REC    2");
    EXPECT_EQ(editor->GetButtons().IsInherited(6), 1) << "the flags stay";

    // Un-inheriting after a reload finds the panel's own again.
    ASSERT_EQ(store.WriteDeviceData(golden.device, stored), 1);
    auto reread = Open(golden.device, golden.model);
    ASSERT_NE(reread->GetTemplateEditor(), nullptr);
    EXPECT_EQ(reread->EffectiveEntry(6)->GetUpperDevice(), 3) << "the template's VTR 3";
    reread->ToggleKeyInherit(6);
    EXPECT_EQ(reread->EffectiveEntry(6)->GetUpperDevice(), 12);
    EXPECT_EQ(reread->GetButtons().GetAuxDevice(21), 7);
    EXPECT_EQ(reread->GetDefaultDestination(), 8);
}

// One load, one template: six panels opened in turn on the one editor of the view, each naming
// its own template, each show and send their own; a template that names itself, one of another
// model, or one that cannot be read is refused and logged, and no template is held.
TEST_F(MkpTemplateFileTest, EachLoadUsesItsOwnTemplate)
{
    auto editor = Editor("MKP-48");
    for (int panel = 1; panel <= 6; ++panel) {
        const std::string name = "P" + std::to_string(panel);
        const std::string templateName = "T" + std::to_string(panel);
        auto source = Open(templateName, "MKP-48");
        source->DropOnKey(0, true, Drag(kSources, {panel % 2 ? "VTR    3" : "SRV    7"}));
        ASSERT_EQ(source->StoreToDataStore(templateName), 1);
        auto panelEditor = Open(name, "MKP-48");
        panelEditor->ChooseTemplate(templateName);
        panelEditor->ToggleKeyInherit(0);
        ASSERT_EQ(panelEditor->StoreToDataStore(name), 1);
    }
    for (int panel = 1; panel <= 6; ++panel) {
        const std::string name = "P" + std::to_string(panel);
        SCOPED_TRACE(name);
        ASSERT_EQ(editor->LoadDeviceWithController(name, CRlpEditor::kLoadEditCopy, controller), 1);
        ASSERT_NE(editor->GetTemplateEditor(), nullptr);
        EXPECT_EQ(editor->GetTemplateEditor()->GetDeviceName(), "T" + std::to_string(panel));
        EXPECT_EQ(editor->EffectiveEntry(0)->GetUpperDevice(), panel % 2 ? 3 : 7);
        EXPECT_EQ(Rows(editor->RenderDeviceForm(name), "[ROUTER_SOURCE_DEFINITIONS_START]").front().substr(0, 8),
                  panel % 2 ? "VTR    3" : "SRV    7");
    }
    EXPECT_EQ(editor->GetTemplateLoadCount(), 6);

    AddPanel("P32", "MKP-32");
    AddPanel("BROKEN", "MKP-48");
    ASSERT_EQ(store.WriteDeviceData("BROKEN", "[END_CONFIG_FILE]\n[CONFIG_DEFINITION_DATA_START]\n"), 1);
    const struct {
        const char* templateName;
        const char* log;
    } refusals[] = {
        {"P1", "P1: the panel names itself as its template; no template is used"},
        {"P32", "P1: its template P32 is a panel of model MKP-32, not MKP-48; no template is used"},
        {"BROKEN", "P1: the stored configuration of its template BROKEN could not be read"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.templateName);
        ASSERT_EQ(editor->LoadDeviceWithController("P1", CRlpEditor::kLoadStored, controller), 1);
        editor->ChooseTemplate(refusal.templateName);
        EXPECT_NE(ProgramLog().find(refusal.log), std::string::npos);
    }
    EXPECT_EQ(editor->GetTemplateEditor()->GetButtons().GetUpperDevice(0), -1) << "BROKEN: the default entries";
    ASSERT_EQ(editor->StoreToDataStore("P1"), 1);
    EXPECT_FALSE(Editor("MKP-48")->BuildConfigFile("P1", &controller)) << "what P1 inherits is not known";
    EXPECT_NE(ProgramLog().find("P1: the stored configuration of its template BROKEN could not be read, so what the "
                                "panel inherits is not known: the device was not sent"),
              std::string::npos);
    EXPECT_EQ(Prompts().Texts(), Strings{});
}

// A send: the device form of a panel whose copy is read; none for a panel whose copy cannot be
// read (never the default panel).
TEST_F(MkpTemplateFileTest, SendRendersTheDeviceFormOrNothing)
{
    const Golden& golden = kGoldens[1];
    StoreTemplate(golden);
    auto editor = Open(golden.device, golden.model);
    Fill(*editor, golden);
    ASSERT_EQ(editor->StoreToDataStore(golden.device), 1);
    CPanelRefresher refresher(MkpTemplateFamily().make, Context());
    CRunControllerModel run(StoreContext());
    run.Model.CopyConfigFrom(controller);
    EXPECT_EQ(refresher.BuildConfigFile("MKP-32", golden.device, Read(golden.device), &run),
              PanelGolden(std::string("mkp_template/") + golden.stem + "_filled_device.conf"));
    EXPECT_EQ(Read(golden.device), editor->RenderConfigFile(golden.device)) << "the stored copy is left as it was";

    ASSERT_EQ(store.WriteDeviceData(golden.device, "[END_CONFIG_FILE]\n[CONFIG_DEFINITION_DATA_START]\n"), 1);
    Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(refresher.BuildConfigFile("MKP-32", golden.device, Read(golden.device), &run));
    EXPECT_EQ(Prompts().Texts(), Strings{"Data could not be loaded for device P32"});
}

// The family's table and the model table name the same models with the same editor kind; the
// factory makes each model's class; a 64-key panel is sent in its device form.
TEST_F(MkpTemplateFileTest, FamilyTableAndModelTableAgree)
{
    Strings models;
    for (std::string_view model : CModelNames::ModelsOfKind(CModelNames::EditorKind::MkpTemplate))
        models.emplace_back(model);
    Strings familyModels;
    for (std::string_view model : MkpTemplateTable().Models())
        familyModels.emplace_back(model);
    EXPECT_EQ(familyModels, models);
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        const CModelNames::Row& row = *CModelNames::Find(model);
        auto editor = MkpTemplateFamily().make(row, Context());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->GetModel(), model);
        const std::string expected = model == "MKP-48"   ? "CMkp48Editor"
                                     : model == "MKP-32" ? "CMkp32Editor"
                                                         : "CMkp64Editor";
        const bool made = model == "MKP-48"   ? dynamic_cast<CMkp48Editor*>(editor.get()) != nullptr
                          : model == "MKP-32" ? dynamic_cast<CMkp32Editor*>(editor.get()) != nullptr
                                              : dynamic_cast<CMkp64Editor*>(editor.get()) != nullptr;
        EXPECT_TRUE(made);
        EXPECT_EQ(row.editorClass, expected);
        EXPECT_EQ(row.refreshLoadMode, CModelNames::kNoRefresh);
    }

    // The 64-key panels are edited and rendered by their own editor: a send gives the device
    // form of the stored copy, and a copy whose template cannot be read is not sent (what its
    // inheriting keys hold is not known) and is never stored over.
    AddPanel("BIG", "MKP-128");
    AddPanel("BIG2", "MKP-64");
    const std::string copy = "[CONFIG_DEFINITION_DATA_START]\r\n[PANEL_TEMPLATE_ASSIGNMENT]\r\nBIG2\r\n"
                             "[PANEL_BUTTON_INHERIT_LIST]\r\n  0    ,  0\r\n  1    ,  1\r\n[END_CONFIG_FILE]\r\n";
    ASSERT_EQ(store.WriteDeviceData("BIG", copy), 1);
    ASSERT_EQ(store.WriteDeviceData("BIG2", "[END_CONFIG_FILE]\r\n[CONFIG_DEFINITION_DATA_START]\r\n"), 1);
    CMkp64Editor big(Context(), "MKP-128");
    EXPECT_FALSE(big.BuildConfigFile("BIG"));
    EXPECT_NE(ProgramLog().find("BIG: the stored configuration of its template BIG2 could not be read"), std::string::npos);
    EXPECT_EQ(Read("BIG"), copy);
    ASSERT_EQ(store.WriteDeviceData("BIG2", "[CONFIG_DEFINITION_DATA_START]\r\n[END_CONFIG_FILE]\r\n"), 1);
    const std::optional<std::string> sent = big.BuildConfigFile("BIG");
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, big.RenderDeviceForm("BIG"));
    EXPECT_NE(sent->find("\r\nNEW_MKP64_SCREEN_LAYOUT\r\n"), std::string::npos);
    EXPECT_NE(sent->find("\r\n  1    ,  1\r\n"), std::string::npos) << "key 1 inherits";
    EXPECT_NE(sent->find("\r\n001,  -1,  -1,  -1\r\n"), std::string::npos) << "as the empty template has it";
    EXPECT_EQ(Read("BIG"), copy) << "a send leaves the stored copy as it is";
}

}  // namespace
}  // namespace velk::test

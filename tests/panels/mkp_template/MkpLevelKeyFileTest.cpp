// The level-key panels' files: golden bytes of every model's default and filled panel, what a
// read brings back, the models' tables, the deletion replay, and the host contract's frames.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/EditSessions.h"
#include "model/ModelNames.h"
#include "panels/PanelTestData.h"
#include "panels/framework/PanelRefresher.h"
#include "panels/mkp_common/MkpTestCatalogue.h"
#include "panels/mkp_template/Mkp36Editor.h"
#include "panels/mkp_template/Mkp72Editor.h"
#include "panels/mkp_template/MkpLevelKeyClasses.h"
#include "panels/mkp_template/MkpLevelKeyFileReader.h"
#include "panels/mkp_template/MkpLevelKeyFileWriter.h"
#include "panels/mkp_template/MkpLevelKeyFixture.h"
#include "transfer/RefreshTable.h"

namespace velk::test {
namespace {

using Strings = std::vector<std::string>;

class MkpLevelKeyFileTest : public MkpLevelKeyFixture {};

// The file stem of a model's golden files and the device its panels are stored under.
struct GoldenModel {
    const char* model;
    const char* stem;
    const char* device;
};
constexpr GoldenModel kGoldenModels[] = {
    {"MKP-36", "mkp36", "PNL36"},
    {"MKP-36-2", "mkp36_2", "PNL36-2"},
    {"MKP-72", "mkp72", "PNL72"},
    {"MKP-72-2", "mkp72_2", "PNL72-2"},
};

// Each model's default panel and its class's filled panel render to the bytes written by hand;
// a fresh editor reads them back to the same bytes; a deletion replay of a source on the
// panel takes its row and its keys away and leaves the rest.
TEST_F(MkpLevelKeyFileTest, GoldenFilesOfEveryModel)
{
    for (const GoldenModel& golden : kGoldenModels) {
        SCOPED_TRACE(golden.model);
        auto editor = Open(golden.device, golden.model);
        EXPECT_EQ(editor->RenderConfigFile(golden.device), PanelGolden(std::string("mkp_template/") + golden.stem + "_default.conf"));

        Fill(*editor);
        const std::string filled = PanelGolden(std::string("mkp_template/") + golden.stem + "_filled.conf");
        EXPECT_EQ(editor->RenderConfigFile(golden.device), filled);
        ASSERT_EQ(editor->StoreToDataStore(golden.device), 1);
        auto reread = Open(golden.device, golden.model);
        EXPECT_EQ(reread->RenderConfigFile(golden.device), filled) << "a read brings the panel back";
        EXPECT_EQ(Prompts().Texts(), Strings{});
    }

    // The replay after VTR 3 left the catalogue (the list saves the controller first).
    RemoveFromController(1, 3);
    edit_message deletion;
    deletion.kind = CEditMessageQueues::kSourceDeleted;
    deletion.name = "VTR    3";
    store.QueueEditMessage(1, deletion);
    for (const GoldenModel& golden : kGoldenModels) {
        SCOPED_TRACE(golden.model);
        EXPECT_EQ(Editor(golden.model)->ApplyDeviceDeletions(golden.device), 1);
        const std::string stored = Read(golden.device);
        EXPECT_EQ(stored.find("VTR    3"), std::string::npos);
        EXPECT_NE(stored.find("CAM1    ,C1  ,12  "), std::string::npos);
        auto reread = Open(golden.device, golden.model);
        EXPECT_EQ(reread->GetButtons().GetUpperDevice(5), -1);
        EXPECT_EQ(reread->GetButtons().GetUpperDevice(4), 12);
    }
}

// A fresh editor reads back what a panel of every kind of assignment stored: groups, devices
// (by name), the default destination and the function numbers of all but the pair keys, whose
// third value is a row; labels come from the default panel.
TEST_F(MkpLevelKeyFileTest, WriteThenReadOnAFreshEditor)
{
    for (const GoldenModel& golden : kGoldenModels) {
        SCOPED_TRACE(golden.model);
        auto editor = Open(golden.device, golden.model);
        Fill(*editor);
        ASSERT_EQ(editor->StoreToDataStore(golden.device), 1);
        auto reread = Open(golden.device, golden.model);
        const CButtonList& keys = editor->GetButtons();
        ASSERT_EQ(reread->GetButtons().GetButtonCount(), keys.GetButtonCount());
        for (int key = 0; key < keys.GetButtonCount(); ++key) {
            const int group = keys.GetFunctionGroup(key);
            const CButtonList& read = reread->GetButtons();
            EXPECT_EQ(read.GetFunctionGroup(key), group) << key;
            EXPECT_EQ(read.GetUpperDevice(key), keys.GetUpperDevice(key)) << key;
            EXPECT_EQ(read.GetLowerDevice(key), keys.GetLowerDevice(key)) << key;
            if (group != kSourcePairKey && group != kDestinationPairKey) {
                EXPECT_EQ(read.GetFunctionNumber(key), keys.GetFunctionNumber(key)) << key;
            }
        }
        EXPECT_EQ(reread->GetDefaultDestination(), editor->GetDefaultDestination());
        EXPECT_NE(reread->GetDefaultDestination(), -1);
        EXPECT_EQ(reread->GetLevelMap(), editor->GetLevelMap());
        EXPECT_EQ(reread->GetHeader().customerName, editor->GetHeader().customerName);
    }
}

// What a read keeps as the file gives it: the first primary-output row is the default
// destination (also for a panel that had none), a row past a section names no device, rows for
// keys the layout lacks are passed over, other sections are passed over.
TEST_F(MkpLevelKeyFileTest, ReadingCases)
{
    const std::string blank = std::string(8, ' ') + [] {
        std::string fields;
        for (int i = 0; i < 16; ++i)
            fields += ",    ";
        return fields;
    }();
    auto editor = Open("PNL36", "MKP-36");
    editor->SetDefaultDestination(8);
    ASSERT_EQ(editor->ParseSections("[CONFIG_DEFINITION_DATA_START]\n"
                                    "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\n" + blank + "\n"
                                    "[VELK_MISC_DEFINITIONS_START]\nCUSTOM_STATUS_SRC:    @TRUE\n"
                                    "[ROUTER_SOURCE_DEFINITIONS_START]\nVTR    3,V  3,3   \nGONE    ,G   \n"
                                    "STAT    ,STAT,  -1\nCAM1    ,C1  \n"
                                    "[PANEL_KEY_FUNCTION_DEFINITIONS_START]\n# rows\n"
                                    "004,   1,   4,   2\n005,   1,   5,   1\r\n006,  17,   1,   9\n"
                                    "024,  13,   0,   5\n100,   1,  44,   1\n007,   2,\n008,  x,   8,   1\n"),
              1);
    EXPECT_EQ(editor->GetDefaultDestination(), -1) << "no slot holds the blank name";
    EXPECT_EQ(editor->GetSourceRowNames(), (Strings{"VTR    3", "GONE    "})) << "STAT ends the section";
    EXPECT_EQ(editor->GetSourceCustomStatus(), 0) << "the level-key panels have no misc section";
    EXPECT_EQ(Key(*editor, 4), "1 4 -1 -1") << "a name the catalogue lacks";
    EXPECT_EQ(Key(*editor, 5), "1 5 3 -1");
    EXPECT_EQ(Key(*editor, 6), "17 1 3 -1");
    EXPECT_EQ(Key(*editor, 24), "13 0 -1 -1") << "P holds no rows";
    EXPECT_EQ(Key(*editor, 7), "-1 -1 -1 -1") << "a row of three fields is ignored";
    EXPECT_EQ(Key(*editor, 8), "-1 8 1 -1") << "a field that is no number reads -1";
    EXPECT_EQ(Key(*editor, 0), "-1 -1 -1 -1") << "a key without a row";

    ASSERT_EQ(editor->ParseSections("[CONFIG_DEFINITION_DATA_START]\n[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\n"
                                    "REC    2,R  2\nMON    1,M  1\nMON    1,M  1\n"
                                    "[PANEL_KEY_FUNCTION_DEFINITIONS_START]\n024,  13,   0,   5\n"),
              1);
    EXPECT_EQ(editor->GetDefaultDestination(), 8) << "the first row, though no key names it";
    EXPECT_EQ(Key(*editor, 24), "13 0 8 -1") << "5 lies outside the three rows";
}

// A row's name is the device of the first used slot holding it; a free slot earlier in the
// catalogue that still holds the name (a removed device's) gives its index only when no used
// slot has the name.
TEST_F(MkpLevelKeyFileTest, RowNamesFindTheFirstUsedSlot)
{
    auto editor = Open("PNL36", "MKP-36");
    CSrcDestDeviceList& sources = editor->EditController().Sources;
    const int removed = sources.FindSlotByName("VTR    3");
    ASSERT_GE(removed, 0);
    CSrcDestDeviceDef later;
    later.Reset();
    later.name8 = "LATER   ";
    later.deviceIndex = 42;
    const int laterSlot = sources.AddDevice(later);
    ASSERT_GT(laterSlot, removed);
    sources.GetDeviceAtSlot(removed)->inUse = 0;
    const std::string rows = "[CONFIG_DEFINITION_DATA_START]\n[ROUTER_SOURCE_DEFINITIONS_START]\nVTR    3,V  3\n"
                             "[PANEL_KEY_FUNCTION_DEFINITIONS_START]\n005,   1,   5,   1\n";
    ASSERT_EQ(editor->ParseSections(rows), 1);
    EXPECT_EQ(Key(*editor, 5), "1 5 3 -1") << "only the free slot holds the name";

    sources.GetDeviceAtSlot(laterSlot)->name8 = "VTR    3";
    ASSERT_EQ(editor->ParseSections(rows), 1);
    EXPECT_EQ(Key(*editor, 5), "1 5 42 -1") << "a later used slot holds it";
}

// Writer rules beyond the golden files: a destination that is the default destination and on
// a key gets one row, position 0; a source on two keys one row; a device the catalogue lacks
// gets no row and its key names none.
TEST_F(MkpLevelKeyFileTest, OneRowADevice)
{
    auto editor = Open("PNL36", "MKP-36");
    editor->DropOnKey(24, true, Drag(kDestinations, {"REC    2"}));
    editor->DropOnKey(4, true, Drag(kSources, {"SRV    7", "SRV    7"}));
    editor->GetButtons().SetUpperDevice(6, 99);
    editor->GetButtons().SetFunctionNumber(6, 6);
    const std::string file = editor->RenderConfigFile("PNL36");
    EXPECT_EQ(editor->GetOutputRowNames(), Strings{"REC    2"});
    EXPECT_EQ(editor->GetSourceRowNames(), Strings{"SRV    7"});
    EXPECT_NE(file.find("\r\n004,   1,   4,   1\r\n005,   1,   5,   1\r\n006,   1,   6,   0\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\n024,  13,   0,  25\r\n025,  13,  27,  27\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\nSRV    7,S  7,-1  ,7   ,-1  "), std::string::npos);
}

// The examples: a level-key device row, and MKP-72 pair keys.
TEST_F(MkpLevelKeyFileTest, DeviceRowAndPairKeyExamples)
{
    auto editor = Open("PNL72", "MKP-72");
    std::string file = editor->RenderConfigFile("PNL72");
    EXPECT_NE(file.find("\r\n004,  17,   5,   5\r\n"), std::string::npos);
    editor->DropOnKey(6, true, Drag(kSources, {"VTR    3"}));
    editor->DropOnKey(4, true, Drag(kSources, {"CAM1    "}));
    file = editor->RenderConfigFile("PNL72");
    EXPECT_NE(file.find("\r\n004,  17,   2,   7\r\n"), std::string::npos);
    std::string cameraRow = "CAM1    ,C1  ,12  ,12  ";
    for (int level = 3; level <= 16; ++level)
        cameraRow += ",-1  ";
    EXPECT_NE(file.find("\r\n" + cameraRow + "\r\n"), std::string::npos);
}

// The family's table and the model table name the same models, of the level-key kind; the
// factory makes each model's editor class and one class edits both of its models.
TEST_F(MkpLevelKeyFileTest, FamilyTableAndModelTableAgree)
{
    Strings models;
    for (std::string_view model : CModelNames::ModelsOfKind(CModelNames::EditorKind::MkpLevelKey))
        models.emplace_back(model);
    Strings familyModels;
    for (std::string_view model : MkpLevelKeyTable().Models())
        familyModels.emplace_back(model);
    EXPECT_EQ(familyModels, models);
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        const CModelNames::Row& row = *CModelNames::Find(model);
        auto editor = MkpLevelKeyFamily().make(row, Context());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->GetModel(), model);
        const bool is36 = dynamic_cast<CMkp36Editor*>(editor.get()) != nullptr;
        const bool is72 = dynamic_cast<CMkp72Editor*>(editor.get()) != nullptr;
        EXPECT_EQ(row.editorClass, is36 ? "CMkp36Editor" : is72 ? "CMkp72Editor" : "none");
        // What the level-key editors do their own way: a document build (mode 2) is passed on
        // and reads nothing, and a new editor leaves the panes' shared pane mode alone.
        EXPECT_FALSE(row.panelFile.mode2ReadsStored);
        EXPECT_FALSE(row.panelFile.resetsPaneMode);
        EXPECT_EQ(row.refreshLoadMode, CModelNames::kRefreshStored);
    }

    // The working view's object of a class switches between its models.
    CMkp36Editor editor(Context());
    AddPanel("LONG", "MKP-36-2");
    ASSERT_TRUE(editor.SelectModel("MKP-36-2"));
    ASSERT_EQ(editor.LoadDevice("LONG", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(editor.GetButtons().GetButtonCount(), 88);
    EXPECT_EQ(editor.GetFamilyRow().title, std::string("MKP - 36 - 2"));
    EXPECT_FALSE(editor.SelectModel("MKP-72"));
    AddPanel("SHORT", "MKP-36");
    editor.LoadDevice("SHORT", "MKP-36", CRlpEditor::kLoadEditCopy);
    EXPECT_EQ(editor.GetButtons().GetButtonCount(), 44);
}

// Save (the tab is left), then OK and Program: the device's own stored copy changes, the edit
// copy is untouched, and the device, not its edit copy, is programmed.
TEST_F(MkpLevelKeyFileTest, SaveThenOkStoresTheDeviceItself)
{
    auto editor = Open("PNL1", "MKP-36");
    CEditSessionList sessions;  // the device's tab
    editor->ShowSession(&sessions.Open("PNL1"));
    editor->DropOnKey(4, true, Drag(kSources, {"CAM1    "}));
    editor->StoreEditCopy();
    const std::string copy = Read("PNL1___________$");
    editor->DropOnKey(5, true, Drag(kSources, {"VTR    3"}));
    EXPECT_EQ(editor->OnOK(), 1);
    EXPECT_EQ(Read("PNL1"), editor->RenderConfigFile("PNL1"));
    EXPECT_EQ(Read("PNL1___________$"), copy);
    editor->OnProgram();
    EXPECT_EQ(calls, (Strings{"backup 2", "program PNL1"}));
    EXPECT_EQ(editor->GetDeviceName(), "PNL1");
}

// A send run's refresh renders the stored copy again; a damaged copy is skipped.
TEST_F(MkpLevelKeyFileTest, RefreshStoresWhatItRendersAndSkipsADamagedCopy)
{
    auto editor = Open("PNL72", "MKP-72");
    Fill(*editor);
    ASSERT_EQ(editor->StoreToDataStore("PNL72"), 1);
    CPanelRefresher refresher(MkpLevelKeyFamily().make, Context(LocalTime(2025, 1, 2, 3, 4, 5)));
    CDeviceRefresher::Call call;
    call.model = "MKP-72";
    call.deviceName = "PNL72";
    call.loadMode = CModelNames::kRefreshStored;
    call.sendRun = true;
    const auto refreshed = refresher.Refresh(call);
    ASSERT_TRUE(refreshed);
    EXPECT_NE(refreshed->find("FILE_DATE:     @01/02/2025"), std::string::npos);
    EXPECT_EQ(*refreshed, Read("PNL72"));

    const std::string damaged = "[ROUTER_SOURCE_DEFINITIONS_START]\n[CONFIG_DEFINITION_DATA_START]\n";
    ASSERT_EQ(store.WriteDeviceData("PNL72", damaged), 1);
    Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(refresher.Refresh(call));
    EXPECT_EQ(Read("PNL72"), damaged);
    EXPECT_EQ(Prompts().Texts(), Strings{"Data could not be loaded for device PNL72"});
}

// The deletion replay resolves a deleted name to its index (the catalogue may still hold its
// slot), clears the keys and the default destination holding it, and stores only after a change.
TEST_F(MkpLevelKeyFileTest, ReplayClearsByIndexAndStoresOnlyAfterAChange)
{
    {
        auto editor = Open("PNL36", "MKP-36");
        Fill(*editor);
        ASSERT_EQ(editor->StoreToDataStore("PNL36"), 1);
    }
    const std::string before = Read("PNL36");
    auto queue = [&](int kind, const std::string& name) {
        edit_message deletion;
        deletion.kind = kind;
        deletion.name = name;
        store.QueueEditMessage(1, deletion);
    };
    queue(CEditMessageQueues::kSourceDeleted, "NOWHERE ");
    EXPECT_EQ(Editor("MKP-36", LocalTime(2025, 1, 1, 0, 0, 0))->ApplyDeviceDeletions("PNL36"), 1);
    EXPECT_EQ(Read("PNL36"), before) << "nothing on the panel: not stored";

    queue(CEditMessageQueues::kDestinationDeleted, "MON    1");
    EXPECT_EQ(Editor("MKP-36")->ApplyDeviceDeletions("PNL36"), 1);
    auto reread = Open("PNL36", "MKP-36");
    EXPECT_EQ(Key(*reread, 24), "13 26 -1 -1") << "the catalogue still holds MON 1: cleared by its index";
    EXPECT_EQ(reread->GetDefaultDestination(), 8) << "the rows' first, REC 2, as the panel reads it";
    EXPECT_EQ(Key(*reread, 7), "2 7 8 -1");
    EXPECT_EQ(Key(*reread, 4), "1 4 12 -1");
    EXPECT_EQ(Read("PNL36").find("MON    1"), std::string::npos);
}

}  // namespace
}  // namespace velk::test

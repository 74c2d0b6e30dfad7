/*
 * Drives a four-key fake panel editor against a real data store and checks what ends up in the
 * store, in the editor and in the messages shown. The fixture first saves a controller catalogue,
 * since panel keys and exclude lists are resolved against it by name. A typical test then makes a
 * panel through a temporary editor, edits it through another, and reads the stored copy back
 * through a third, so that state left in one editor cannot hide a failed store. Message answers
 * are queued before the call that shows the message, and the editor's callbacks are recorded in
 * the fixture's own lists.
 */
#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/FakeDeviceDiscovery.h"
#include "model/ModelNames.h"
#include "controller/EditSessions.h"
#include "controller/QX7Editor.h"
#include "panels/FakePanel.h"
#include "panels/PanelTestData.h"
#include "panels/TestEditorHost.h"
#include "panels/framework/FunctionFileMgr.h"
#include "panels/framework/LogtoPhy.h"
#include "controller/QX7Refresher.h"
#include "panels/framework/PanelFamily.h"
#include "panels/framework/PanelRefresher.h"
#include "panels/framework/StandardButtons.h"
#include "transfer/RefreshTable.h"
#include "store/TsxDataStoreFixture.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

// A configuration in a real store: the document's two logical device objects, a controller
// whose catalogue holds four sources, and panels of the fake four-key model.
class RlpEditorTest : public TsxDataStoreFixture {
protected:
    // The controller is created and saved under this same name; tests that need it look the name
    // up with FindControllerName instead of using the constant.
    static constexpr const char* kController = "QX7";

    // A failed ASSERT here ends the set-up, and the test body is then skipped, so tests may rely
    // on the catalogue being in the store.
    void SetUp() override
    {
        // The base fixture goes first because each step below writes to its store.
        TsxDataStoreFixture::SetUp();
        ASSERT_EQ(store.CreateNamedObject(CRlpEditor::kLogicalSourceDevices, "devlisteditor"), 1);
        ASSERT_EQ(store.CreateNamedObject(CRlpEditor::kLogicalDestDevices, "devlisteditor"), 1);
        ASSERT_EQ(store.CreateDeviceWithModel(kController, 1, 1, "QX7-REV-02"), 1);
        // This editor lives only until the end of SetUp. What it holds in memory reaches the tests
        // solely through the save at the end.
        CQX7Editor controller(EditorContext{&store, {}});
        // The device indexes have gaps on purpose: VTR is the third source added but has index 5,
        // so code that mixes up list position and device index gives a wrong device. VTR is also
        // shorter than eight characters, and the tests expect it back from a panel padded with
        // blanks as "VTR     ".
        AddDevice(controller.Sources, 1, "CAM    1", "C  1", {1, 2});
        AddDevice(controller.Sources, 2, "CAM    2", "C  2", {1});
        AddDevice(controller.Sources, 5, "VTR", "VTR", {1, 3});
        AddDevice(controller.Sources, 9, "SERVER 4", "SV 4", {2});
        AddDevice(controller.Destinations, 3, "MON    1", "M  1", {1});
        // Levels 1 and 3 get names and level 2 gets none, so the level mapping test can see an
        // empty name between two filled ones.
        for (const auto& [number, name] : std::vector<std::pair<int, std::string>>{{1, "VIDEO"}, {3, "AUDIO"}}) {
            LevelConfigData level;
            level.levelNumber = number;
            level.name = name;
            controller.AddLevel(level);
        }
        ASSERT_EQ(controller.SaveToDataStore(kController), 1);
        // Messages from the set-up are cleared here, because many tests compare the complete list
        // of texts shown.
        Prompts().Reset();
    }

    // ASSERT in this helper returns from the helper alone; the caller carries on with the next
    // device after a failure.
    static void AddDevice(CSrcDestDeviceList& list, int index, const std::string& name8, const std::string& name4,
                          const std::vector<int>& levels)
    {
        ASSERT_GE(list.AddDevice(MakeDevice(index, name8, name4, levels)), 0);
    }

    // The callbacks capture the fixture by pointer, so an editor made from this context must not
    // be used after the fixture is gone. Each call builds a fresh context, which a test may alter
    // for its own editor.
    PanelEditorContext Context()
    {
        PanelEditorContext context;
        context.store = &store;
        // A fixed clock makes the FILE_DATE line predictable (12/14/2026) and lets two renders of
        // one panel be compared byte for byte.
        context.localTime = [] { return LocalTime(2026, 12, 14, 9, 30, 0); };
        // The list is read at each call, not when the context is made, so a test can change
        // openSessions while an editor is already open.
        context.openEditSessions = [this] { return openSessions; };
        // Backup and program calls go to one list, so a test can check their order as well as
        // whether they happened.
        context.backupOnEvent = [this](int event) { calls.push_back("backup " + std::to_string(event)); };
        context.programDevice = [this](const std::string& name) { calls.push_back("program " + name); };
        return context;
    }

    // The editor has no parent view, as in a send run. Tests that look at the strip or at the
    // view's grids use EditorOnScreen instead.
    std::unique_ptr<CFakePanel4> Editor() { return std::make_unique<CFakePanel4>(Context()); }

    // The session of a device's tab, opened the first time; the tab's editor is handed it.
    CEditSession& Tab(const std::string& name)
    {
        // Looking before opening means two editors shown the tab of one name share a session,
        // which is how a test leaves a tab and comes back to it.
        CEditSession* session = sessions.Find(name);
        return session ? *session : sessions.Open(name);
    }

    // The editor the working view holds.
    std::unique_ptr<CFakePanel4> EditorOnScreen(TestEditorHost& view)
    {
        auto editor = Editor();
        editor->SetParentView(&view);
        return editor;
    }

    // An editor opened on a device that has no store object ("GONE"), its message answered.
    std::unique_ptr<CFakePanel4> OrphanEditor()
    {
        auto editor = Editor();
        // The answer must be waiting before the load, as the failed load shows its message at
        // once. The Reset after it removes that message from the texts the test will compare.
        Prompts().AnswerMessage(IDOK);
        editor->LoadDevice("GONE", CRlpEditor::kLoadStored);
        Prompts().Reset();
        return editor;
    }

    // A listed panel whose stored copy has these sources on keys 0 to 3 ("" for none).
    void MakePanel(const std::string& name, const std::vector<std::string>& keys)
    {
        // The panel takes the whole path a user's panel would: record created, loaded, keys
        // assigned, stored. Fewer names than keys leave the remaining keys empty, and an empty
        // list still stores a rendered file.
        auto editor = Editor();
        ASSERT_EQ(editor->CreateDeviceRecord(name), 1);
        ASSERT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        for (size_t key = 0; key < keys.size(); ++key) {
            if (!keys[key].empty()) {
                ASSERT_EQ(editor->AssignSource(static_cast<int>(key), keys[key]), 1);
            }
        }
        ASSERT_EQ(editor->StoreToDataStore(name), 1);
    }

    // Names are returned as the editor holds them, so an assigned "VTR" is expected as "VTR     ",
    // while "CAM    1" already fills eight characters.
    std::vector<std::string> Keys(CFakePanelEditor& editor)
    {
        std::vector<std::string> keys;
        for (int key = 0; key < editor.GetButtons().GetButtonCount(); ++key)
            keys.push_back(editor.GetKeySource(key));
        return keys;
    }

    // Reads through a new editor in stored mode, so neither an edit copy nor the editor under test
    // affects the result. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    std::vector<std::string> StoredKeys(const std::string& name)
    {
        auto editor = Editor();
        EXPECT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        return Keys(*editor);
    }

    // The fake family registered as the program registers families: the working view's
    // objects go to hosted, the replay to the store, the refresh to refreshes.
    int RegisterFakeFamily()
    {
        // The registrar is local. What it registers stays behind in the store, in refreshes and in
        // the hosted lists, and the number it returns is 7 for the complete fake family and 0 for
        // a refused one.
        CPanelFamilyRegistrar registrar(Context(), store, refreshes,
                                        [this](const std::string& editorClass, std::unique_ptr<CHostedEditor> editor) {
                                            hosted.push_back(editorClass);
                                            hostedEditors.push_back(std::move(editor));
                                        });
        return registrar.RegisterPanelFamily(FakePanelFamily());
    }

    // The send runs' refresh of a device through the registered family (with the copy the run
    // read, when given): true when it stored what it handed back.
    bool Refresh(const std::string& model, const std::string& name, CRunControllerModel* runController = nullptr,
                 const std::string* copy = nullptr)
    {
        // A model that no family registered has no entry, which the caller sees as a refresh that
        // did not happen.
        const auto entry = refreshes.Find(model);
        if (!entry)
            return false;
        CDeviceRefresher::Call call;
        call.model = model;
        call.deviceName = name;
        // The load mode is taken from the model's own row, so the refresh reads the panel as a
        // send run of that model would.
        call.loadMode = entry->row->refreshLoadMode;
        call.sendRun = true;
        call.runController = runController;
        // Just the address of the copy is passed on, so the caller's string has to live until
        // Refresh returns.
        call.stored = copy;
        // No value means nothing was refreshed. A value still has to equal the bytes now in the
        // store, so a refresh that returns one text and stores another also counts as failed.
        const std::optional<std::string> stored = entry->refresher->Refresh(call);
        return stored && *stored == Read(name);
    }

    // The document's edit sessions: each device tab's (Tab).
    CEditSessionList sessions;
    // What the editors are told is open. It is separate from sessions: a test that opens a session
    // does not change this list, and sets it by hand where the check for open tabs matters.
    std::vector<std::string> openSessions;
    // Backup and program callbacks in the order they were made; tests with two phases clear it in
    // between.
    std::vector<std::string> calls;
    // Filled by RegisterFakeFamily and searched by Refresh, so a refresh finds nothing until the
    // family is registered.
    CRefreshTable refreshes;
    // Editor class names in the order the family was registered, index for index with
    // hostedEditors.
    std::vector<std::string> hosted;
    // Kept as the working view keeps them: the deletion replay reaches a tab's editor on screen.
    std::vector<std::unique_ptr<CHostedEditor>> hostedEditors;
};

// Creating the record alone must settle type, family, model and links; nothing is loaded or stored
// here. SetUp made two logical device objects, hence two links.
TEST_F(RlpEditorTest, CreatedPanelIsARouterFamilyPanelLinkedToTheLogicalObjects)
{
    ASSERT_EQ(Editor()->CreateDeviceRecord("PANEL A"), 1);
    EXPECT_EQ(store.GetDeviceType("PANEL A"), 4);
    EXPECT_EQ(store.GetDeviceFamily("PANEL A"), 1);
    EXPECT_EQ(store.GetDeviceModel("PANEL A"), "RLP-SD16");
    const auto header = Summary("PANEL A");
    // Stops the test before header is dereferenced when the panel has no summary.
    ASSERT_TRUE(header);
    EXPECT_EQ(header->typeName, "rlpsd16");
    EXPECT_EQ(header->links, 2u);
}

TEST_F(RlpEditorTest, LoadEditStoreRenderRoundTrip)
{
    // The discovery object is not handed to an editor; it is declared first and lives to the end
    // of the test, so node id 7 can appear in the rendered file as the three digits 007.
    FakeDeviceDiscovery network;
    CDeviceRecord onNetwork;
    onNetwork.name = "PANEL A";
    onNetwork.model = "RLP-SD16";
    onNetwork.deviceType = 4;
    onNetwork.nodeId = 7;
    network.Add(onNetwork);

    MakePanel("PANEL A", {"CAM    1", "", "VTR", ""});
    auto editor = Editor();
    ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(Keys(*editor), (std::vector<std::string>{"CAM    1", "", "VTR     ", ""}));
    EXPECT_EQ(editor->GetOpenDeviceName(), "PANEL A");

    editor->AssignSource(1, "SERVER 4");
    editor->ToggleCustomStatus(1);
    // Stores -1 at one level to show that it survives the file, and further down that the level
    // map button does not take it for a change.
    editor->GetLevelMap()[3] = -1;
    ASSERT_EQ(editor->StoreToDataStore("PANEL A"), 1);
    const std::string stored = Read("PANEL A");
    // The second render happens after the store, so equality also shows that storing changes
    // nothing the writer uses. It depends on the context's fixed clock.
    EXPECT_EQ(stored, editor->RenderConfigFile("PANEL A")) << "the store keeps exactly what the writer rendered";
    EXPECT_NE(stored.find("FILE_DATE:     @12/14/2026\r\n"), std::string::npos);
    EXPECT_NE(stored.find("ZLNK_NODE_ID:  @007\r\n"), std::string::npos) << "node id from the roll call";
    EXPECT_NE(stored.find("SERVER 4,SV 4,02,Y\r\n"), std::string::npos);
    // The tail is 23 characters: 2 for the first line end, 17 for the marker and 4 for the two
    // line ends after it. A stored text shorter than that would make substr throw, which also
    // fails the test.
    EXPECT_EQ(stored.substr(stored.size() - 23), "\r\n[END_CONFIG_FILE]\r\n\r\n");

    TestEditorHost view;
    // A second editor with a view is needed because the strip buttons are checked too; its values
    // can have come from the store alone.
    auto reread = EditorOnScreen(view);
    ASSERT_EQ(reread->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(Keys(*reread), (std::vector<std::string>{"CAM    1", "SERVER 4", "VTR     ", ""}));
    EXPECT_EQ(reread->GetSourceCustomStatus(), 1);
    // The two modes are told apart here: 0 for the source status that was switched on, 2 for the
    // destination status that was left off.
    EXPECT_EQ(reread->GetStrip()->GetButton(CStandardButtons::kSourceStatus).GetMode(), 0) << "the strip shows the flag read";
    EXPECT_EQ(reread->GetStrip()->GetButton(CStandardButtons::kDestStatus).GetMode(), 2);
    EXPECT_EQ(reread->GetLevelMap()[3], -1);
    EXPECT_EQ(reread->GetLevelMapButtonMode(), 2) << "-1 is not a change";
    EXPECT_EQ(reread->GetHeader().nodeId, "007");
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{});
}

// Follows one tab being left and opened again. The two editors share the session but no memory, so
// the key set in the first can reach the second through the edit copy alone.
TEST_F(RlpEditorTest, EditCopyWinsOnOpenAndIsRemovedOnceRead)
{
    MakePanel("PANEL A", {"CAM    1"});
    auto editor = Editor();
    // The session is shown before the load, as the tab would do, so the load and the edit copy
    // belong to that session.
    editor->ShowSession(&Tab("PANEL A"));
    ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadEditCopy), 1);
    editor->AssignSource(3, "VTR");
    editor->StoreEditCopy();  // the tab is left

    // The seven characters of the name are filled up with eight underscores to fifteen, and the $
    // makes sixteen.
    const std::string copyName = CModelNames::MakeEditCopyName("PANEL A");
    EXPECT_EQ(copyName, "PANEL A________$");
    EXPECT_EQ(store.GetDeviceType(copyName), 4);
    EXPECT_EQ(store.GetDeviceFamily(copyName), 1);
    EXPECT_EQ(store.GetDeviceModel(copyName), "RLP-SD16");
    EXPECT_EQ(StoredKeys("PANEL A"), (std::vector<std::string>{"CAM    1", "", "", ""})) << "stored copy untouched";

    auto reopened = Editor();
    reopened->ShowSession(&Tab("PANEL A"));
    ASSERT_EQ(reopened->LoadDevice("PANEL A", CRlpEditor::kLoadEditCopy), 1);
    EXPECT_EQ(Keys(*reopened), (std::vector<std::string>{"CAM    1", "", "", "VTR     "}));
    // The copy has to be gone once it is read: left behind, it would win over the stored panel
    // again at the next open.
    EXPECT_FALSE(Stored(copyName));
    EXPECT_FALSE(Listed(copyName));
    EXPECT_TRUE(Stored("PANEL A"));
}

// The store refuses the edit copy (its client is gone): the edits that could not be kept are
// named, as the controller page names its own, never dropped in silence.
TEST_F(RlpEditorTest, AnEditCopyTheStoreRefusesIsReported)
{
    MakePanel("PANEL A", {"CAM    1"});
    auto editor = Editor();
    editor->ShowSession(&Tab("PANEL A"));
    ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadEditCopy), 1);
    editor->AssignSource(3, "VTR");
    // The client is closed after the load and the edit, as the load needs a working store; from
    // here the edit copy cannot be written.
    store.CloseClient();
    Prompts().AnswerMessage(IDOK);
    editor->StoreEditCopy();
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{"The edits of device PANEL A could not be kept in its edit copy"});
}

// Tells three cases apart: no such device gives 0 and a message, an existing but empty device
// gives 1 without one, and an unknown mode gives 0 and a message.
TEST_F(RlpEditorTest, MissingDeviceKeepsTheDefaultFaceAndSaysSo)
{
    auto editor = Editor();
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(editor->LoadDevice("NOPE", CRlpEditor::kLoadStored), 0);
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{"Data could not be loaded for device NOPE"});
    EXPECT_EQ(Keys(*editor), (std::vector<std::string>{"", "", "", ""}));

    ASSERT_EQ(store.CreateDevice("EMPTY", "RLP-SD16"), 1);
    EXPECT_EQ(editor->LoadDevice("EMPTY", CRlpEditor::kLoadStored), 1) << "an empty entry is an empty file, no message";
    // Each queued answer serves one message, so the second failing load needs its own.
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(editor->LoadDevice("EMPTY", 0x1234), 0) << "an unknown mode reads nothing";
    // One text from NOPE, none from EMPTY and one from the unknown mode.
    EXPECT_EQ(Prompts().Texts().size(), 2u);
}

// The editor on screen serves every panel of its models: a panel whose file sets nothing shows
// a new editor's settings, not those of the panel opened before it.
TEST_F(RlpEditorTest, NextDeviceDoesNotInheritThePreviousDevicesSettings)
{
    TestEditorHost view;
    auto editor = EditorOnScreen(view);
    MakePanel("PANEL A", {"CAM    1"});
    ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    // Moves the settings off their defaults in memory without storing them. Any of them still set
    // after EMPTY is loaded can therefore have come from nowhere but this editor.
    editor->ToggleCustomStatus(1);
    editor->ToggleCustomStatus(0);
    editor->GetLevelMap()[0] = 5;
    editor->SetKeypadOrientation("CALC");
    editor->SetKeypadStyle("DECSTYLE");
    editor->SetPassCode("1234");
    editor->SetPassCodeEnabled(1);

    // Created directly in the store, the device has no file text, so the load finds nothing that
    // would overwrite the old settings. They must be reset by the load itself.
    ASSERT_EQ(store.CreateDevice("EMPTY", "RLP-SD16"), 1);
    ASSERT_EQ(editor->LoadDevice("EMPTY", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(editor->GetSourceCustomStatus(), 0);
    EXPECT_EQ(editor->GetStrip()->GetButton(CStandardButtons::kSourceStatus).GetMode(), 2);
    EXPECT_EQ(editor->GetStrip()->GetButton(CStandardButtons::kDestStatus).GetMode(), 2);
    EXPECT_TRUE(CVelkEditor::IsLevelMapUnchanged(editor->GetLevelMap()));
    EXPECT_EQ(editor->GetLevelMapButtonMode(), 2);
    EXPECT_EQ(editor->GetKeypadOrientation(), "TELE");
    EXPECT_EQ(editor->GetKeypadStyle(), "HEXSTYLE");
    EXPECT_EQ(editor->GetPassCode(), "");
    EXPECT_EQ(editor->GetPassCodeEnabled(), 0);
}

// A load for sending may run while the user works on screen. It fills the view's separate build
// grids, and the shown grids must keep what the user sees.
TEST_F(RlpEditorTest, DocumentBuildLeavesTheScreensExcludeListsAndHeaderAlone)
{
    MakePanel("PANEL A", {"CAM    1"});
    {
        // This first view goes away with its block. The exclude entry typed into it lives on in
        // the stored panel, not in the grids of the view used below.
        TestEditorHost view;
        auto editor = EditorOnScreen(view);
        ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
        view.Shown(AuxGrid::SourceExclude).SetValue(1, 1, "CAM    2");
        ASSERT_EQ(editor->StoreToDataStore("PANEL A"), 1);
    }
    TestEditorHost view;
    // A marker that no stored panel contains: if the load wrote to the shown grid, it would be
    // replaced.
    view.Shown(AuxGrid::SourceExclude).SetValue(1, 1, "ON SCREEN");
    auto editor = EditorOnScreen(view);
    ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadForSend), 1);
    EXPECT_EQ(view.Shown(AuxGrid::SourceExclude).GetValue(1, 1), "ON SCREEN");
    EXPECT_EQ(view.Build(AuxGrid::SourceExclude).GetValue(1, 1), "CAM    2") << "the build set";
    EXPECT_EQ(Keys(*editor)[0], "CAM    1") << "mode 2 reads the stored copy";

    auto temporary = Editor();  // a run's editor, without a view
    ASSERT_EQ(temporary->LoadDevice("PANEL A", CRlpEditor::kLoadForSend), 1);
    // Without a view there are no build grids to borrow, so the editor fills grids of its own.
    EXPECT_EQ(temporary->GetSourceExcludeList().GetValue(1, 1), "CAM    2") << "its own grids";
}

// Valid names must come back with their inner blanks, while a destination among the sources and an
// unknown name must not come back at all.
TEST_F(RlpEditorTest, ExcludedNamesWithBlanksSurviveStoreAndLoad)
{
    MakePanel("PANEL A", {});
    {
        TestEditorHost view;
        auto editor = EditorOnScreen(view);
        ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
        CAuxGridTable& sources = view.Shown(AuxGrid::SourceExclude);
        CAuxGridTable& dests = view.Shown(AuxGrid::DestinationExclude);
        sources.SetValue(1, 1, "CAM    1");
        sources.SetValue(2, 1, "MON    1");  // a destination under the source header
        dests.SetValue(1, 1, "MON    1");
        dests.SetValue(2, 1, "NOTHING");
        ASSERT_EQ(editor->StoreToDataStore("PANEL A"), 1);
    }
    // A new view starts with its own grids, so the empty second rows below are the result of the
    // load and not remains of the typing.
    TestEditorHost view;
    auto reread = EditorOnScreen(view);
    ASSERT_EQ(reread->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(view.Shown(AuxGrid::SourceExclude).GetValue(1, 1), "CAM    1");
    EXPECT_EQ(view.Shown(AuxGrid::SourceExclude).GetValue(2, 1), "");
    EXPECT_EQ(view.Shown(AuxGrid::DestinationExclude).GetValue(1, 1), "MON    1");
    EXPECT_EQ(view.Shown(AuxGrid::DestinationExclude).GetValue(2, 1), "");
    EXPECT_EQ(reread->IsKnownExcludeName(0, "CAM"), 1) << "the group form of an ungrouped name";
    // An empty cell does not count as a known name, or blank rows would pass the check.
    EXPECT_EQ(reread->IsKnownExcludeName(0, ""), 0);
}

// OK is a store followed by the cancel step. When the store fails, the cancel step must not run,
// since the edit then exists nowhere but in this editor.
TEST_F(RlpEditorTest, OkStoresAndCancelsAFailedStoreKeepsTheSession)
{
    MakePanel("PANEL A", {});
    auto editor = Editor();
    // Asks for the edit copy though none exists; the load still succeeds, from the stored panel.
    ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadEditCopy), 1);
    editor->AssignSource(0, "VTR");
    EXPECT_EQ(editor->OnOK(), 1);
    EXPECT_EQ(editor->cancelFaceCalls, 1);
    EXPECT_EQ(StoredKeys("PANEL A")[0], "VTR     ");

    auto orphan = OrphanEditor();
    orphan->AssignSource(0, "VTR");
    // Answers are used in the order queued: Yes goes to the question about storing over the unread
    // copy, and OK to the message that the store failed because GONE has no store object.
    Prompts().AnswerMessage(IDYES);  // its copy could not be read: store over it all the same
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(orphan->OnOK(), 0);
    EXPECT_EQ(orphan->cancelFaceCalls, 0);
    EXPECT_EQ(Prompts().Texts(), (std::vector<std::string>{
                                     "The stored configuration of GONE could not be read. Store this panel over it?",
                                     "Data could not be stored for device GONE"}));
    EXPECT_EQ(orphan->GetKeySource(0), "VTR     ") << "the edit is still there";
}

// Backup and programming must follow a successful store. With the orphan the store fails, and the
// empty call list shows that neither was started.
TEST_F(RlpEditorTest, ProgramStoresFirstAndStopsWhenTheStoreFails)
{
    MakePanel("PANEL A", {});
    auto editor = Editor();
    ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    editor->AssignSource(2, "CAM    2");
    editor->OnProgram();
    EXPECT_EQ(calls, (std::vector<std::string>{"backup 2", "program PANEL A"}));
    EXPECT_EQ(StoredKeys("PANEL A")[2], "CAM    2") << "the device gets what is on screen";

    // The list belongs to the fixture, so the calls of the first half are removed before checking
    // that the second half makes none.
    calls.clear();
    auto orphan = OrphanEditor();
    Prompts().AnswerMessage(IDYES);
    Prompts().AnswerMessage(IDOK);
    orphan->OnProgram();
    EXPECT_EQ(calls, std::vector<std::string>{});
    EXPECT_EQ(Prompts().Texts(), (std::vector<std::string>{
                                     "The stored configuration of GONE could not be read. Store this panel over it?",
                                     "Data could not be stored for device GONE"}));
}

// The session remembers which stored text the tab started from. A program or OK compares the store
// with it and asks if another editor has changed the panel since.
TEST_F(RlpEditorTest, ProgramAsksOverAnOutsideChangeAndGoesOnFromWhatItStored)
{
    MakePanel("PANEL A", {"CAM    1"});
    TestEditorHost view;
    auto editor = EditorOnScreen(view);
    editor->ShowSession(&Tab("PANEL A"));
    ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    editor->AssignSource(2, "CAM    2");
    editor->OnProgram();
    EXPECT_EQ(calls, (std::vector<std::string>{"backup 2", "program PANEL A"}));
    // An edit after Program, followed by OK, shows that Program moved the session's base on to the
    // text it stored; with the old base, OK would ask about the tab's own change.
    editor->AssignSource(3, "VTR");
    EXPECT_EQ(editor->OnOK(), 1);
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{}) << "what Program stored is no outside change";
    EXPECT_EQ(StoredKeys("PANEL A")[3], "VTR     ");

    // Another writer stores the panel while the tab is open: No keeps its change.
    calls.clear();
    // Loading again takes the present stored text as the base before the other editor changes it.
    ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    editor->AssignSource(2, "CAM    1");
    {
        // This editor has no session and therefore no base, so its store goes through without a
        // question.
        auto other = Editor();
        ASSERT_EQ(other->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
        ASSERT_EQ(other->AssignSource(0, "VTR"), 1);
        ASSERT_EQ(other->StoreToDataStore("PANEL A"), 1);
    }
    Prompts().AnswerMessage(IDNO);
    editor->OnProgram();
    EXPECT_EQ(calls, std::vector<std::string>{});
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{
                                     "PANEL A was changed outside its tab while the tab was open: another editor "
                                     "stored it. Yes stores the "
                                     "tab's version over that change and programs the device with it; No stores "
                                     "and programs nothing."});
    // Key 0 shows the other editor's change was kept. Key 2 still has CAM    2 from the first
    // Program, not the CAM    1 assigned in the tab afterwards.
    EXPECT_EQ(StoredKeys("PANEL A")[0], "VTR     ");
    EXPECT_EQ(StoredKeys("PANEL A")[2], "CAM    2") << "the tab's edit was not stored";
}

TEST_F(RlpEditorTest, TheTabsBaseGoesWithItsSessionHoweverTheTabCloses)
{
    MakePanel("PANEL A", {"CAM    1"});
    TestEditorHost view;
    CFakePanel4 editor(Context());
    editor.SetParentView(&view);
    // Plays the other editor: it loads, changes key 0 and stores. Each call uses another source
    // than the one before, so the stored text really changes. A failed ASSERT leaves the lambda
    // and not the test.
    auto storeFromOutside = [this](const std::string& source) {
        auto other = Editor();
        ASSERT_EQ(other->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
        ASSERT_EQ(other->AssignSource(0, source), 1);
        ASSERT_EQ(other->StoreToDataStore("PANEL A"), 1);
    };

    // The sessions are opened by the tab's configure, never by a load: an editor handed none
    // has no base and asks nothing.
    ASSERT_EQ(editor.LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(sessions.GetSessions(), std::vector<std::string>{});
    storeFromOutside("SERVER 4");
    EXPECT_EQ(editor.OnOK(), 1);
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{});

    editor.ShowSession(&sessions.Open("PANEL A"));
    ASSERT_EQ(editor.LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    storeFromOutside("VTR");
    Prompts().AnswerMessage(IDNO);
    // Answering No still returns 1. The tab may close, because the user has decided; 0 is the
    // result of a store that failed.
    EXPECT_EQ(editor.OnOK(), 1);
    EXPECT_EQ(Prompts().Texts().size(), 1u) << "the session's base tells the outside change";
    Prompts().Reset();

    // Closed otherwise than by its OK or Cancel (a deleted device, a paste, a new document): a
    // tab opened again under that name carries nothing of the closed one.
    ASSERT_EQ(editor.LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    CEditSession& closed = *sessions.Find("PANEL A");
    // The editor was given the address of the session, so it lets go of it before the list ends
    // the session.
    editor.ForgetSession(closed);
    sessions.End(closed);
    // The new session is shown without a load, so it has no base. If anything of the closed
    // session had survived under the name, the outside change would bring up a question.
    editor.ShowSession(&sessions.Open("PANEL A"));
    storeFromOutside("SERVER 4");
    EXPECT_EQ(editor.OnOK(), 1);
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{});
}

// Both names are sixteen characters long and differ in the last one, which the edit copy name
// replaces with $. Their copies would be one store entry, so the second tab is refused on opening,
// and its edit copy is refused on leaving.
TEST_F(RlpEditorTest, SecondSessionUnderTheSameEditCopyNameIsRefused)
{
    const std::string first = "STUDIO PANEL 01A";
    const std::string second = "STUDIO PANEL 01B";
    // The rest of the test means nothing unless the two names really collide.
    ASSERT_EQ(CModelNames::MakeEditCopyName(first), CModelNames::MakeEditCopyName(second));
    MakePanel(first, {"CAM    1"});
    MakePanel(second, {"VTR"});
    openSessions = {first, second};

    auto editor = Editor();
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(editor->LoadDevice(second, CRlpEditor::kLoadEditCopy), 0);
    ASSERT_EQ(Prompts().Texts().size(), 1u);
    EXPECT_NE(Prompts().Texts()[0].find("STUDIO PANEL 01A"), std::string::npos);
    EXPECT_EQ(editor->GetOpenDeviceName(), "") << "nothing was opened";

    Prompts().Reset();
    // With the first device's tab closed, the second may be opened. The first is then put back in
    // the list to reach the other check, the one made when the edit copy is written.
    openSessions = {second};
    editor->ShowSession(&Tab(second));
    ASSERT_EQ(editor->LoadDevice(second, CRlpEditor::kLoadEditCopy), 1);
    openSessions = {first, second};
    Prompts().AnswerMessage(IDOK);
    editor->StoreEditCopy();
    EXPECT_FALSE(Listed(CModelNames::MakeEditCopyName(second))) << "would overwrite the other device's unsaved edit";
    EXPECT_EQ(Prompts().Texts().size(), 1u);
}

// The replay goes through the panels one after another. Panel A has the source status switched on
// and panel B has no line for it, so an editor shared between them would carry the flag from A to
// B.
TEST_F(RlpEditorTest, ReplayRunsEachPanelOnAFreshEditor)
{
    MakePanel("PANEL A", {"CAM    1", "VTR", "", ""});
    {
        auto editor = Editor();
        ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
        editor->ToggleCustomStatus(1);
        ASSERT_EQ(editor->StoreToDataStore("PANEL A"), 1);
    }
    // Panel B's file has no misc section: a reader sets only what the file names.
    MakePanel("PANEL B", {"", "", "CAM    2", "VTR"});
    std::string fileB = Read("PANEL B");
    const size_t misc = fileB.find(panelfile::kMisc);
    // Erases from the section header through the empty line that ends the section. With the header
    // at 100 and the empty line found at 160, that is 160 + 4 - 100 = 64 characters, the 4 being
    // the two line ends themselves.
    fileB.erase(misc, fileB.find("\r\n\r\n", misc) + 4 - misc);
    ASSERT_EQ(store.WriteDeviceData("PANEL B", fileB), 1);
    MakePanel("PANEL C", {"CAM    2"});
    // Panel C has no VTR on its keys. Its text is kept to show it is not written again.
    const std::string fileC = Read("PANEL C");
    // The family has to be registered before the messages are applied, since the replay reaches
    // the panels through it.
    ASSERT_EQ(RegisterFakeFamily(), 7);

    edit_message deleted;
    deleted.kind = CEditMessageQueues::kSourceDeleted;
    deleted.name = "VTR     ";  // the catalogue's 8-character name
    store.QueueEditMessage(1, deleted);
    store.ApplyEditMessagesToPanels();

    EXPECT_EQ(StoredKeys("PANEL A"), (std::vector<std::string>{"CAM    1", "", "", ""}));
    EXPECT_EQ(StoredKeys("PANEL B"), (std::vector<std::string>{"", "", "CAM    2", ""}));
    EXPECT_EQ(Read("PANEL B").find("CAM    1"), std::string::npos) << "nothing of panel A in panel B";
    EXPECT_NE(Read("PANEL A").find("CUSTOM_STATUS_SRC:    @TRUE"), std::string::npos);
    // Panel B was rendered again because a key was cleared, so its misc section is back, filled
    // from the defaults of a new editor.
    EXPECT_NE(Read("PANEL B").find("CUSTOM_STATUS_SRC:    @FALSE"), std::string::npos) << "panel A's flag stayed in A";
    EXPECT_EQ(Read("PANEL C"), fileC) << "nothing cleared, nothing stored";
}

TEST_F(RlpEditorTest, ReplayWithAnEmptyQueueDoesNotLoad)
{
    auto editor = Editor();
    // The device does not exist, so a load would show a message. With nothing queued, the call
    // returns 1 before it gets that far.
    EXPECT_EQ(editor->ApplyDeviceDeletions("NOPE"), 1);
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{});
}

// The run's model is first loaded from the store and later altered in memory alone. A refresh that
// follows the alteration must have used the run's model; one that does not must have loaded a
// controller itself.
TEST_F(RlpEditorTest, RefreshUsesTheRunsControllerModel)
{
    MakePanel("PANEL A", {"CAM    1", "VTR"});
    ASSERT_EQ(RegisterFakeFamily(), 7);
    CRunControllerModel run(EditorContext{&store, {}});
    CQX7Editor& controller = run.Model;
    ASSERT_EQ(controller.LoadFromDataStore(CRlpEditor::kLoadStored, controller.FindControllerName()), 1);

    // The extra line end is harmless to the reader but not part of a rendered file, so its absence
    // afterwards proves the panel was rendered and stored anew.
    ASSERT_EQ(store.WriteDeviceData("PANEL A", Read("PANEL A") + "\r\n"), 1);
    EXPECT_TRUE(Refresh("RLP-SD16", "PANEL A", &run));
    EXPECT_TRUE(Read("PANEL A").ends_with("[END_CONFIG_FILE]\r\n\r\n")) << "rendered again";
    EXPECT_EQ(StoredKeys("PANEL A"), (std::vector<std::string>{"CAM    1", "VTR     ", "", ""}));

    // Names resolve through the run's model, not a controller the editor loads itself.
    CSrcDestDeviceDef vtr;
    ASSERT_EQ(controller.Sources.CopyDevice(5, vtr), 1);
    // Leaves the run's model with VTR as its one source. CAM    1 no longer resolves there, though
    // the store's controller still has it, and so it disappears from the refreshed panel.
    controller.Sources.ClearAll();
    ASSERT_GE(controller.Sources.AddDevice(vtr), 0);
    EXPECT_TRUE(Refresh("RLP-SD16", "PANEL A", &run));
    EXPECT_EQ(Read("PANEL A").find("CAM    1"), std::string::npos);
    EXPECT_TRUE(Refresh("RLP-SD16", "PANEL A")) << "without a run's model it loads its own";
    EXPECT_FALSE(Refresh("MKP-1", "PANEL A", &run)) << "no family for that kind";

    // A stored copy that cannot be loaded is neither refreshed nor stored over.
    Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(Refresh("RLP-SD16", "GONE"));
    // The failed refresh must not create the device by storing to it.
    EXPECT_EQ(store.FindDeviceIndex("GONE"), -1);
}

// A send run's refresh works on the copy the run has just read, not on a second reading of the
// store: here the bytes handed over are another panel's, and the refreshed panel is theirs.
TEST_F(RlpEditorTest, RefreshWorksOnTheCopyTheRunRead)
{
    MakePanel("PANEL A", {"CAM    1", "VTR"});
    MakePanel("PANEL B", {"", "VTR", "CAM    1"});
    ASSERT_EQ(RegisterFakeFamily(), 7);
    const std::string read = Read("PANEL B");
    // Panel B's text is handed over for panel A. If the refresh read the store again, A would keep
    // its own keys.
    EXPECT_TRUE(Refresh("RLP-SD16", "PANEL A", nullptr, &read));
    EXPECT_EQ(StoredKeys("PANEL A"), (std::vector<std::string>{"", "VTR     ", "CAM    1", ""}));
    EXPECT_EQ(Read("PANEL B"), read);
}

// The editor borrows the run's controller after the load and must have its own copy by the time it
// changes something, because the run uses the same model for other panels.
TEST_F(RlpEditorTest, ChangesToTheRunsModelStayInTheEditor)
{
    MakePanel("PANEL A", {"VTR"});
    CQX7Editor controller(EditorContext{&store, {}});
    ASSERT_EQ(controller.LoadFromDataStore(CRlpEditor::kLoadStored, controller.FindControllerName()), 1);
    controller.SrcCustomStatus.resize(2);
    for (int i = 0; i < 2; ++i) {
        // Two rows, device 1 first and device 5 second, so moving device 5 to the front gives an
        // order that can be told from the old one.
        controller.SrcCustomStatus[i].rowIndex = i;
        controller.SrcCustomStatus[i].deviceIndex = i == 0 ? 1 : 5;
        controller.SrcCustomStatus[i].names8[0] = "LIVE";
    }
    auto editor = Editor();
    ASSERT_EQ(editor->LoadDeviceWithController("PANEL A", CRlpEditor::kLoadForSend, controller), 1);
    // Same address: up to here nothing has been copied.
    EXPECT_EQ(&editor->GetController(), &controller);
    editor->ToggleCustomStatus(1);
    editor->MoveButtonStatusFirst({5});
    EXPECT_EQ(editor->GetController().SrcCustomStatus[0].deviceIndex, 5);
    EXPECT_EQ(controller.SrcCustomStatus[0].deviceIndex, 1) << "the run's model is untouched";
}

TEST_F(RlpEditorTest, LevelMappingKeepsTheDialogsMapOnlyOnOk)
{
    MakePanel("PANEL A", {});
    auto editor = Editor();
    ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    int shownRows = 0;
    const auto remap = [&](int answer) {
        return [&, answer](ModalDialog& modal) {
            // A cast to a reference throws if some other dialog is opened, so the test cannot pass
            // on the wrong one.
            auto& dialog = dynamic_cast<CLogtoPhy&>(modal);
            EXPECT_EQ(dialog.LogicalNames[0], "VIDEO");
            EXPECT_EQ(dialog.LogicalNames[1], "");
            EXPECT_EQ(dialog.LogicalNames[2], "AUDIO");
            // The map starts with each level on itself, entry 1 holding 1. Setting entry 0 to 5 is
            // therefore a real change.
            EXPECT_EQ(dialog.LevelMap[1], 1);
            shownRows = dialog.LevelCount;
            dialog.LevelMap[0] = 5;
            return answer;
        };
    };
    Prompts().AnswerDialog(remap(IDCANCEL));
    // The argument decides the rows offered: 1 gives 8 rows here and 0 gives 16 below.
    editor->EditLevelMapping(1);
    EXPECT_EQ(shownRows, 8);
    // The dialog wrote 5 into its own map; after Cancel the editor's map still has 0.
    EXPECT_EQ(editor->GetLevelMap()[0], 0);
    EXPECT_EQ(editor->GetLevelMapButtonMode(), 2);
    Prompts().AnswerDialog(remap(IDOK));
    editor->EditLevelMapping(0);
    EXPECT_EQ(shownRows, 16);
    EXPECT_EQ(editor->GetLevelMap()[0], 5);
    EXPECT_EQ(editor->GetLevelMapButtonMode(), 0);
}

// A send run on the scheduler's thread and the editor on screen render at the same time;
// each stores only its own panel's text.
TEST_F(RlpEditorTest, RendersOnTwoThreadsNeverMix)
{
    MakePanel("PANEL A", {"CAM    1", "CAM    1", "CAM    1", "CAM    1"});
    MakePanel("PANEL B", {"VTR", "VTR", "VTR", "VTR"});
    ASSERT_EQ(RegisterFakeFamily(), 7);
    // Both threads add to this counter, so it has to be atomic.
    std::atomic<int> failures{0};
    // No ASSERT may be placed between here and the join: leaving the test early would destroy a
    // running thread object, which ends the whole program.
    std::thread scheduler([&] {
        for (int i = 0; i < 30; ++i)
            failures += !Refresh("RLP-SD16", "PANEL B");
    });
    // A new editor in each round, as the two sides are meant to share the store and the code but
    // no editor.
    for (int i = 0; i < 30; ++i) {
        auto editor = Editor();
        failures += editor->LoadDevice("PANEL A", CRlpEditor::kLoadStored) != 1;
        failures += editor->StoreToDataStore("PANEL A") != 1;
    }
    // The thread has to be finished before the count and the stored panels are read.
    scheduler.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Read("PANEL A").find("VTR"), std::string::npos);
    EXPECT_EQ(Read("PANEL B").find("CAM    1"), std::string::npos);
    EXPECT_EQ(StoredKeys("PANEL B"), (std::vector<std::string>{"VTR     ", "VTR     ", "VTR     ", "VTR     "}));
}

// Pane mode and next exclude row are static, shared by all editors, and making an editor resets
// them. A test that needs other values has to set them after its editor is made.
TEST_F(RlpEditorTest, NewEditorsResetTheSharedPaneValues)
{
    CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::DestinationList);
    CRlpEditor::SetNextExcludeRow(7);
    auto editor = Editor();
    EXPECT_EQ(CRlpEditor::GetPaneMode(), CRlpEditor::PaneMode::PanelKeys);
    EXPECT_EQ(CRlpEditor::GetNextExcludeRow(), 0);
}

// The model's row picks the flash and end-marker variants of the skeleton.
TEST_F(RlpEditorTest, SkeletonFollowsTheModelsRow)
{
    static const FakePanelModel kNamedModel = {"VDP-40", 4};
    static const FakePanelModel kTightModel = {"RLP-2", 4};
    CFakePanelEditor named(kNamedModel, Context());
    const std::string namedFile = named.RenderConfigFile("PANEL V");
    // The header has no system name, so device name and model are joined with a dot: 14
    // characters, filled with 6 blanks to 20.
    EXPECT_NE(namedFile.find("SYSTEM_NAME:   @PANEL V.VDP-40      \r\n"), std::string::npos);
    // The last section, an empty exclude list, ends in three empty lines; the standard marker
    // adds one more.
    EXPECT_TRUE(namedFile.ends_with("EXCLUDE_START]\r\n\r\n\r\n\r\n\r\n[END_CONFIG_FILE]\r\n\r\n"));

    CFakePanelEditor tight(kTightModel, Context());
    // A system name already in the header is written as it is, again filled up to 20 characters.
    tight.GetHeader().systemName = "HALL";
    const std::string tightFile = tight.RenderConfigFile("PANEL T");
    EXPECT_NE(tightFile.find("SYSTEM_NAME:   @HALL                \r\n"), std::string::npos);
    // Four line ends against five above: one ends the header line and three are the empty list,
    // with no extra empty line before the marker.
    EXPECT_TRUE(tightFile.ends_with("EXCLUDE_START]\r\n\r\n\r\n\r\n[END_CONFIG_FILE]\r\n\r\n"));
    EXPECT_TRUE(tightFile.starts_with("#\r\n# Torsane RLP Panel Configuration Data\r\n"));
}

// The first text has a known section ahead of the start mark, the second an unknown one. The known
// one stops the reading, so even the properly placed section after it is ignored; the unknown one
// is passed over.
TEST_F(RlpEditorTest, DefinitionsBeforeTheStartMarkAreNotRead)
{
    auto editor = Editor();
    editor->ParseConfigFile("[VELK_MISC_DEFINITIONS_START]\nCUSTOM_STATUS_SRC:    @TRUE\n"
                            "[CONFIG_DEFINITION_DATA_START]\n[VELK_MISC_DEFINITIONS_START]\nCUSTOM_STATUS_DEST:   @TRUE\n");
    EXPECT_EQ(editor->GetSourceCustomStatus(), 0);
    EXPECT_EQ(editor->GetDestCustomStatus(), 0) << "the reading ended at the first known header";
    // The same editor is used again. Its destination status was 0 after the first text, so the 1
    // expected below comes from this one.
    editor->ParseConfigFile("[UNKNOWN]\n[CONFIG_DEFINITION_DATA_START]\n[VELK_MISC_DEFINITIONS_START]\n"
                            "CUSTOM_STATUS_DEST:   @TRUE\n[END_CONFIG_FILE]\n[VELK_MISC_DEFINITIONS_START]\n"
                            "CUSTOM_STATUS_SRC:    @TRUE\n");
    EXPECT_EQ(editor->GetDestCustomStatus(), 1);
    EXPECT_EQ(editor->GetSourceCustomStatus(), 0) << "nothing after the end marker";
}

// A rebuild needs three things, added one at a time: a view, a place among the editors that view
// holds, and a load that was not made for sending.
TEST_F(RlpEditorTest, OnlyTheEditorOnScreenAsksForAFunctionPaneRebuild)
{
    std::vector<const CFunctionFileMgr*> asked;
    PanelEditorContext context = Context();
    context.rebuildFunctionTree = [&](CFunctionFileMgr* catalogue) { asked.push_back(catalogue); };
    CFakePanel4 editor(context);
    CFunctionFileMgr catalogue;
    editor.RequestFunctionTreeRebuild(&catalogue);
    EXPECT_TRUE(asked.empty()) << "a run's temporary editor";
    TestEditorHost view;
    // Being in this list is what makes the editor one of the view's own; SetParentView alone does
    // not.
    view.held.push_back(&editor);
    editor.SetParentView(&view);
    MakePanel("PANEL A", {});
    ASSERT_EQ(editor.LoadDevice("PANEL A", CRlpEditor::kLoadForSend), 1);
    editor.RequestFunctionTreeRebuild(&catalogue);
    EXPECT_TRUE(asked.empty()) << "a document build's temporary";
    ASSERT_EQ(editor.LoadDevice("PANEL A", CRlpEditor::kLoadEditCopy), 1);
    editor.RequestFunctionTreeRebuild(&catalogue);
    EXPECT_EQ(asked, std::vector<const CFunctionFileMgr*>{&catalogue});
}

// A device opened into a new tab is loaded from its stored copy: its catalogue fills the pane
// too. A temporary that borrows the view (a paste's) never asks.
TEST_F(RlpEditorTest, OpeningANewTabAsksForAFunctionPaneRebuild)
{
    MakePanel("PANEL A", {});
    std::vector<const CFunctionFileMgr*> asked;
    PanelEditorContext context = Context();
    context.rebuildFunctionTree = [&](CFunctionFileMgr* catalogue) { asked.push_back(catalogue); };
    CFunctionFileMgr catalogue;
    TestEditorHost view;
    CFakePanel4 held(context);
    CFakePanel4 borrowing(context);
    view.held.push_back(&held);
    // The two editors do exactly the same and differ only in that the view holds the first. One
    // request in the list is therefore the held editor's.
    for (CFakePanel4* editor : {&held, &borrowing}) {
        editor->SetParentView(&view);
        ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
        editor->RequestFunctionTreeRebuild(&catalogue);
    }
    EXPECT_EQ(asked, std::vector<const CFunctionFileMgr*>{&catalogue});
}

// Needs no store, as it reads the model table and constants of the fake panel. Find is
// dereferenced unchecked, so each name here must be in the table.
TEST(PanelModelColumns, VariantsByModel)
{
    using P = CModelNames::PanelFile;
    EXPECT_TRUE(CModelNames::Find("RLP-2")->panelFile.tightEndMarker);
    EXPECT_FALSE(CModelNames::Find("RLP-2")->panelFile.Has(P::kDestExclude));
    EXPECT_TRUE(CModelNames::Find("VDP-40")->panelFile.namedFlash);
    EXPECT_FALSE(CModelNames::Find("MKPUMD")->panelFile.namedFlash);
    EXPECT_FALSE(CModelNames::Find("RLP-64/8")->panelFile.mode2ReadsStored);
    CFakePanel4 editor({});
    EXPECT_EQ(editor.GetTypeCode(), 16);
    EXPECT_EQ(editor.GetStripMask(), 0xFAF);
}

// The family joins by its table: every model of its kind gets the working view's object of
// its class, the deletion replay and the send runs' refresh, from one factory.
TEST_F(RlpEditorTest, AFamilyRegistersEveryModelOfItsKind)
{
    // The names are copied to strings in table order, and the comparisons below depend on that
    // order, not just on the set of names.
    std::vector<std::string> models;
    for (std::string_view model : CModelNames::ModelsOfKind(CModelNames::EditorKind::Rlp))
        models.emplace_back(model);
    std::vector<std::string> familyModels;
    for (std::string_view model : FakeFamilyTable().Models())
        familyModels.emplace_back(model);
    EXPECT_EQ(familyModels, models) << "the family's table and the model table name the same models";

    ASSERT_EQ(RegisterFakeFamily(), 7);
    std::vector<std::string> classes;
    for (const std::string& model : models) {
        classes.emplace_back(CModelNames::Find(model)->editorClass);
        EXPECT_TRUE(refreshes.Find(model)) << model;
    }
    EXPECT_EQ(hosted, classes) << "one object a class";
    EXPECT_FALSE(refreshes.Find("MKP-XY"));

    // A family whose factory cannot make one of its models registers nothing.
    CRefreshTable other;
    std::vector<std::string> otherHosted;
    CPanelFamilyRegistrar registrar(Context(), store, other,
                                    [&](const std::string& editorClass, std::unique_ptr<CHostedEditor>) {
                                        otherHosted.push_back(editorClass);
                                    });
    PanelFamily partial = FakePanelFamily();
    // The original factory is copied into the lambda before partial.make is replaced. Capturing
    // partial by reference instead would make the lambda call itself without end.
    partial.make = [full = partial.make](const CModelNames::Row& row, const PanelEditorContext& context) {
        return std::string_view(row.model) == "RLP-2" ? nullptr : full(row, context);
    };
    EXPECT_EQ(registrar.RegisterPanelFamily(partial), 0);
    EXPECT_TRUE(otherHosted.empty());
    // RLP-SD16 could have been made, yet it is missing too: a registration is either complete or
    // leaves nothing behind.
    EXPECT_FALSE(other.Find("RLP-SD16"));
}

// What Cancel does on the face is the model's column; the stored copy stays.
TEST_F(RlpEditorTest, CancelDoesWhatTheModelsColumnSays)
{
    // For each model, how often Cancel clears the default destination and which messages the view
    // receives.
    struct Case {
        const char* model;
        int clears;
        std::vector<std::string> view;
    };
    for (const Case& c : {Case{"RLP-SD16", 0, {}}, Case{"RLP-MX/16", 0, {"refresh"}},
                          Case{"RLP-SX/16", 1, {"refresh"}}}) {
        // Adds the model name to any failure in the loop, which otherwise would not show which
        // case it came from.
        SCOPED_TRACE(c.model);
        TestEditorHost view;
        auto editor = FakePanelFamily().make(*CModelNames::Find(c.model), Context());
        auto& fake = dynamic_cast<CFakePanelEditor&>(*editor);
        editor->SetParentView(&view);
        editor->OnCancel();
        EXPECT_EQ(fake.clearDefaultDestinationCalls, c.clears);
        EXPECT_EQ(fake.cancelFaceCalls, 1) << "the family's own part follows";
        EXPECT_EQ(view.messages, c.view);
    }
}

// A pane double click: pane mode 0 appends a source, mode 2 a destination to its exclude list
// at the next exclude row; anything else is the family's assignment.
TEST_F(RlpEditorTest, PaneDoubleClicksFollowThePaneMode)
{
    TestEditorHost view;
    auto editor = EditorOnScreen(view);
    CAuxGridTable& sources = view.Shown(AuxGrid::SourceExclude);
    CAuxGridTable& destinations = view.Shown(AuxGrid::DestinationExclude);
    // Rows are numbered up to and including the row count, so this is the last one that can be
    // written.
    const int lastRow = sources.GetRowCount();

    CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::SourceList);
    // Leaves room for two names. With 10 rows the clicks write rows 9 and 10; the third finds the
    // next row at 11, writes nothing and leaves it at 11. The mode and row are set after the
    // editor is made, since making it resets them.
    CRlpEditor::SetNextExcludeRow(lastRow - 1);
    editor->OnSourceDblClk("CAM    1");
    editor->OnSourceDblClk("CAM    2");
    editor->OnSourceDblClk("VTR");
    EXPECT_EQ(sources.GetValue(lastRow - 1, 1), "CAM    1");
    EXPECT_EQ(sources.GetValue(lastRow, 1), "CAM    2");
    EXPECT_EQ(CRlpEditor::GetNextExcludeRow(), lastRow + 1) << "past the last row nothing is written";
    editor->OnDestinationDblClk("MON    1");
    // In source mode a destination click is not an exclusion but an assignment, recorded with a
    // leading 2; sources are recorded with 1.
    EXPECT_EQ(editor->paneAssignments, std::vector<std::string>{"2 MON    1"});

    CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::DestinationList);
    CRlpEditor::SetNextExcludeRow(3);
    editor->OnDestinationDblClk("MON    1");
    EXPECT_EQ(destinations.GetValue(3, 1), "MON    1");
    EXPECT_EQ(CRlpEditor::GetNextExcludeRow(), 4);
    editor->OnSourceDblClk("VTR");
    CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::PanelKeys);
    editor->OnSourceDblClk("CAM    1");
    // The list has grown since the first check, so the destination from source mode is still in
    // front.
    EXPECT_EQ(editor->paneAssignments, (std::vector<std::string>{"2 MON    1", "1 VTR", "1 CAM    1"}));
}

// A drop succeeds when the drag carries devices, the key exists and the name is in the catalogue
// of the dragged side. With several names the first one counts: VTR before CAM    1 gives device
// 5.
TEST_F(RlpEditorTest, ADeviceDroppedOnAKeyIsFoundInItsSidesCatalogue)
{
    MakePanel("PANEL A", {});
    auto editor = Editor();
    ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    struct Case {
        DeviceDrag drag;
        int key;
        bool half;
        int index;  // the device found, -1 none
    };
    const Case cases[] = {
        {{DragKind::Sources, {"VTR     ", "CAM    1"}}, 2, true, 5},
        {{DragKind::Destinations, {"MON    1"}}, 1, false, 3},
        {{DragKind::Destinations, {"VTR     "}}, 1, false, -1},  // a source is no destination
        {{DragKind::Sources, {"NOWHERE "}}, 1, false, -1},       // not in the catalogue
        {{DragKind::Functions, {"VTR     "}}, 1, false, -1},     // a key-function drag
        {{DragKind::Sources, {}}, 1, false, -1},
        {{DragKind::Sources, {"VTR     "}}, 40, false, -1},      // no such key
    };
    for (const Case& c : cases) {
        // Both values are reset before each case, so a refused drop can be seen to have left them
        // alone.
        editor->SetCurrentButton(0);
        editor->SetLastAssignedName("");
        const CSrcDestDeviceDef* device = editor->DropDeviceOnKey(c.drag, c.key, c.half);
        EXPECT_EQ(device ? device->deviceIndex : -1, c.index) << static_cast<int>(c.drag.kind) << " " << c.key;
        // A drop on the half key sets the top bit: key 2 becomes 0x8002. After a refused drop the
        // button is still the 0 set above.
        EXPECT_EQ(editor->GetCurrentButton(), device ? (c.key | (c.half ? 0x8000 : 0)) : 0);
        EXPECT_EQ(editor->GetLastAssignedName(), device ? device->name8 : "");
    }
}

// One model of another class and one that is no panel at all are refused, and after a refusal the
// editor keeps the model it had.
TEST_F(RlpEditorTest, AnEditorTakesOnlyModelsOfItsOwnClass)
{
    auto editor = Editor();
    EXPECT_TRUE(editor->SelectModel("RLP-SD16"));
    EXPECT_FALSE(editor->SelectModel("RLP-XY/16"));
    EXPECT_FALSE(editor->SelectModel("QX7-REV-02"));
    EXPECT_EQ(editor->GetModel(), "RLP-SD16");
}

}  // namespace
}  // namespace velk::test

// Stored copies that are no panel file, in the running program: every family refuses them by the
// same rule and never stores over them, a send run sends the good panels beside them and names
// each bad one once with its reason, and template panels whose template cannot serve are sent
// and said so.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>

#include <QCoreApplication>
#include <QListWidget>

#include "PanelProgramTest.h"
#include "app/PanelFamilies.h"
#include "app/VelkApp.h"
#include "app/document/DocTransfer.h"
#include "app/frame/MainFrame.h"
#include "app/views/DlgProgDevStatus.h"
#include "app/views/WorkingView.h"
#include "panels/PanelTestData.h"
#include "panels/mkp_template/MkpInheritingEditor.h"
#include "panels/mkp_template/MkpTemplateEditor.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Bytes no text editor would make: seeded, so every run stores the same ones.
std::string RandomBytes(size_t size)
{
    std::mt19937 random(47);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Printable junk with brackets in it, as a file of another program might be.
std::string Garbage(size_t size)
{
    std::string text;
    for (size_t i = 0; text.size() < size; ++i)
        text += Format("[ITEM %zu] value=%zu; ", i, i * 7) + (i % 5 == 0 ? "\r\n" : "");
    return text.substr(0, size);
}

std::string Without(std::string text, std::string_view part)
{
    const size_t at = text.find(part);
    return at == std::string::npos ? text : text.erase(at, part.size());
}

// The kinds of bad copy, each made from a good file of the panel's model; the fault the rule
// names for it.
struct BadCopy {
    const char* kind;
    std::string (*make)(const std::string& good);
    const char* fault;
};

const BadCopy kBadCopies[] = {
    {"random bytes", [](const std::string&) { return RandomBytes(64 * 1024); }, CRlpEditor::kNoStartFault},
    {"one NUL byte", [](const std::string&) { return std::string(1, '\0'); }, CRlpEditor::kNoStartFault},
    {"garbage", [](const std::string&) { return Garbage(4096); }, CRlpEditor::kNoStartFault},
    {"no start mark", [](const std::string& good) { return Without(good, "[CONFIG_DEFINITION_DATA_START]"); },
     CRlpEditor::kNoStartFault},
    {"a run of 0xFF", [](const std::string&) { return std::string(2048, '\xFF'); }, CRlpEditor::kNoStartFault},
    {"cut after its start mark",
     [](const std::string& good) {
         const std::string start = "[CONFIG_DEFINITION_DATA_START]";
         return good.substr(0, good.find(start) + start.size() + 2);
     },
     CRlpEditor::kCutFault},
    {"sections before the start mark",
     [](const std::string& good) { return Without(good, "[CONFIG_DEFINITION_DATA_START]") + "[CONFIG_DEFINITION_DATA_START]\r\n"; },
     CRlpEditor::kBeforeStartFault},
};

class StoredCopiesAppTest : public PanelProgramTest {
protected:
    void SetUp() override
    {
        StartProgram("copies.vlk");
        CQX7Editor controller(Document().GetEditorContext());
        ASSERT_GE(controller.Sources.AddDevice(MakeDevice(5, "VTR", "VTR", {1})), 0);
        ASSERT_GE(controller.Destinations.AddDevice(MakeDevice(2, "MON    1", "M  1", {1})), 0);
        StoreController(controller);
        Prompts().Reset();
    }

    // A new panel, listed and answering the roll call; its good file as the editor renders it.
    std::string AddPanel(const std::string& name, const std::string& model)
    {
        auto editor = MakeEditor(model);
        EXPECT_EQ(editor->CreatePanelDevice(name, model), 1) << name;
        EXPECT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1) << name;
        EXPECT_EQ(editor->StoreToDataStore(name), 1) << name;
        discovery.Add(Discovered(name, model, 4, 1, "127.0.0.1", device.TransferPort(), 3));
        return Read(name);
    }

    std::string Read(const std::string& name)
    {
        std::string bytes;
        EXPECT_EQ(Document().Store.ReadDeviceData(name, bytes), 1) << name;
        return bytes;
    }
    void Store(const std::string& name, const std::string& bytes)
    {
        ASSERT_EQ(Document().Store.WriteDeviceData(name, bytes), 1) << name;
    }

    // The blocks that hold the markers fail their checks from now on (the store is closed for
    // it).
    void DamageBlocksWith(const Strings& markers)
    {
        CTsxDataStore& store = Document().Store;
        const std::string root = store.GetRootDirectory();
        store.CloseStore();
        store.CloseClient();
        const fs::path data = MapDrivePath(root) / CTsxDataStore::kStoreName / "velkdatastore.dat";
        std::string bytes = ReadBytes(data);
        for (const std::string& marker : markers) {
            int flipped = 0;
            for (size_t at = bytes.find(marker); at != std::string::npos; at = bytes.find(marker, at + 1), ++flipped)
                bytes[at] ^= 0x20;
            ASSERT_GT(flipped, 0) << marker;
        }
        std::ofstream(data, std::ios::binary | std::ios::trunc) << bytes;
        ASSERT_GE(store.OpenStore(root, CTsxDataStore::kStoreName, 3), 0);
    }

    // The run's messages on the program-status page (the transfer manager hands them over).
    Strings PageMessages()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QListWidget* list = app.GetWorkingView()->ProgramStatus()->Messages();
        Strings lines;
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }

    // The file names of a transfer's commands.
    static std::set<std::string> FileNames(const ReceivedTransfer& transfer)
    {
        std::set<std::string> names;
        for (const std::string& text : transfer.commandFiles) {
            const size_t end = text.find(".conf");
            const size_t start = text.rfind('/', end) + 1;
            names.insert(text.substr(start, end + 5 - start));
        }
        return names;
    }
};

// One model of each family: its editor, its send-run refresh (or build, for the template
// panels) and its deletion replay refuse every kind of bad copy, by the one rule, with the
// reason, and leave the copy as it is; a panel never written loads its defaults.
TEST_F(StoredCopiesAppTest, EveryFamilyRefusesACopyThatIsNoPanelFileAndNeverStoresOverIt)
{
    edit_message deletion;
    deletion.kind = CEditMessageQueues::kSourceDeleted;
    deletion.name = "VTR     ";
    Document().Store.QueueEditMessage(1, deletion);
    const CRefreshTable& refreshes = Document().Transfers().RefreshTable();
    for (const char* model : {"RLP-SD16", "RLP-32", "VDP-1610", "MKP-XY", "MKP-36", "MKP-48", "MKP-64", "MKPDTA",
                              "MKPUMD"}) {
        SCOPED_TRACE(model);
        const std::string name = std::string("P ") + model;
        const std::string good = AddPanel(name, model);
        ASSERT_NE(good.find("[CONFIG_DEFINITION_DATA_START]"), std::string::npos);

        for (const BadCopy& bad : kBadCopies) {
            SCOPED_TRACE(bad.kind);
            const std::string copy = bad.make(good);
            Store(name, copy);
            const std::string refusal = Format(CRlpEditor::kNotPanelFileRefusal, model, bad.fault);

            auto editor = MakeEditor(model);
            Prompts().Reset();
            Prompts().AnswerMessage(IDOK);
            EXPECT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 0);
            EXPECT_EQ(Prompts().Texts(), Strings{"Data could not be loaded for device " + name});
            EXPECT_EQ(editor->GetRefusal(), refusal);
            EXPECT_TRUE(editor->IsStoredCopyUnread());

            // A send's refresh or build, with the same reason; the deletion replay.
            const auto entry = refreshes.Find(model);
            ASSERT_TRUE(entry);
            CDeviceRefresher::Findings findings;
            Prompts().AnswerMessage(IDOK);
            if (entry->row->refreshLoadMode == CModelNames::kNoRefresh) {
                EXPECT_FALSE(entry->refresher->BuildConfigFile(model, name, copy, nullptr, &findings));
            } else {
                CDeviceRefresher::Call call;
                call.model = model;
                call.deviceName = name;
                call.loadMode = entry->row->refreshLoadMode;
                call.sendRun = true;
                call.findings = &findings;
                EXPECT_FALSE(entry->refresher->Refresh(call));
            }
            EXPECT_EQ(findings.refusal, refusal);
            MakeEditor(model)->ApplyDeviceDeletions(name);
            EXPECT_TRUE(Read(name) == copy) << "never stored over";
        }

        // A panel never written starts from the defaults, as before.
        Store(name, "");
        auto fresh = MakeEditor(model);
        Prompts().Reset();
        EXPECT_EQ(fresh->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        EXPECT_FALSE(fresh->IsStoredCopyUnread());
        EXPECT_EQ(fresh->GetRefusal(), "");
        EXPECT_EQ(Prompts().Texts(), Strings{});
    }
}

// Bad copies of every kind beside good panels in one store: the good panels are sent, each bad
// one is named once with its reason in the run's messages and the program log, with one box,
// and none is stored over.
TEST_F(StoredCopiesAppTest, ASendRunSendsTheGoodPanelsAndNamesEachBadCopyOnce)
{
    app.GetDeviceManager()->SetCallback(&CVelkApp::OnDeviceManagerEvent, &app);
    AddPanel("GOOD SD", "RLP-SD16");
    AddPanel("GOOD XY", "MKP-XY");
    AddPanel("GOOD VDP", "VDP-1610");
    AddPanel("GOOD 64", "MKP-64");

    // Two damaged copies: a panel's, and a template's that another panel names (read for both).
    const std::string dmgFile = AddPanel("DMG", "RLP-SD16");
    Store("DMG", dmgFile + "# THE BLOCK OF DMG\r\n");
    const std::string dmg64File = AddPanel("DMG 64", "MKP-64");
    Store("DMG 64", dmg64File + "# THE BLOCK OF DMG 64\r\n");
    AddPanel("USES DMG 64", "MKP-64");
    {
        auto editor = MakeEditor("MKP-64");
        auto* panel = dynamic_cast<CMkpInheritingEditor*>(editor.get());
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->LoadDevice("USES DMG 64", CRlpEditor::kLoadStored), 1);
        panel->ChooseTemplate("DMG 64");
        ASSERT_EQ(panel->StoreToDataStore("USES DMG 64"), 1);
    }
    const std::string usesDmg64 = Read("USES DMG 64");
    DamageBlocksWith({"THE BLOCK OF DMG\r", "THE BLOCK OF DMG 64"});
    struct Bad {
        const char* name;
        const char* model;
        std::string copy;  // empty: made from the model's good file
        const char* reason;
    };
    const std::string nostart = Without(AddPanel("NO START", "MKP-36"), "[CONFIG_DEFINITION_DATA_START]");
    const std::string cut = AddPanel("CUT", "RLP-XY/16");
    const std::string before = AddPanel("BEFORE", "MKPUMD");
    const std::vector<Bad> bads = {
        {"RANDOM", "VDP-1610", RandomBytes(10 << 20), "is no VDP-1610 panel file: it has no \"[CONFIG_DEFINITION_DATA_START]\""},
        {"NUL", "MKP-XY", std::string(1, '\0'), "is no MKP-XY panel file: it has no \"[CONFIG_DEFINITION_DATA_START]\""},
        {"GARBAGE", "RLP-SD16", Garbage(4096), "is no RLP-SD16 panel file: it has no \"[CONFIG_DEFINITION_DATA_START]\""},
        {"NO START", "MKP-36", nostart, "is no MKP-36 panel file: it has no \"[CONFIG_DEFINITION_DATA_START]\""},
        {"FF RUN", "MKPDTA", std::string(4096, '\xFF'), "is no MKPDTA panel file: it has no \"[CONFIG_DEFINITION_DATA_START]\""},
        {"CUT", "RLP-XY/16", cut.substr(0, cut.find("[CONFIG_DEFINITION_DATA_START]") + 32),
         "is no RLP-XY/16 panel file: it was cut before its first section"},
        {"BEFORE", "MKPUMD", Without(before, "[CONFIG_DEFINITION_DATA_START]") + "[CONFIG_DEFINITION_DATA_START]\r\n",
         "is no MKPUMD panel file: a section comes before \"[CONFIG_DEFINITION_DATA_START]\""},
        {"M64 A", "MKP-64", Garbage(512), "is no MKP-64 panel file: it has no \"[CONFIG_DEFINITION_DATA_START]\""},
    };
    std::map<std::string, std::string> copies;
    for (const Bad& bad : bads) {
        if (bad.name != std::string("NO START") && bad.name != std::string("CUT") && bad.name != std::string("BEFORE"))
            AddPanel(bad.name, bad.model);
        Store(bad.name, bad.copy);
        copies[bad.name] = bad.copy;
    }
    Strings expectedBoxes = {"The stored configuration of DMG is damaged.",
                             "The stored configuration of DMG 64 is damaged."};
    Strings expectedLines = {"DMG: its stored configuration is damaged: the device was not sent",
                             "DMG 64: its stored configuration is damaged: the device was not sent",
                             "USES DMG 64: the stored configuration of its template DMG 64 could not be read, so what "
                             "the panel inherits is not known: the device was not sent"};
    copies["USES DMG 64"] = usesDmg64;
    for (const Bad& bad : bads) {
        expectedBoxes.push_back(std::string("Data could not be loaded for device ") + bad.name);
        expectedLines.push_back(std::string(bad.name) + ": its stored configuration " + bad.reason +
                                ": the device was not sent");
    }
    Prompts().Reset();
    for (size_t i = 0; i < expectedBoxes.size(); ++i)
        Prompts().AnswerMessage(IDOK);
    std::filesystem::remove(home.ProgramFolder() / "velk.log");

    EXPECT_EQ(Document().SendConfigurationsToAllDevices(1), 1);

    ASSERT_TRUE(device.WaitForTransfers(1, 10s));
    EXPECT_EQ(FileNames(device.Transfers().at(0)),
              (std::set<std::string>{"good_sd.conf", "good_xy.conf", "good_vdp.conf", "good_64.conf"}));
    Strings boxes = Prompts().Texts();
    std::sort(boxes.begin(), boxes.end());
    std::sort(expectedBoxes.begin(), expectedBoxes.end());
    EXPECT_EQ(boxes, expectedBoxes) << "one box a bad copy";

    const Strings page = PageMessages();
    const std::string log = ReadBytes(home.ProgramFolder() / "velk.log");
    for (const std::string& line : expectedLines) {
        EXPECT_EQ(std::count(page.begin(), page.end(), line), 1) << line << " among " << ::testing::PrintToString(page);
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    for (const auto& [name, copy] : copies)
        EXPECT_TRUE(Read(name) == copy) << name << " never stored over";
    // The run's end line comes once its transfers have ended.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!startup->MainFrame()->GetStatusMessage().starts_with("Sending configurations ended") &&
           std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(startup->MainFrame()->GetStatusMessage(),
              "Sending configurations ended: 4 devices submitted for programming, 0 skipped, 11 failed");
}

// Programming one device whose copy is bad: nothing is queued and the user is told the true
// reason, once, not that the device has no configuration.
TEST_F(StoredCopiesAppTest, ProgrammingOneBadCopyTellsItsReason)
{
    AddPanel("DMG", "RLP-SD16");
    Store("DMG", Read("DMG") + "# THE BLOCK OF DMG\r\n");
    DamageBlocksWith({"THE BLOCK OF DMG"});
    AddPanel("GARBAGE", "MKP-XY");
    Store("GARBAGE", Garbage(4096));
    const struct {
        const char* name;
        Strings told;
    } cases[] = {
        {"DMG",
         {"The stored configuration of DMG is damaged.",
          "DMG: its stored configuration is damaged: the device was not sent"}},
        {"GARBAGE",
         {"Data could not be loaded for device GARBAGE",
          "GARBAGE: its stored configuration is no MKP-XY panel file: it has no "
          "\"[CONFIG_DEFINITION_DATA_START]\": the device was not sent"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prompts().Reset();
        for (size_t i = 0; i < c.told.size(); ++i)
            Prompts().AnswerMessage(IDOK);
        EXPECT_EQ(Document().ProgramDevice(c.name), 1);
        EXPECT_EQ(Prompts().Texts(), c.told);
    }
    EXPECT_FALSE(device.WaitForTransfers(1, 300ms)) << "nothing was sent";
}

// Template panels whose template cannot serve them are sent as they stand, and the run says why
// they inherit nothing or only part: a template that is not a device of the configuration, two
// panels that name each other, a panel that names itself.
TEST_F(StoredCopiesAppTest, TemplatePanelsWhoseTemplateCannotServeAreSentAndSaidSo)
{
    app.GetDeviceManager()->SetCallback(&CVelkApp::OnDeviceManagerEvent, &app);
    for (const char* name : {"T48 A", "T48 B", "T48 SELF", "T48 LOST"})
        AddPanel(name, "MKP-48");
    const std::pair<const char*, const char*> choices[] = {
        {"T48 A", "T48 B"}, {"T48 B", "T48 A"}, {"T48 SELF", "T48 SELF"}, {"T48 LOST", "NOBODY"}};
    for (const auto& [name, templateName] : choices) {
        auto editor = MakeEditor("MKP-48");
        auto* panel = dynamic_cast<CMkpTemplateEditor*>(editor.get());
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        panel->ChooseTemplate(templateName);
        ASSERT_EQ(panel->StoreToDataStore(name), 1);
    }
    Prompts().Reset();

    EXPECT_EQ(Document().SendConfigurationsToAllDevices(1), 1);

    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    EXPECT_EQ(FileNames(device.Transfers().at(0)),
              (std::set<std::string>{"t48_a.conf", "t48_b.conf", "t48_self.conf", "t48_lost.conf"}));
    const Strings page = PageMessages();
    for (const std::string line : {
             "T48 A: its template T48 B names T48 A as its template in turn; only the template's own keys are inherited",
             "T48 B: its template T48 A names T48 B as its template in turn; only the template's own keys are inherited",
             "T48 SELF: the panel names itself as its template; no template is used",
             "T48 LOST: its template NOBODY is not a device of the configuration; no template is used"})
        EXPECT_EQ(std::count(page.begin(), page.end(), line), 1) << line << " among " << ::testing::PrintToString(page);
    EXPECT_EQ(Prompts().Texts(), Strings{});
}

}  // namespace
}  // namespace velk::test

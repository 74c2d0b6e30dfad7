// The two device panes: the active devices as a simulated device on the network reports them
// (in a network namespace of the test's own), the destination and source trees, the palette
// and device creation by click and by drag.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include "app/ControllerServices.h"
#include "app/VelkApp.h"
#include "app/document/DeviceSendRuns.h"
#include "app/document/VelkDoc.h"
#include "app/frame/ActiveDevDockingWnd.h"
#include "app/frame/AddDeviceDlg.h"
#include "app/frame/DevTypeDockingWnd.h"
#include "app/frame/DeviceNameDlg.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "app/frame/RLPNewPanelTypeSelDlg.h"
#include "app/views/WorkingView.h"
#include "controller/QX7Editor.h"
#include "RecordingEditor.h"
#include "RecordingSendRuns.h"
#include "SendRunHold.h"
#include "WindowInput.h"
#include "model/DeviceDiscovery.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "support/FastRollCall.h"
#include "support/NetworkNamespace.h"
#include "support/ScriptedPrompt.h"
#include "support/SimulatedDevice.h"
#include "support/SkipOrFail.h"
#include "support/TestFolder.h"
#include "transfer/TSConnectorThread.h"
#include "app/dialogs/TargetDescDlg.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

using namespace std::chrono_literals;

constexpr const char* kVtrDescription =
    "Second tape machine in edit suite B used for ingest and playout of archive material";

CSrcDestDeviceDef CatalogueEntry(int index, const std::string& name8, const std::string& description = {})
{
    CSrcDestDeviceDef device;
    device.deviceIndex = index;
    device.name8 = name8;
    device.description = description;
    device.levelCount = 16;
    return device;
}

std::vector<std::string> Messages()
{
    std::vector<std::string> texts;
    for (const PromptRecord& record : Prompts().Records())
        if (record.kind == "message")
            texts.push_back(record.text);
    return texts;
}

// The tree as text: one line per item, indented two blanks a level.
void Dump(QTreeWidgetItem* item, int depth, std::vector<std::string>& lines)
{
    lines.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + item->text(0).toStdString());
    for (int i = 0; i < item->childCount(); ++i)
        Dump(item->child(i), depth + 1, lines);
}

std::vector<std::string> Dump(QTreeWidget& tree)
{
    std::vector<std::string> lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        Dump(tree.topLevelItem(i), 0, lines);
    return lines;
}

QTreeWidgetItem* Find(QTreeWidget& tree, const std::string& text)
{
    const auto found = tree.findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// Selects the item alone, as a click on it does, and gives the point of the click.
QPoint Select(QTreeWidget& tree, const std::string& text)
{
    QTreeWidgetItem* item = Find(tree, text);
    EXPECT_NE(item, nullptr) << text;
    if (!item)
        return {};
    tree.clearSelection();
    item->setSelected(true);
    return tree.visualItemRect(item).center();
}

// What both panes need: a document, the main tab strip and the application state.
class PaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.Navigation.CurrentViewName = "mainview";
        strip.AttachToNavigation();
        ASSERT_EQ(doc.OnNewDocument(), 1);
        app.SetDocument(&doc);
        doc.SendRuns = &sendRuns;
        doc.DeviceTypes.FillBuiltInTypes();
    }

    void TearDown() override
    {
        doc.OnCloseDocument();
        app.SetDocument(nullptr);
        app.Navigation.AttachStrip({});
    }

    void Show(QWidget& pane)
    {
        pane.resize(260, 400);
        pane.show();
    }

    TestHome home;
    // What the recording editors were asked; it outlives the strip that holds them.
    std::vector<std::string> log;
    CVelkApp app;
    CVelkDoc doc{app.DocumentParts()};
    CMainWinTab strip{app};
    CQX7ControllerServices controller{EditorContext{&doc.Store, {}}};
    RecordingSendRuns sendRuns;
};

// ---------------------------------------------------------------------------------------------
// The active-devices pane with a device on the network.

RollCallAnswer Answer(const std::string& name, const std::string& model, int type, int family, uint16_t mask = 0)
{
    RollCallAnswer answer;
    answer.name = name;
    answer.model = model;
    answer.type = type;
    answer.family = family;
    answer.mask = mask;
    answer.port = 5001;
    answer.nodeId = 7;
    return answer;
}

class ActiveDevicesPaneTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        if (!EnterOwnNetworkNamespace())
            VELK_SKIP_OR_FAIL() << "this machine refuses a network namespace";
        // The default broadcast to port 5580 reaches the device inside the namespace.
        ASSERT_TRUE(device.StartRollCall("0.0.0.0", 5580));
        device.SetDevices({Answer("PANEL 7", "MKP-64", 2, 2, 0x0011), Answer("QX MAIN", "QX7-WBP3", 1, 1),
                           Answer("MON 1", "VDP-40 REV", 4, 4)});
        rollCall().SetTiming(FastRollCallTiming());
        rollCall().SetRefreshFlags(&app.Flags.DevicesChangedFlag, &app.Flags.DeviceTypesChangedFlag);
        InstallDeviceDiscovery(&rollCall());
        ASSERT_TRUE(rollCall().Start());
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        CDeviceRecord found;
        while (!rollCall().FindDevice("MON 1", found) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(rollCall().FindDevice("MON 1", found));
        pane = std::make_unique<CActiveDevDockingWnd>(app, controller, rollCall());
        Show(*pane);
    }

    void TearDown() override
    {
        rollCall().Stop(true);
        InstallDeviceDiscovery(nullptr);
        pane.reset();
        PaneTest::TearDown();
    }

    TSConnectorThread& rollCall() { return *app.GetConnectorThread(); }
    QTreeWidget& tree() { return *pane->Tree(); }

    // A click on the device, the popup ended with the result; a message may follow.
    void ClickAndAnswer(const std::string& name, int popupResult, bool thenMessage = false)
    {
        const QPoint point = Select(tree(), name);
        Prompts().AnswerDialog([popupResult](ModalDialog& dialog) {
            EXPECT_EQ(dialog.DialogId(), CAddDeviceDlg::kDialogId);
            return popupResult;
        });
        if (thenMessage)
            Prompts().AnswerMessage(IDOK);
        pane->OnClickTree(point);
    }

    SimulatedDevice device;
    std::unique_ptr<CActiveDevDockingWnd> pane;
};

TEST_F(ActiveDevicesPaneTest, TreeShowsFamilyModelAndName)
{
    EXPECT_EQ(pane->ContentCode(), -1);
    pane->OnRefreshTimer();
    EXPECT_EQ(pane->ContentCode(), 10);
    EXPECT_FALSE(pane->DestinationMode());
    EXPECT_EQ(pane->Heading(), "Active Devices on Local Network");
    // Families in the order met, the rest sorted; a model text is shown up to its first blank.
    EXPECT_EQ(Dump(tree()), (std::vector<std::string>{"Master Devices", "  MKP-128", "    PANEL 7", "Router Devices",
                                                      "  QX7-WBP3", "    QX MAIN", "Miscellaneous Devices",
                                                      "  VDP-40", "    MON 1"}));
    EXPECT_EQ(pane->CountDeviceNodes(), 3);
    EXPECT_TRUE(Find(tree(), "Master Devices")->isExpanded());

    // Nothing changed: the tree stays as it is, its selection too.
    QTreeWidgetItem* before = Find(tree(), "PANEL 7");
    before->setSelected(true);
    pane->FillActiveDevices();
    EXPECT_EQ(Find(tree(), "PANEL 7"), before);
    EXPECT_TRUE(before->isSelected());
}

TEST_F(ActiveDevicesPaneTest, AddingADeviceCreatesItOnceThenSaysItIsDefined)
{
    pane->OnRefreshTimer();
    ClickAndAnswer("PANEL 7", CAddDeviceDlg::kAdd);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(doc.Store.GetDeviceCount(), 1);
    CQrtData header;
    ASSERT_EQ(doc.Store.GetDeviceData("PANEL 7", header), 1);
    EXPECT_EQ(header.GetModel(), "MKP-128");
    EXPECT_EQ(header.GetDeviceType(), 2);
    EXPECT_EQ(header.GetDeviceFamily(), 2);
    EXPECT_EQ(header.GetAddress(), "127.0.0.1");
    EXPECT_EQ(header.GetPort(), 5001);
    EXPECT_EQ(header.GetNodeId(), 7);

    ClickAndAnswer("PANEL 7", CAddDeviceDlg::kAdd, true);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Device PANEL 7 already defined in configuration"}));
    EXPECT_EQ(doc.Store.GetDeviceCount(), 1);

    // Cancel, or a click on a family or model node, does nothing.
    ClickAndAnswer("PANEL 7", CAddDeviceDlg::kCancel);
    pane->OnClickTree(Select(tree(), "Master Devices"));
    EXPECT_EQ(doc.Store.GetDeviceCount(), 1);
}

// The store's folder deleted under the document: adding a device that answers says what is
// wrong and adds nothing.
TEST_F(ActiveDevicesPaneTest, NothingIsAddedToAStoreThatIsGone)
{
    pane->OnRefreshTimer();
    const std::string root = doc.Store.GetRootDirectory();
    std::filesystem::remove_all(MapDrivePath(root) / "velkdatastore");
    ClickAndAnswer("PANEL 7", CAddDeviceDlg::kAdd, true);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("The datastore in " + root + " is missing or cannot be read: no device was added.", 0),
              0u)
        << Messages()[0];
    EXPECT_EQ(doc.Store.GetDeviceCount(), 0);
    EXPECT_FALSE(doc.IsModified());
    Prompts().AnswerMessage(IDOK);  // the close says the store was not put back either
}

TEST_F(ActiveDevicesPaneTest, OneControllerAndOneNameWithoutRegardToCase)
{
    pane->OnRefreshTimer();
    ASSERT_EQ(doc.Store.CreateDeviceWithModel("QX OLD", 1, 1, "QX7-REV-02"), 1);
    ASSERT_EQ(doc.Store.CreateDeviceWithModel("panel 7", 4, 1, "RLP-32"), 1);
    ClickAndAnswer("QX MAIN", CAddDeviceDlg::kAdd, true);
    ClickAndAnswer("PANEL 7", CAddDeviceDlg::kAdd, true);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"QX-7 device QX OLD already exists in document.  Currently, only "
                                                    "one QX-7 is allowed in a configuration",
                                                    "Device panel 7 already defined in configuration"}));
    EXPECT_EQ(doc.Store.GetDeviceCount(), 2);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ActiveDevicesPaneTest, NothingIsAddedWhileASendRunReadsTheStore)
{
    pane->OnRefreshTimer();
    DuringASendRun(doc, [this] {
        ClickAndAnswer("PANEL 7", CAddDeviceDlg::kAdd, true);
        Select(tree(), "MON 1");
        pane->OnBeginDrag();
        Prompts().AnswerMessage(IDOK);
        pane->OnLButtonUp();
    });
    EXPECT_EQ(Messages(), std::vector<std::string>(2, CSendRunLock::kRefusedText));
    EXPECT_EQ(doc.Store.GetDeviceCount(), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ActiveDevicesPaneTest, LocateIsForPanelsOnly)
{
    pane->OnRefreshTimer();
    ClickAndAnswer("QX MAIN", CAddDeviceDlg::kLocateOn, true);
    ClickAndAnswer("PANEL 7", CAddDeviceDlg::kLocateOff);
    ClickAndAnswer("MON 1", CAddDeviceDlg::kLocateOn);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"This function is for PANELS only.       "}));
    EXPECT_EQ(sendRuns.calls,
              (std::vector<std::string>{"locate PANEL 7 7 127.0.0.1 5001 0", "locate MON 1 7 127.0.0.1 5001 1"}));
    EXPECT_EQ(doc.Store.GetDeviceCount(), 0);
}

TEST_F(ActiveDevicesPaneTest, DraggedDeviceIsAddedOnRelease)
{
    pane->OnRefreshTimer();
    Select(tree(), "MON 1");
    Find(tree(), "PANEL 7")->setSelected(true);
    pane->OnBeginDrag();
    EXPECT_EQ(app.Drag.DragInProgress, 1);
    EXPECT_EQ(app.Drag.DragKind, DragKind::Destinations);
    EXPECT_EQ(app.Drag.DragSourceText, "PANEL 7");
    EXPECT_EQ(app.Drag.DraggedDeviceNames, (std::list<std::string>{"MON 1", "PANEL 7"}));
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    pane->OnLButtonUp();
    EXPECT_EQ(app.Drag.DragInProgress, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Only the last selected device is added.
    EXPECT_EQ(doc.Store.GetDeviceCount(), 1);
    EXPECT_EQ(doc.Store.GetDeviceModel("PANEL 7"), "MKP-128");
    EXPECT_TRUE(doc.IsModified());

    // A family node dragged adds nothing.
    Select(tree(), "Router Devices");
    pane->OnBeginDrag();
    EXPECT_EQ(app.Drag.DragSourceText, "");
    pane->OnLButtonUp();
    EXPECT_EQ(doc.Store.GetDeviceCount(), 1);
}

TEST_F(ActiveDevicesPaneTest, RightClickShowsTheTargetDescriptionOfAListedDevice)
{
    pane->OnRefreshTimer();
    // Not listed: nothing.
    pane->OnRClickTree(Select(tree(), "MON 1"));
    // A model without a store type: listed all the same.
    doc.Store.CreateDeviceWithModel("MON 1", 4, 4, "VDP-40 REV");
    ASSERT_EQ(doc.Store.GetDeviceType("MON 1"), 4);
    Prompts().AnswerDialog([](ModalDialog& dialog) {
        auto& info = dynamic_cast<CTargetDescDlg&>(dialog);
        EXPECT_EQ(info.Name, "MON 1");
        EXPECT_EQ(info.Address, "127.0.0.1");
        EXPECT_EQ(info.Port, 5001);
        EXPECT_EQ(info.FamilyText, "Miscellaneous");
        EXPECT_EQ(info.TypeText, "RLP Panel");
        return IDOK;
    });
    pane->OnRClickTree(Select(tree(), "MON 1"));
}

// Thousands of devices answering: the pane finds each device's item by its map, a roll call
// that changes a few devices changes only their items, and a return to the System tab with no
// change of the roll call puts the same items back without a look-up. A look-up that walked
// the tree or the list again compares no name through the maps: the counts below fail then.
TEST_F(ActiveDevicesPaneTest, ThousandsOfDevicesCostLogNLookUpsAndATabReturnNone)
{
    constexpr int kDevices = 2048;  // a balanced tree of these is at most 22 names deep
    const auto answers = [](int count, const std::string& changedModel) {
        std::vector<RollCallAnswer> list;
        for (int i = 0; i < count; ++i) {
            const char* models[] = {"MKP-32", "RLP-32", "VDP-40"};
            list.push_back(Answer(velk::Format("DEV %04d", i), i == 5 ? changedModel : models[i % 3], 2 + 2 * (i % 2),
                                  1 + i % 4));
        }
        return list;
    };
    const auto waitFor = [this](const std::string& name, bool listed) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        CDeviceRecord found;
        while (rollCall().FindDevice(name, found) != listed && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return rollCall().FindDevice(name, found) == listed;
    };
    device.SetAnswerRuns(256, 2ms);
    device.SetDevices(answers(kDevices, "MKP-32"));
    ASSERT_TRUE(waitFor("DEV 2047", true));
    ASSERT_TRUE(waitFor("MON 1", false));

    uint64_t before = pane->NameComparisons();
    pane->OnRefreshTimer();
    ASSERT_EQ(pane->CountDeviceNodes(), kDevices);
    const uint64_t filled = pane->NameComparisons() - before;
    EXPECT_GE(filled, static_cast<uint64_t>(kDevices));
    EXPECT_LE(filled, static_cast<uint64_t>(kDevices) * 4 * 24);

    // To a panel's view and back, the roll call unchanged: the same items, no look-up.
    QTreeWidgetItem* kept = Find(tree(), "DEV 0100");
    app.Navigation.CurrentViewName = "MKP-64";
    pane->OnRefreshTimer();
    EXPECT_EQ(pane->CountDeviceNodes(), 0);
    before = pane->NameComparisons();
    app.Navigation.CurrentViewName = "mainview";
    pane->OnRefreshTimer();
    EXPECT_EQ(pane->NameComparisons(), before);
    EXPECT_EQ(Find(tree(), "DEV 0100"), kept);
    EXPECT_TRUE(kept->parent()->isExpanded());

    // One device gone, one of another model: their items alone change, under the right nodes.
    device.SetDevices(answers(kDevices - 1, "MKP-48"));
    ASSERT_TRUE(waitFor("DEV 2047", false));
    before = pane->NameComparisons();
    pane->OnRefreshTimer();
    const uint64_t updated = pane->NameComparisons() - before;
    EXPECT_GE(updated, static_cast<uint64_t>(kDevices)) << "each device looked up through the map";
    EXPECT_LE(updated, static_cast<uint64_t>(kDevices) * 2 * 24);
    EXPECT_EQ(pane->CountDeviceNodes(), kDevices - 1);
    EXPECT_EQ(Find(tree(), "DEV 0100"), kept);
    EXPECT_EQ(Find(tree(), "DEV 2047"), nullptr);
    ASSERT_NE(Find(tree(), "DEV 0005"), nullptr);
    EXPECT_EQ(Find(tree(), "DEV 0005")->parent()->text(0), "MKP-48");
    EXPECT_EQ(Find(tree(), "DEV 0005")->parent()->childCount(), 1);
}

// A face opened (the pane lists its destinations) and closed by its OK (the pane lists the active
// devices again, a device having come meanwhile): the folder a person collapsed stays collapsed,
// the new device in it, and the tree is scrolled where it was.
TEST_F(ActiveDevicesPaneTest, AFacesOkKeepsTheCollapsedFoldersAndTheScrollPlace)
{
    std::vector<RollCallAnswer> answers = {Answer("PANEL 7", "MKP-64", 2, 2, 0x0011),
                                           Answer("QX MAIN", "QX7-WBP3", 1, 1), Answer("MON 1", "VDP-40 REV", 4, 4)};
    for (int i = 0; i < 90; ++i)
        answers.push_back(Answer(velk::Format("DEV %02d", i), i % 2 ? "RLP-32" : "MKP-32", 2, 1 + i % 3));
    const auto answering = [this](const std::string& name) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        CDeviceRecord found;
        while (!rollCall().FindDevice(name, found) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return rollCall().FindDevice(name, found);
    };
    device.SetDevices(answers);
    ASSERT_TRUE(answering("DEV 89"));
    pane->OnRefreshTimer();
    ASSERT_EQ(pane->CountDeviceNodes(), 93);
    Find(tree(), "Router Devices")->setExpanded(false);
    QCoreApplication::processEvents();  // the tree laid out as shown
    QScrollBar& scroll = *tree().verticalScrollBar();
    ASSERT_GT(scroll.maximum(), 0);
    scroll.setValue(scroll.maximum() / 2);
    const int place = scroll.value();

    app.Navigation.CurrentViewName = "MKP-64";
    pane->OnRefreshTimer();
    ASSERT_EQ(pane->Heading(), "Destination Devices");
    answers.push_back(Answer("DEV 90", "RLP-32", 2, 1));
    device.SetDevices(answers);
    ASSERT_TRUE(answering("DEV 90"));
    app.Navigation.CurrentViewName = "mainview";
    pane->OnRefreshTimer();
    QCoreApplication::processEvents();
    ASSERT_EQ(pane->CountDeviceNodes(), 94);
    EXPECT_FALSE(Find(tree(), "Router Devices")->isExpanded());
    EXPECT_EQ(Find(tree(), "DEV 90")->parent()->parent()->text(0), "Router Devices");
    EXPECT_TRUE(Find(tree(), "Master Devices")->isExpanded());
    EXPECT_TRUE(Find(tree(), "DEV 01")->parent()->isExpanded());
    EXPECT_EQ(scroll.value(), place);
}

// ---------------------------------------------------------------------------------------------
// The panes in the other views.

class CataloguePaneTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        strip.Editors().Emplace<RecordingEditor>("CMkp64Editor", "mkp64", log);
        log.clear();
        Show(active);
        Show(types);
    }

    // The controller "QX" with a stored configuration of two destinations and two sources (the
    // catalogue's names are 8 characters, padded with blanks).
    void AddController()
    {
        ASSERT_EQ(doc.Store.CreateDeviceWithModel("QX", 1, 1, "QX7-REV-02"), 1);
        CQX7Editor model(EditorContext{&doc.Store, {}});
        model.Destinations.AddDevice(CatalogueEntry(3, "VTR 2   ", kVtrDescription));
        model.Destinations.AddDevice(CatalogueEntry(1, "CAM 1   "));
        model.Sources.AddDevice(CatalogueEntry(4, "SAT 1   "));
        model.Sources.AddDevice(CatalogueEntry(0, "CAM 1   "));
        ASSERT_EQ(model.SaveToDataStore("QX"), 1);
    }

    CActiveDevDockingWnd active{app, controller, *app.GetConnectorThread()};
    CDevTypeDockingWnd types{app, controller};
};

TEST_F(CataloguePaneTest, WithoutControllerOnlyTheRoots)
{
    app.Navigation.CurrentViewName = "MKP-36-2";
    active.RefreshForView();
    types.RefreshForView();
    EXPECT_EQ(active.ContentCode(), 51);
    EXPECT_TRUE(active.DestinationMode());
    EXPECT_EQ(active.Heading(), "Destination Devices");
    EXPECT_EQ(Dump(*active.Tree()), (std::vector<std::string>{"Destinations"}));
    EXPECT_FALSE(active.Tree()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(types.Heading(), "Source Devices");
    EXPECT_EQ(Dump(*types.Tree()), (std::vector<std::string>{"Sources"}));
    EXPECT_TRUE(types.Tree()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(active.ToolTipText({5, 5}), "");

    app.Navigation.CurrentViewName = "viewprogdev";
    active.RefreshForView();
    types.RefreshForView();
    EXPECT_EQ(active.Heading(), "Velk Configuration Utility");
    EXPECT_EQ(types.Heading(), "Torsane");
    EXPECT_EQ(active.Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(types.Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(active.ContentCode(), 17);
}

TEST_F(CataloguePaneTest, CatalogueGoesToTheEditorShown)
{
    AddController();
    app.Navigation.CurrentViewName = "MKP-192";
    active.RefreshForView();
    types.RefreshForView();
    EXPECT_EQ(active.ContentCode(), 49);
    EXPECT_EQ(Dump(*active.Tree()), (std::vector<std::string>{"Destinations", "  CAM 1   ", "  VTR 2   "}));
    EXPECT_EQ(Dump(*types.Tree()), (std::vector<std::string>{"Sources", "  CAM 1   ", "  SAT 1   "}));

    // A second refresh for the same view keeps the tree.
    QTreeWidgetItem* kept = Find(*types.Tree(), "SAT 1   ");
    types.RefreshForView();
    EXPECT_EQ(Find(*types.Tree(), "SAT 1   "), kept);

    active.OnDblClkTree(Select(*active.Tree(), "VTR 2   "));
    types.OnDblClkTree(Select(*types.Tree(), "SAT 1   "));
    EXPECT_EQ(log, (std::vector<std::string>{"mkp64 OnDestinationDblClk VTR 2   ", "mkp64 OnSourceDblClk SAT 1   "}));
    EXPECT_EQ(app.Drag.DragSourceText, "SAT 1   ");
    // Two destinations selected: nothing.
    Find(*active.Tree(), "CAM 1   ")->setSelected(true);
    log.clear();
    active.OnDblClkTree(active.Tree()->visualItemRect(Find(*active.Tree(), "VTR 2   ")).center());
    EXPECT_TRUE(log.empty());

    // The description as tooltip, when tooltips are on, at most 79 characters.
    const QPoint vtr = active.Tree()->visualItemRect(Find(*active.Tree(), "VTR 2   ")).center();
    EXPECT_EQ(active.ToolTipText(vtr), "");
    app.Settings.ShowDeviceTooltips = 1;
    EXPECT_EQ(active.ToolTipText(vtr), std::string(kVtrDescription).substr(0, 79));
    EXPECT_EQ(active.ToolTipText(active.Tree()->visualItemRect(Find(*active.Tree(), "CAM 1   ")).center()), "");
}

// Back from another view, a pane lists the catalogue again: the same items while the stored
// catalogue is unchanged, the catalogue as it is now once it changed.
TEST_F(CataloguePaneTest, TheCatalogueComesBackAsStoredNow)
{
    AddController();
    const auto visit = [&](const char* view) {
        app.Navigation.CurrentViewName = view;
        active.RefreshForView();
        types.RefreshForView();
    };
    visit("MKP-192");
    QTreeWidgetItem* sat = Find(*types.Tree(), "SAT 1   ");
    QTreeWidgetItem* vtr = Find(*active.Tree(), "VTR 2   ");
    visit("mainview");
    EXPECT_EQ(types.Heading(), "Add New Device");
    EXPECT_FALSE(Dump(*types.Tree()).empty());
    visit("viewprogdev");
    EXPECT_EQ(active.Tree()->topLevelItemCount(), 0);
    visit("srcdesteditor");
    EXPECT_EQ(Dump(*types.Tree()), (std::vector<std::string>{"Sources", "  CAM 1   ", "  SAT 1   "}));
    EXPECT_EQ(Dump(*active.Tree()), (std::vector<std::string>{"Destinations", "  CAM 1   ", "  VTR 2   "}));
    EXPECT_TRUE(types.Tree()->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(active.Tree()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(Find(*types.Tree(), "SAT 1   "), sat) << "an unchanged catalogue's items are not made again";
    EXPECT_EQ(Find(*active.Tree(), "VTR 2   "), vtr);

    // A source and a destination added and stored while another view is shown.
    visit("mainview");
    CQX7Editor model(EditorContext{&doc.Store, {}});
    ASSERT_EQ(model.LoadFromDataStore(CVelkEditor::kLoadStored, "QX"), 1);
    ASSERT_GE(model.Sources.AddDevice(CatalogueEntry(7, "BARS    ")), 0);
    ASSERT_GE(model.Destinations.AddDevice(CatalogueEntry(8, "MON 4   ")), 0);
    ASSERT_EQ(model.SaveToDataStore("QX"), 1);
    visit("MKP-192");
    EXPECT_EQ(Dump(*types.Tree()), (std::vector<std::string>{"Sources", "  BARS    ", "  CAM 1   ", "  SAT 1   "}));
    EXPECT_EQ(Dump(*active.Tree()), (std::vector<std::string>{"Destinations", "  CAM 1   ", "  MON 4   ", "  VTR 2   "}));
    EXPECT_EQ(Find(*types.Tree(), "BARS    ")->data(0, Qt::UserRole).toInt(), 7);
}

// A catalogue longer than the pane is laid out as it is listed: its scroll bar stands before the
// window's next paint, which draws the tree once, not once more when the view lays it out later.
TEST_F(CataloguePaneTest, ALongCatalogueIsLaidOutAsItIsListed)
{
    ASSERT_EQ(doc.Store.CreateDeviceWithModel("QX", 1, 1, "QX7-REV-02"), 1);
    CQX7Editor model(EditorContext{&doc.Store, {}});
    for (int index = 0; index < 100; ++index) {
        ASSERT_GE(model.Sources.AddDevice(CatalogueEntry(index, velk::Format("SRC%5d", index))), 0);
        ASSERT_GE(model.Destinations.AddDevice(CatalogueEntry(index, velk::Format("DST%5d", index))), 0);
    }
    ASSERT_EQ(model.SaveToDataStore("QX"), 1);
    QCoreApplication::processEvents();
    for (CDevicePane* pane : {static_cast<CDevicePane*>(&active), static_cast<CDevicePane*>(&types)})
        ASSERT_FALSE(pane->Tree()->verticalScrollBar()->isVisible());

    app.Navigation.CurrentViewName = "srcdesteditor";
    active.RefreshForView();
    types.RefreshForView();
    for (CDevicePane* pane : {static_cast<CDevicePane*>(&active), static_cast<CDevicePane*>(&types)}) {
        EXPECT_EQ(pane->Tree()->topLevelItem(0)->childCount(), 100);
        EXPECT_TRUE(pane->Tree()->verticalScrollBar()->isVisible()) << pane->Heading();
    }
}

TEST_F(CataloguePaneTest, SourceDraggedInAPanelViewEndsInTheWorkingView)
{
    AddController();
    app.Navigation.CurrentViewName = "MKP-192";
    types.RefreshForView();
    strip.resize(600, 400);
    strip.show();
    // Pressed on the source in the pane's window and moved over the working view: the mouse
    // goes where the window system sends it, the capture decides who takes it.
    const QPoint item = Select(*types.Tree(), "SAT 1   ");
    WindowInput input(types);
    const QPoint over = types.mapFromGlobal(strip.WorkingView().viewport()->mapToGlobal(QPoint(20, 20)));
    input.PressAndMove(input.At(*types.Tree()->viewport(), item), over);
    EXPECT_EQ(app.Drag.DragKind, DragKind::Sources);
    EXPECT_EQ(app.Drag.DragSourceText, "SAT 1   ");
    EXPECT_EQ(QWidget::mouseGrabber(), strip.WorkingView().viewport());
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);

    input.Release(over);
    EXPECT_EQ(app.Drag.DragInProgress, 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(doc.Store.GetDeviceCount(), 1) << "nothing is created by a source dropped on a panel";
}

// ---------------------------------------------------------------------------------------------
// The palette and device creation.

class DeviceTypesPaneTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        pane = std::make_unique<CDevTypeDockingWnd>(app, controller);
        Show(*pane);
        pane->OnRefreshTimer();
    }

    void TearDown() override
    {
        pane.reset();
        PaneTest::TearDown();
    }

    // A click on the type, "Add Device to System", then the name typed.
    // name empty: no name is asked for. thenMessage: a message follows.
    void ClickType(const std::string& type, const std::string& name, bool thenMessage = false)
    {
        const QPoint point = Select(*pane->Tree(), type);
        Prompts().AnswerDialog([](ModalDialog&) { return CAddDeviceDlg::kAdd; });
        if (!name.empty())
            AnswerName(type, name);
        AnswerPanelTypes();
        if (thenMessage)
            Prompts().AnswerMessage(IDOK);
        pane->OnClickTree(point);
    }

    void DragType(const std::string& type, const std::string& name, bool thenMessage = false)
    {
        Select(*pane->Tree(), type);
        pane->OnBeginDrag();
        AnswerName(type, name);
        AnswerPanelTypes();
        if (thenMessage)
            Prompts().AnswerMessage(IDOK);
        pane->OnLButtonUp();
    }

    static void AnswerName(const std::string& type, const std::string& name)
    {
        Prompts().AnswerDialog([type, name](ModalDialog& dialog) {
            auto& names = dynamic_cast<CDeviceNameDlg&>(dialog);
            EXPECT_EQ(names.Prompt, "Enter name for " + type + " device");
            EXPECT_EQ(names.Name, "");
            names.Name = name;
            return names.OnOK() ? IDOK : IDCANCEL;
        });
    }

    // The answers of the panel-type dialog to the next creation (empty: Cancel).
    void AnswerPanelType(const std::string& model) { panelTypes.push_back(model); }

    void AnswerPanelTypes()
    {
        for (const std::string& model : panelTypes) {
            Prompts().AnswerDialog([model](ModalDialog& dialog) {
                auto& types = dynamic_cast<CRLPNewPanelTypeSelDlg&>(dialog);
                types.ChosenModel = model;
                return model.empty() ? IDCANCEL : IDOK;
            });
        }
        panelTypes.clear();
    }

    std::vector<std::string> panelTypes;

    std::unique_ptr<CDevTypeDockingWnd> pane;
};

TEST_F(DeviceTypesPaneTest, PaletteOfTheFourTypesByFamily)
{
    EXPECT_EQ(pane->Heading(), "Add New Device");
    EXPECT_EQ(pane->ContentCode(), 10);
    EXPECT_EQ(Dump(*pane->Tree()),
              (std::vector<std::string>{"Master Devices", "  Halvex Master Control Panel", "  Halvex Master Controller",
                                        "Router Devices", "  Panel", "  QX-7"}));
    EXPECT_FALSE(doc.DeviceTypes.IsChanged());
    // A double click in the main view creates nothing.
    pane->OnDblClkTree(Select(*pane->Tree(), "Panel"));
    EXPECT_EQ(doc.Store.GetDeviceCount(), 0);
    // Locate in the popup of a type creates nothing either.
    Prompts().AnswerDialog([](ModalDialog&) { return CAddDeviceDlg::kLocateOn; });
    pane->OnClickTree(Select(*pane->Tree(), "QX-7"));
    EXPECT_EQ(doc.Store.GetDeviceCount(), 0);
}

TEST_F(DeviceTypesPaneTest, ClickedTypesAreCreatedByTheirRules)
{
    ClickType("Halvex Master Controller", "  HMC 1");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Store.GetDeviceType("HMC 1"), 3);
    EXPECT_EQ(doc.Store.GetDeviceFamily("HMC 1"), 2);
    std::string address;
    EXPECT_EQ(doc.Store.GetDeviceAddress("HMC 1", address), 1);
    EXPECT_EQ(address, "0.0.0.0");

    ClickType("Halvex Master Control Panel", "HMCP");
    EXPECT_EQ(doc.Store.GetDeviceType("HMCP"), 2);
    EXPECT_EQ(doc.Store.GetDeviceFamily("HMCP"), 1);

    ClickType("QX-7", "QX MAIN");
    EXPECT_EQ(doc.Store.GetDeviceModel("QX MAIN"), "QX7-REV-02");
    EXPECT_EQ(doc.Store.GetDeviceType("QX MAIN"), 1);
    // A second controller: the message, and no name is asked for.
    ClickType("QX-7", "", true);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"QX-7 device QX MAIN already exists in document.  Currently, only "
                                                    "one QX-7 is allowed in a configuration"}));

    // "Unknown" asks again; a model makes the panel; Cancel makes none.
    AnswerPanelType("Unknown");
    AnswerPanelType("RLP-32");
    ClickType("Panel", "STUDIO A");
    EXPECT_EQ(doc.Store.GetDeviceModel("STUDIO A"), "RLP-32");
    EXPECT_EQ(doc.Store.GetDeviceType("STUDIO A"), 4);
    EXPECT_EQ(doc.Store.GetDeviceFamily("STUDIO A"), 1);
    AnswerPanelType("");
    ClickType("Panel", "STUDIO B");
    EXPECT_EQ(doc.Store.FindDeviceIndex("STUDIO B"), -1);
    EXPECT_EQ(doc.Store.GetDeviceCount(), 4);
}

TEST_F(DeviceTypesPaneTest, NamesThatWouldShareAStoreObjectAreRefused)
{
    ClickType("Halvex Master Control Panel", "CAM");
    for (const char* clash : {"CAM", "cam", "CAM_"})
        ClickType("Halvex Master Control Panel", clash, true);
    DragType("Halvex Master Controller", "Cam", true);
    // An edit copy's name: the next opening would delete the device with the edit copies.
    ClickType("Halvex Master Control Panel", "CAM 2$", true);
    std::vector<std::string> expected(4, "Device CAM already defined in configuration");
    expected.push_back("The device name CAM 2$ ends in \"$\", which marks the edit copies of devices: the device "
                       "was not added.");
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(doc.Store.GetDeviceCount(), 1);
}

TEST_F(DeviceTypesPaneTest, DraggedTypesKeepTheNameAsTypedAndMarkTheDocument)
{
    DragType("Halvex Master Controller", "  HMC 2");
    EXPECT_EQ(app.Drag.DragInProgress, 0);
    EXPECT_EQ(app.Drag.DragKind, DragKind::Sources);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Store.GetDeviceType("  HMC 2"), 3);

    // A dragged panel is made by its model's editor.
    strip.Editors().Emplace<RecordingEditor>("CMkp48Editor", "mkp48", log);
    log.clear();
    AnswerPanelType("MKP-48");
    DragType("Panel", "KEYS");
    EXPECT_EQ(log, (std::vector<std::string>{"mkp48 CreateDeviceRecord KEYS MKP-48"}));
    EXPECT_EQ(doc.Store.FindDeviceIndex("KEYS"), -1);
    // Without an editor for the model the panel is stored as a clicked one is.
    AnswerPanelType("VDP-40");
    DragType("Panel", "MON");
    EXPECT_EQ(doc.Store.GetDeviceModel("MON"), "VDP-40");
}

// The store's folder deleted under the document: adding a device, clicked or dragged, says
// what is wrong before a name is asked for, and adds nothing.
TEST_F(DeviceTypesPaneTest, NothingIsAddedToAStoreThatIsGone)
{
    const std::string root = doc.Store.GetRootDirectory();
    std::filesystem::remove_all(MapDrivePath(root) / "velkdatastore");
    Select(*pane->Tree(), "Panel");
    Prompts().AnswerDialog([](ModalDialog&) { return CAddDeviceDlg::kAdd; });
    Prompts().AnswerMessage(IDOK);
    pane->OnClickTree(pane->Tree()->visualItemRect(Find(*pane->Tree(), "Panel")).center());
    Select(*pane->Tree(), "QX-7");
    pane->OnBeginDrag();
    Prompts().AnswerMessage(IDOK);
    pane->OnLButtonUp();
    ASSERT_EQ(Messages().size(), 2u);
    for (const std::string& message : Messages())
        EXPECT_EQ(message.rfind("The datastore in " + root + " is missing or cannot be read: no device was added.", 0),
                  0u)
            << message;
    EXPECT_NE(Messages()[0].find("velkdatastore: No such file or directory"), std::string::npos) << Messages()[0];
    EXPECT_EQ(doc.Store.GetDeviceCount(), 0);
    EXPECT_FALSE(doc.IsModified());
    Prompts().AnswerMessage(IDOK);  // the close says the store was not put back either
}

// The store's folder gone while a dragged panel's name and model are asked: the store's add
// says why no device was added, and lists none.
TEST_F(DeviceTypesPaneTest, APanelDraggedWhileTheStoreGoesIsNotAddedAndSaysWhy)
{
    const std::string root = doc.Store.GetRootDirectory();
    Select(*pane->Tree(), "Panel");
    pane->OnBeginDrag();
    AnswerName("Panel", "MON");
    Prompts().AnswerDialog([&root](ModalDialog& dialog) {
        dynamic_cast<CRLPNewPanelTypeSelDlg&>(dialog).ChosenModel = "VDP-40";
        std::filesystem::remove_all(MapDrivePath(root) / "velkdatastore");
        return IDOK;
    });
    Prompts().AnswerMessage(IDOK);
    pane->OnLButtonUp();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("The datastore in " + root + " is missing or cannot be read: no device was added.\n", 0),
              0u)
        << Messages()[0];
    EXPECT_EQ(doc.Store.FindDeviceIndex("MON"), -1);
    EXPECT_EQ(doc.Store.GetDeviceCount(), 0);
    Prompts().AnswerMessage(IDOK);  // the close says the store was not put back either
}

TEST_F(DeviceTypesPaneTest, NothingIsCreatedWhileASendRunReadsTheStore)
{
    DuringASendRun(doc, [this] {
        Select(*pane->Tree(), "Panel");
        Prompts().AnswerDialog([](ModalDialog&) { return CAddDeviceDlg::kAdd; });
        Prompts().AnswerMessage(IDOK);
        pane->OnClickTree(pane->Tree()->visualItemRect(Find(*pane->Tree(), "Panel")).center());
        Select(*pane->Tree(), "QX-7");
        pane->OnBeginDrag();
        Prompts().AnswerMessage(IDOK);
        pane->OnLButtonUp();
    });
    EXPECT_EQ(Messages(), std::vector<std::string>(2, CSendRunLock::kRefusedText));
    EXPECT_EQ(doc.Store.GetDeviceCount(), 0);
    EXPECT_FALSE(doc.IsModified());
}

}  // namespace
}  // namespace velk::test

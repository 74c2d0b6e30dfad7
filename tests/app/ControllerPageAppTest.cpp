// The controller page inside the working view, end to end: a controller in a document, its tab
// selected, routers and levels edited through the page and its dialogs, OK, the document saved
// and opened again; Cancel drops the edits. The page's picture is kept with the test output.
//
// The controller is created through CQX7EditDlg::CreateControllerDevice directly: the
// device-type pane that calls it joins the program separately.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

#include "PdfPages.h"
#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "app/views/WorkingView.h"
#include "controller/ConfigTextScanner.h"
#include "controller/LevelDefineDlg.h"
#include "controller/QX7EditDlg.h"
#include "controller/QX7Editor.h"
#include "controller/RouterDefDlg.h"
#include "platform/DialogButtons.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
// Drives the controller page through the real tab strip, working view and dialog windows, with a
// document store behind them. The fixture ties application, document and strip together; a test
// then creates the controller, opens its tab and edits through the page's buttons, whose dialogs
// are answered by handlers queued beforehand. Results are read back by a separate CQX7Editor from
// the store, so they show what was written and not what the page still holds. The strip must be
// detached and destroyed before the document it reads from.
constexpr const char* kController = "QX7 MAIN";

// Queues a handler that builds the real window over the dialog's data, fills it and clicks its OK
// button. IDOK is returned when the window accepted the input, so a refusal by its own checks
// comes back as IDCANCEL. Data must be the type of the dialog that comes up next, as the cast is
// unchecked.
template <class Data, class Window>
void AnswerThroughWindow(std::function<void(Window&)> fill)
{
    // fill is captured by copy because the handler runs later, after this function has returned.
    test::Prompts().AnswerDialog([fill](ModalDialog& dialog) {
        Window window(static_cast<Data&>(dialog));
        fill(window);
        ResultButton(window, IDOK)->click();
        return window.result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
}

// Holds one application with its document and tab strip for each test. Members are built in the
// order declared, so the home folder exists before the application and outlives it.
class ControllerPageAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = CVelkApp::InstallInstance(&app);
        doc = std::make_unique<CVelkDoc>(app.DocumentParts());
        ASSERT_EQ(doc->OnNewDocument(), 1);
        app.SetDocument(doc.get());
        strip = std::make_unique<CMainWinTab>(app);
        strip->AttachToNavigation();
        // The model is looked up through the doc member at each call, so a test that moves to
        // another document has to install its own source.
        strip->Editors().SetDeviceModelSource([this](const std::string& name) { return doc->Store.GetDeviceModel(name); });
        strip->resize(1100, 760);
        strip->show();
        app.Navigation.InitTabList();
    }

    // Takes things down in reverse: navigation lets go of the strip before the strip is destroyed,
    // and the application lets go of the document before that goes. The instance that was
    // installed before the test comes back last.
    void TearDown() override
    {
        app.Navigation.AttachStrip({});
        strip.reset();
        app.SetDocument(nullptr);
        doc.reset();
        CVelkApp::InstallInstance(previous_);
    }

    // Dereferences the lookup unchecked, so it may be called once the controller's tab has been
    // opened and the editor exists.
    CQX7EditDlg& Page() { return *dynamic_cast<CQX7EditDlg*>(strip->Editors().Find("CQX7EditDlg")); }
    CQX7PageWidget& Widget() { return *Page().Widget(); }
    void Press(int id) { Widget().findChild<QPushButton*>(QString::number(id))->click(); }

    // Opens the controller's tab as the user does and shows the page.
    void OpenControllerTab()
    {
        app.Navigation.TabList.AddTab(kController);
        app.FillMainTabs();
        // The tab is found by its text, since its position depends on the other tabs in the strip.
        for (int i = 0; i < strip->GetItemCount(); ++i)
            if (strip->GetItemText(i) == kController)
                strip->TabBar()->setCurrentIndex(i);
        // repaint draws at once instead of queueing, and processEvents delivers what is still
        // posted, so the page is in place when the caller looks at it.
        strip->WorkingView().viewport()->repaint();
        QCoreApplication::processEvents();
    }

    // The answer is queued before the press, because button 1118 opens the dialog and waits for it
    // inside the click.
    void AddRouter(const char* name, const char* type)
    {
        AnswerThroughWindow<CRouterDefDlg, CRouterDefWindow>([=](CRouterDefWindow& window) {
            window.NameEdit()->setText(name);
            window.TypeList()->setCurrentText(type);
            window.ModelList()->setCurrentText("Quorra 1");
        });
        Press(1118);
    }

    // The router is picked by name from the dialog's list, so it must have been added first. Every
    // level gets the type "Digital Video", also the ones named AES.
    void AddLevel(const char* name, const char* router)
    {
        AnswerThroughWindow<CLevelDefineDlg, CLevelDefineWindow>([=](CLevelDefineWindow& window) {
            window.NameEdit()->setText(name);
            window.TypeList()->setCurrentText("Digital Video");
            window.RouterList()->setCurrentText(router);
        });
        Press(1121);
    }

    // Loads the controller afresh from the given document's store. The editor keeps a pointer to
    // that store, so it should be gone before the document closes.
    std::unique_ptr<CQX7Editor> StoredController(CVelkDoc& document)
    {
        auto stored = std::make_unique<CQX7Editor>(EditorContext{&document.Store, {}});
        EXPECT_EQ(stored->LoadByName(kController), 1);
        return stored;
    }

    test::TestHome home;
    CVelkApp app;
    CVelkApp* previous_ = nullptr;
    std::unique_ptr<CVelkDoc> doc;
    std::unique_ptr<CMainWinTab> strip;
};

TEST_F(ControllerPageAppTest, EditsReachTheStoredTextOnOkAndCancelDropsThem)
{
    ASSERT_EQ(CQX7EditDlg::CreateControllerDevice(doc->Store, kController), 1);
    OpenControllerTab();
    // The view is named after the device's model, supplied by the model source, and not after the
    // tab's text.
    EXPECT_EQ(app.Navigation.CurrentViewName, "QX7-REV-02");
    ASSERT_NE(Page().Widget(), nullptr);
    EXPECT_TRUE(Widget().isVisible());
    EXPECT_EQ(Widget().parentWidget(), strip->WorkingView().viewport());

    Widget().FieldEdit(CQX7PageModel::kMaxInputs)->setText("256");
    Widget().FieldEdit(CQX7PageModel::kMaxOutputs)->setText("128");
    AddRouter("VIDEO RTR", "Analog Video");
    AddRouter("AUDIO RTR", "Digital Audio");
    AddLevel("SDI", "VIDEO RTR");
    AddLevel("AES 1", "AUDIO RTR");
    AddLevel("AES 2", "AUDIO RTR");
    ASSERT_EQ(Widget().RouterList()->rowCount(), 2);
    ASSERT_EQ(Widget().LevelList()->rowCount(), 3);
    // Nobody typed this value: it follows the three levels just added.
    EXPECT_EQ(Widget().FieldEdit(CQX7PageModel::kMaxLevels)->text(), "3");
    EXPECT_EQ(Widget().LevelList()->horizontalHeaderItem(1)->text(), "Level Name     ");
    EXPECT_EQ(Widget().LevelList()->columnWidth(3), 1);

    // The page's picture, kept in the build tree's test-output folder.
    strip->WorkingView().viewport()->repaint();
    QCoreApplication::processEvents();
    const QImage shot = Widget().grab().toImage();
    const QString path = test::TestOutputFolder() + "/ControllerPage.png";
    ASSERT_TRUE(shot.save(path));
    RecordProperty("screenshot", path.toStdString());

    Press(1);  // OK
    EXPECT_EQ(app.Navigation.CurrentViewName, "mainview");
    EXPECT_FALSE(app.Navigation.TabList.FindTab(kController) >= 0);
    EXPECT_TRUE(app.Flags.ExportPending);

    const fs::path folder = home.Folder().Path() / "Studio";
    fs::create_directories(folder);
    const std::string file = (folder / "studio.vlk").string();
    ASSERT_EQ(doc->OnSaveDocument(file), 1);
    // Closing first means the second document gets its data from the saved file and not from a
    // store that is still open.
    doc->OnCloseDocument();
    auto reopened = std::make_unique<CVelkDoc>(app.DocumentParts());
    ASSERT_EQ(reopened->OnNewDocument(), 1);
    ASSERT_TRUE(reopened->FileOpen(file));
    {
        const auto stored = StoredController(*reopened);
        EXPECT_EQ(stored->GetMaxInputs(), 256);
        EXPECT_EQ(stored->GetMaxOutputs(), 128);
        ASSERT_EQ(stored->GetRouterCount(), 2);
        // Routers are numbered from 1 and levels are fetched from 0: router 2 is the second one
        // added, level 2 the third, "AES 2".
        EXPECT_EQ(stored->GetRouterName(2), "AUDIO RTR");
        ASSERT_EQ(stored->GetLevelCount(), 3);
        LevelConfigData level;
        stored->GetLevelAt(2, level);
        EXPECT_EQ(level.name, "AES 2");
        EXPECT_EQ(level.levelType, "Digital Video");
        // The router reference is kept as text; 2 is the number of "AUDIO RTR", and the fallback
        // -1 fails the check if the text is no number.
        EXPECT_EQ(conftext::DecimalOr(level.routerIndex, -1), 2);
    }
    app.SetDocument(reopened.get());
    // The source from SetUp still asks the closed document, so the strip is pointed at the
    // reopened one before the tab is opened again.
    strip->Editors().SetDeviceModelSource([&](const std::string& name) { return reopened->Store.GetDeviceModel(name); });

    // Cancel: the edits go, the store keeps what OK stored.
    app.Navigation.InitTabList();
    OpenControllerTab();
    EXPECT_EQ(Widget().RouterList()->rowCount(), 2);
    Widget().FieldEdit(CQX7PageModel::kMaxInputs)->setText("1");
    AddRouter("THIRD", "Data");
    Press(2);  // Cancel
    EXPECT_EQ(app.Navigation.CurrentViewName, "mainview");
    {
        const auto stored = StoredController(*reopened);
        EXPECT_EQ(stored->GetMaxInputs(), 256);
        EXPECT_EQ(stored->GetRouterCount(), 2);
    }
    std::string data;
    // The edit copy's name fills sixteen characters: the eight of "QX7 MAIN", seven underscores
    // and a dollar sign. A result of 0 means no such device was read.
    EXPECT_EQ(reopened->Store.ReadDeviceData("QX7 MAIN_______$", data), 0);  // no edit copy left
    // The application gets the fixture's document back before the local one closes and is
    // destroyed.
    app.SetDocument(doc.get());
    reopened->OnCloseDocument();
}

// The store refuses the page's configuration (its client is gone, so no object can be taken for
// the write): OK says so and keeps the tab with the page's edits; once the store is back, OK
// stores those edits and closes the tab.
TEST_F(ControllerPageAppTest, ARefusedStoreKeepsTheTabAndItsEdits)
{
    ASSERT_EQ(CQX7EditDlg::CreateControllerDevice(doc->Store, kController), 1);
    OpenControllerTab();
    Widget().FieldEdit(CQX7PageModel::kMaxInputs)->setText("256");
    AddRouter("VIDEO RTR", "Analog Video");
    // Root and name are noted while the store is open, as they are needed to open the same store
    // again.
    const std::string root = doc->Store.GetRootDirectory();
    const std::string name = doc->Store.GetStoreName();

    doc->Store.CloseClient();
    // Answers the message that the refused OK raises. The second OK has no answer queued, as it is
    // expected to succeed silently.
    test::Prompts().AnswerMessage(IDOK);
    Press(1);  // OK
    EXPECT_EQ(test::Prompts().Texts().back(), "Data could not be stored for device QX7 MAIN");
    EXPECT_EQ(app.Navigation.CurrentViewName, "QX7-REV-02");
    EXPECT_GE(app.Navigation.TabList.FindTab(kController), 0);
    ASSERT_NE(Page().Widget(), nullptr);
    EXPECT_TRUE(Widget().isVisible());
    EXPECT_EQ(Widget().FieldEdit(CQX7PageModel::kMaxInputs)->text(), "256");
    EXPECT_EQ(Widget().RouterList()->rowCount(), 1);

    ASSERT_GE(doc->Store.OpenStore(root, name), 0);
    ASSERT_TRUE(doc->Store.IsStoreOpen());
    Press(1);
    EXPECT_EQ(app.Navigation.CurrentViewName, "mainview");
    EXPECT_FALSE(app.Navigation.TabList.FindTab(kController) >= 0);
    const auto stored = StoredController(*doc);
    EXPECT_EQ(stored->GetMaxInputs(), 256);
    EXPECT_EQ(stored->GetRouterCount(), 1);
}

}  // namespace
}  // namespace velk

// The main view: its tab strip, and the print and preview dispatch by current view name.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QPrinter>
#include <QTableWidget>

#include "ShellTestSupport.h"
#include "app/frame/MainWinTab.h"
#include "app/VelkApp.h"
#include "app/Navigation.h"
#include "app/views/VelkView.h"
#include "support/ModelListCheck.h"
#include "support/ScriptedPrompt.h"

namespace velk {
namespace {

// Records the steps and prints a page count of its own choosing.
class FakeRoutines : public CPageRoutines {
public:
    // Both halves of a print kind carry the same tag, so the recorded steps show which of the
    // three routine pairs the view chose. The begin hooks drop the painter, since nothing is drawn
    // before the first page.
    void BeginListPrinting(QPainter&, CPrintInfo& info) override { Begin("list", info); }
    void PrintListPage(QPainter& p, CPrintInfo& info) override { Page("list", p, info); }
    void BeginLabelPrinting(QPainter&, CPrintInfo& info) override { Begin("labels", info); }
    void PrintLabelPage(QPainter& p, CPrintInfo& info) override { Page("labels", p, info); }
    void BeginControllerPrinting(QPainter&, CPrintInfo& info) override { Begin("controller", info); }
    void PrintControllerPage(QPainter& p, CPrintInfo& info) override { Page("controller", p, info); }
    void EndPrinting() override { steps.push_back("end"); }

    // MaxPage is written only for a positive page count. With the default of 0 the view's
    // CPrintInfo stays as it came in, which is how a test plays a routine that doesn't know its
    // page count.
    void Begin(const std::string& what, CPrintInfo& info)
    {
        steps.push_back("begin " + what);
        if (pages > 0)
            info.MaxPage = pages;
    }
    // The page number is read from CurrentPage as the view set it, so "list page 1", "list page 2"
    // also checks that counting starts at 1. The scale is overwritten by each page, and the last
    // one drawn remains.
    void Page(const std::string& what, QPainter& painter, CPrintInfo& info)
    {
        steps.push_back(what + " page " + std::to_string(info.CurrentPage));
        scale = painter.worldTransform().m11();
        painter.drawText(20, 20, QString::fromStdString(what));
    }

    int pages = 0;
    double scale = 0;
    std::vector<std::string> steps;
};

// The list has no parent, so the caller owns it. Only column 0 gets items; the cells of the other
// two columns have none. Zero rows gives a list that exists but is empty, which is a different
// case from having no list.
QTableWidget* MakeList(int rows)
{
    auto* list = new QTableWidget(rows, 3);
    for (int r = 0; r < rows; ++r)
        list->setItem(r, 0, new QTableWidgetItem(QString("row %1").arg(r)));
    return list;
}

// Joins a real app and view to recording routines and scripted sources. A test sets the current
// view name and the source values, queues the dialog answers, then calls print or preview. What
// the view asked of the sources lands in the fixture's steps, and what it drew lands in
// routines.steps.
class VelkViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.SetPageRoutines(&routines);
        // Every callback reads the fixture's members when it is called, so a test may change them
        // after SetUp. The list and button-count callbacks leave no entry in steps; only the
        // options and label editor callbacks do.
        view.SetPrintSources({
            [this](int& type) {
                type = listType;
                return static_cast<QAbstractItemView*>(sourceList.get());
            },
            [this] { return buttonsInUse; },
            [this](int) {
                steps.push_back("options");
                return options;
            },
            [this] {
                steps.push_back("edit labels");
                return editLabels;
            },
        });
    }

    // Runs before the members are destroyed. The view goes before the app then, so Navigation is
    // handed an empty strip while both still exist.
    void TearDown() override { app.Navigation.AttachStrip({}); }

    // The print dialog, answered with OK and a PDF file for output.
    void AnswerPrintDialog()
    {
        // The answer is only queued here and runs when the view asks for its dialog, so this must
        // be called before the print command. It sets up the view's own printer through the
        // request, which sends the pages to the test folder.
        test::Prompts().AnswerDialog([this](ModalDialog& dialog) {
            EXPECT_EQ(dialog.DialogId(), CVelkView::PrintDialogRequest::kDialogId);
            auto& request = static_cast<CVelkView::PrintDialogRequest&>(dialog);
            request.Printer().setOutputFormat(QPrinter::PdfFormat);
            request.Printer().setOutputFileName(QString::fromStdString(pdf.string()));
            return IDOK;
        });
    }

    // The preview window, answered by rendering its pages into a PDF file.
    void AnswerPreview()
    {
        test::Prompts().AnswerDialog([this](ModalDialog& dialog) {
            EXPECT_EQ(dialog.DialogId(), CVelkView::PrintPreviewRequest::kDialogId);
            // No preview window opens. The handler makes its own printer and passes it to Render,
            // which drives the page routines as a shown preview would.
            QPrinter printer(QPrinter::ScreenResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            static_cast<CVelkView::PrintPreviewRequest&>(dialog).Render(printer);
            return IDOK;
        });
    }

    test::SettingsSandbox sandbox;
    test::TestFolder folder;
    // Initialised from folder, so it must stay declared after it; view depends on app in the same
    // way.
    std::filesystem::path pdf = folder / "out.pdf";
    CVelkApp app;
    CVelkView view{app};
    FakeRoutines routines;
    std::unique_ptr<QTableWidget> sourceList{MakeList(3)};
    int listType = 7;
    int buttonsInUse = 4;
    // Empty stands for an options dialog that was cancelled; a value ends up as the view's
    // LongNameMode.
    std::optional<int> options = 1;
    int editLabels = 1;
    std::vector<std::string> steps;
};

TEST(VelkViewMappingTest, OneScreenPixelInPrinterPixels)
{
    // Each axis is printer resolution over screen resolution: 600 / 96 = 6.25 across and 1200 / 96
    // = 12.5 down. The unequal pair would reveal swapped axes, and the point (96, 96), one inch
    // each way, must land on (600, 1200).
    const QTransform t = CVelkView::ScreenToPrinter(96, 96, 600, 1200);
    EXPECT_DOUBLE_EQ(t.m11(), 6.25);
    EXPECT_DOUBLE_EQ(t.m22(), 12.5);
    EXPECT_EQ(t.map(QPointF(96, 96)), QPointF(600, 1200));
}

TEST_F(VelkViewTest, InitialUpdatePlacesTheTabStripOnce)
{
    // Shown before resizing because Qt holds back the resize event of a hidden widget, and the
    // geometry is compared right after each resize.
    view.show();
    view.resize(640, 480);
    // Made and attached as the start-up does.
    auto* made = new CMainWinTab(app, &view);
    made->AttachToNavigation();
    view.OnInitialUpdate(made);
    QWidget* strip = view.TabStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(app.GetWorkingView(), &dynamic_cast<CMainWinTab*>(strip)->WorkingView());
    EXPECT_EQ(strip->geometry(), view.rect());
    // A second initial update with another strip must leave the first in place, and that first
    // strip must still follow the view's later resize.
    view.OnInitialUpdate(new CMainWinTab(app, &view));
    EXPECT_EQ(view.TabStrip(), strip);
    view.resize(900, 700);
    EXPECT_EQ(strip->geometry(), QRect(0, 0, 900, 700));
}

TEST_F(VelkViewTest, NothingIsPrintedForTheDiagramOrTheProgramPage)
{
    // No answer is queued for these names. The empty prompt records show that the view stops
    // before it asks for any dialog, not just before drawing.
    for (const char* name : {"mainview", "viewprogdev"}) {
        app.Navigation.CurrentViewName = name;
        view.OnFilePrint();
        view.OnFilePrintPreview();
    }
    EXPECT_TRUE(routines.steps.empty());
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(test::Prompts().Records().empty());
}

TEST_F(VelkViewTest, SourceListPrintsEveryPageMappedToThePrinter)
{
    app.Navigation.CurrentViewName = "srcdesteditor";
    routines.pages = 2;
    listType = 8;
    AnswerPrintDialog();
    view.OnFilePrint();
    // Two pages reported by the begin step give two page calls, framed by one begin and one end.
    EXPECT_EQ(routines.steps,
              (std::vector<std::string>{"begin list", "list page 1", "list page 2", "end"}));
    // The type reached the view through the callback's int reference, and the list through its
    // return value.
    EXPECT_EQ(view.ListEditorType(), 8);
    EXPECT_EQ(view.PrintList(), sourceList.get());
    EXPECT_TRUE(std::filesystem::exists(pdf));
    // A high-resolution printer: one screen pixel is several printer pixels.
    EXPECT_GT(routines.scale, 1.0);
}

// "Print to File (PDF)" proposes the document's folder and a name after what is printed.
TEST(VelkViewPdfNameTest, TheProposedFileNamesTheDocumentAndWhatIsPrinted)
{
    const std::string home = QDir::homePath().toStdString();
    const struct {
        const char* document;
        const char* printed;
        std::string proposed;
    } cases[] = {
        {"/srv/shows/studio.vlk", "sources", "/srv/shows/studio-sources.pdf"},
        {"/srv/shows/studio.vlk", "pools-and-tielines", "/srv/shows/studio-pools-and-tielines.pdf"},
        {"", "destinations", home + "/destinations.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVelkView::ProposedPdfFile(c.document, c.printed), c.proposed) << c.document << " " << c.printed;
}

TEST_F(VelkViewTest, ThePrintDialogProposesTheFileOfWhatIsPrinted)
{
    app.Navigation.CurrentViewName = "srcdesteditor";
    listType = 8;
    std::string proposed;
    // The proposal is read while the request is open, and the cancel keeps anything from being
    // printed.
    test::Prompts().AnswerDialog([&proposed](ModalDialog& dialog) {
        proposed = static_cast<CVelkView::PrintDialogRequest&>(dialog).ProposedFile();
        return IDCANCEL;
    });
    view.OnFilePrint();
    EXPECT_EQ(proposed, QDir::homePath().toStdString() + "/destinations.pdf");

    // The system dialog itself shows it in its file field.
    QPrinter printer;
    CVelkView::PrintDialogRequest request(printer);
    request.SetProposedFile((folder / "studio-sources.pdf").string());
    QString shown;
    // RunModal blocks in its own event loop, so the check is queued first and fires once the
    // dialog is up. Closing the dialog ends that loop, and RunModal reports it as IDCANCEL.
    QTimer::singleShot(0, [&shown] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        // The field is found by its Qt object name. If there is none, shown stays empty and the
        // comparison below fails.
        if (auto* field = dialog->findChild<QLineEdit*>("filename"))
            shown = field->text();
        dialog->close();
    });
    EXPECT_EQ(request.RunModal(), IDCANCEL);
    EXPECT_EQ(shown.toStdString(), (folder / "studio-sources.pdf").string());
    EXPECT_EQ(printer.docName(), "studio-sources");
}

// The preview window's printer button asks through the same print dialog as File > Print, which
// proposes the same file: a person who looks at the labels first is not offered a file named for
// nothing in another folder.
TEST_F(VelkViewTest, PrintPreviewsPrinterButtonProposesTheFileThatPrintProposes)
{
    app.Navigation.CurrentViewName = "MKP-48";
    // Queues one answer for one print dialog, so it is called again before the preview. The string
    // is held by reference and must live until that dialog has been answered.
    const auto proposedBy = [](std::string& proposed) {
        test::Prompts().AnswerDialog([&proposed](ModalDialog& dialog) {
            EXPECT_EQ(dialog.DialogId(), CVelkView::PrintDialogRequest::kDialogId);
            proposed = static_cast<CVelkView::PrintDialogRequest&>(dialog).ProposedFile();
            return IDCANCEL;
        });
    };
    std::string fromPrint;
    proposedBy(fromPrint);
    view.OnFilePrint();
    EXPECT_EQ(fromPrint, CVelkView::ProposedPdfFile("", "labels"));

    // The preview shown for real, its printer button pressed as a person presses it; a dialog of
    // Qt's own that shows instead is closed, so that the test ends.
    bool buttonFound = false;
    test::Prompts().AnswerDialog([&buttonFound](ModalDialog& dialog) {
        EXPECT_EQ(dialog.DialogId(), CVelkView::PrintPreviewRequest::kDialogId);
        // Queued before the RunModal call at the end of this handler, so it runs inside the real
        // preview's event loop.
        QTimer::singleShot(0, [&buttonFound] {
            QWidget* preview = QApplication::activeModalWidget();
            ASSERT_NE(preview, nullptr);
            // Triggering the action may block in a dialog's own loop, where this timer still
            // ticks. Every 200 ms it closes an active modal window other than the preview, and it
            // ends with this handler.
            QTimer stray;
            QObject::connect(&stray, &QTimer::timeout, [preview] {
                if (QWidget* shown = QApplication::activeModalWidget(); shown && shown != preview)
                    shown->close();
            });
            stray.start(200);
            for (QAction* action : preview->findChildren<QAction*>())
                if (action->text() == "Print" && !buttonFound) {
                    // Set before the trigger, so that a second action with the same text is not
                    // pressed too.
                    buttonFound = true;
                    action->trigger();
                }
            preview->close();
        });
        return dialog.RunModal();
    });
    std::string fromPreview;
    // Queued after the preview's answer, in the order in which the two dialogs appear.
    proposedBy(fromPreview);
    view.OnFilePrintPreview();
    EXPECT_TRUE(buttonFound);
    EXPECT_EQ(fromPreview, fromPrint);
}

TEST_F(VelkViewTest, EmptyListPrintsNothing)
{
    app.Navigation.CurrentViewName = "srcdesteditor";
    // The callback fetches the pointer from sourceList at each call, so the view sees this empty
    // list and not the one destroyed here.
    sourceList.reset(MakeList(0));
    view.OnFilePrint();
    EXPECT_TRUE(routines.steps.empty());
}

TEST_F(VelkViewTest, UnknownPageCountPrintsOnePage)
{
    app.Navigation.CurrentViewName = "RLP-SD16";
    AnswerPrintDialog();
    view.OnFilePrint();
    // The fake leaves the page count unset, and the view still prints page 1 and closes with the
    // end step.
    EXPECT_EQ(routines.steps, (std::vector<std::string>{"begin labels", "labels page 1", "end"}));
}

TEST_F(VelkViewTest, ControllerPrintsOnlyWhatItsDialogAskedFor)
{
    app.Navigation.CurrentViewName = "QX7-REV-02";
    // Without a request from the controller dialog the view shows a message instead of printing,
    // and this answers it. The request and list set below let the same command go through.
    test::Prompts().AnswerMessage(IDOK);
    view.OnFilePrint();
    EXPECT_EQ(test::Prompts().Texts(), (std::vector<std::string>{"You can only print Pools and Tielines in this tab"}));
    EXPECT_TRUE(routines.steps.empty());

    auto pools = std::unique_ptr<QTableWidget>(MakeList(2));
    app.ControllerPrint.Request(1);
    app.ControllerPrint.SetList(1, pools.get());
    AnswerPrintDialog();
    view.OnFilePrint();
    EXPECT_EQ(routines.steps, (std::vector<std::string>{"begin controller", "controller page 1", "end"}));
    EXPECT_EQ(view.PrintList(), pools.get());
}

TEST_F(VelkViewTest, RequestOfAClosedControllerDialogPrintsNothing)
{
    app.Navigation.CurrentViewName = "QX7-REV-02";
    auto* tieLines = MakeList(4);
    app.ControllerPrint.Request(0);
    app.ControllerPrint.SetList(0, tieLines);
    delete tieLines;  // the tie-line dialog closed
    // The deleted list reads back as null, so the pending request has nothing to print. The view
    // then stays silent: it neither prints nor shows the message that it gives when no request was
    // made.
    EXPECT_EQ(app.ControllerPrint.TieLinePrintList(), nullptr);
    view.OnFilePrint();
    EXPECT_TRUE(routines.steps.empty());
    EXPECT_TRUE(test::Prompts().Records().empty());
}

TEST_F(VelkViewTest, PanelWithoutButtonsPrintsNothingAndOpensNoLabelEditor)
{
    app.Navigation.CurrentViewName = "MKP-64";
    // The model has a label table, so a count of 0 stops both commands. The preview stops before
    // the label editor, as the missing "edit labels" step shows.
    buttonsInUse = 0;
    view.OnFilePrint();
    view.OnFilePrintPreview();
    EXPECT_TRUE(routines.steps.empty());
    EXPECT_TRUE(steps.empty());
}

// The models whose label page is built from the panel's keys, so that a panel with no key in
// use prints nothing; the others reach their label page without that test.
TEST(VelkViewLabelTableTest, ListsTheModelsOfThePrintedLabelTable)
{
    const std::set<std::string> labelTable = {
        "MKP-64",   "MKP-128", "MKP-192", "MKP-48",    "MKP-32",    "MKP-72", "MKP-72-2", "MKP-36",
        "MKP-36-2", "MKP-XY",  "MKP-SX",  "MKP-MX",    "MKPMMA",    "MKPMMB", "MKPDTA",   "MKPDTB",
        "MKP-1",    "MKP-2",   "RLP-SX/16", "RLP-MX/16", "RLP-32",  "RLP-64/8", "RLP-XY/16", "RLP-2"};
    // A false answer does not mean that a model has no label page: RLP-SD16 is listed here, yet it
    // prints labels in UnknownPageCountPrintsOnePage.
    const std::set<std::string> without = {"RLP-SD16", "MKPUMD",   "VDP-16160", "VDP-1605", "VDP-30",
                                           "VDP-1602", "VDP-1610", "VDP-1600",  "VDPD",     "JD-4",
                                           "VDP-1910", "VDP-40",   "VDP-260",   "QX7-REV-02", "QX7-WBP3"};
    test::ExpectModelList(labelTable, without, [](const std::string& model) { return CVelkView::HasLabelTable(model); });
}

TEST_F(VelkViewTest, LabelPreviewRunsTheLabelEditorFirst)
{
    app.Navigation.CurrentViewName = "RLP-32";
    // A result of 0 from the label editor ends the preview before any page routine runs; with 1
    // the same command goes on to the preview window.
    editLabels = 0;
    view.OnFilePrintPreview();
    EXPECT_EQ(steps, (std::vector<std::string>{"edit labels"}));
    EXPECT_TRUE(routines.steps.empty());

    editLabels = 1;
    AnswerPreview();
    view.OnFilePrintPreview();
    EXPECT_EQ(routines.steps, (std::vector<std::string>{"begin labels", "labels page 1", "end"}));
    EXPECT_TRUE(std::filesystem::exists(pdf));
}

TEST_F(VelkViewTest, ListPreviewAsksForThePrintingOptions)
{
    app.Navigation.CurrentViewName = "srcdesteditor";
    // With the options cancelled, LongNameMode keeps its 0 and no preview is asked for. The second
    // run supplies 1, which must reach the view before the pages are drawn.
    options.reset();
    view.OnFilePrintPreview();
    EXPECT_EQ(steps, (std::vector<std::string>{"options"}));
    EXPECT_EQ(view.LongNameMode(), 0);
    EXPECT_TRUE(routines.steps.empty());

    options = 1;
    AnswerPreview();
    view.OnFilePrintPreview();
    EXPECT_EQ(view.LongNameMode(), 1);
    EXPECT_EQ(routines.steps, (std::vector<std::string>{"begin list", "list page 1", "end"}));
}

TEST_F(VelkViewTest, WithoutPageRoutinesNothingIsPrinted)
{
    // The source list still has its three rows, so only the null routines can stop the print, and
    // they do so before the print dialog.
    view.SetPageRoutines(nullptr);
    app.Navigation.CurrentViewName = "srcdesteditor";
    view.OnFilePrint();
    EXPECT_TRUE(test::Prompts().Records().empty());
}

}  // namespace
}  // namespace velk

// The program's dialogs as a person opens them with the main window in the left half of a wide
// screen (the offscreen screen of this test program is 1920 x 1080): each dialog belongs to the
// window it was opened from (its parent, so the window manager keeps it with that window and
// above it) and opens centred over it, not in the middle of the screen over whatever is in its
// other half. A picture of the screen with each dialog is kept in the artefacts folder.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "LabelTestPanel.h"
#include "SrcDestOnScreen.h"
#include "app/dialogs/CommParamDlg.h"
#include "app/printing/labels/EditLabelDlg.h"
#include "controller/RouterDefDlg.h"
#include "panels/Artefacts.h"
#include "panels/framework/LogtoPhy.h"
#include "panels/mkp_template/TemplatePanelSelectDlg.h"
#include "platform/QtPrompt.h"
#include "support/SkipOrFail.h"
#include "support/TestFolder.h"

namespace velk::test {
namespace {

// Where a shown dialog stood and whose it was, read while it was up.
struct SeenDialog {
    bool shown = false;
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    QRect frame;
    QImage picture;
};

class DialogPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (screen.width() < 1800)
            VELK_SKIP_OR_FAIL() << "needs the wide offscreen screen that the test program is run with";
        // A main window 900 wide in the left half of the screen, as a person puts it beside
        // another program.
        program.setWindowTitle("Velk");
        program.setGeometry(screen.x() + 10, screen.y() + 40, 900, 700);
        program.show();
        program.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program));
        previous = InstallPrompt(&prompt);
        installed = true;
    }
    void TearDown() override
    {
        if (installed)
            InstallPrompt(previous);
    }

    // Runs open, which shows a dialog (other than beneath), and reads the dialog once it is up;
    // then closes it.
    SeenDialog Open(const std::function<void()>& open, QWidget* beneath = nullptr)
    {
        SeenDialog seen;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QPointer<QWidget> modal = QApplication::activeModalWidget();
            if (!modal || modal == beneath || !modal->isVisible())
                return;
            timer.stop();
            seen.shown = true;
            seen.parent = modal->parentWidget();
            seen.transientParent = modal->windowHandle() ? modal->windowHandle()->transientParent() : nullptr;
            seen.frame = modal->frameGeometry();
            seen.picture = modal->grab().toImage();
            if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
                dialog->done(QDialog::Rejected);
        });
        timer.start();
        open();
        return seen;
    }

    // The screen as a person sees it: the main window, and the dialog where it stands.
    QImage Screen(const SeenDialog& seen)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QImage picture(screen.size(), QImage::Format_RGB32);
        picture.fill(QColor(40, 70, 110));
        QPainter painter(&picture);
        painter.drawImage(program.geometry().topLeft() - screen.topLeft(), program.grab().toImage());
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(program.frameGeometry().translated(-screen.topLeft()));
        painter.drawImage(seen.frame.topLeft() - screen.topLeft(), seen.picture);
        painter.drawRect(seen.frame.translated(-screen.topLeft()));
        return picture;
    }

    TestHome home;
    QWidget program;  // stands for the main window: the prompt's own parent
    QtPrompt prompt{&program};
    Prompt* previous = nullptr;
    bool installed = false;
};

TEST_F(DialogPlacementTest, EachDialogIsTheWindowsAndOpensOverIt)
{
    SrcDestOnScreen list;

    CRouterDefDlg router;
    CCommParamDlg communications;
    CLogtoPhy levels;
    // A logical level named at length: its list is wider than the screen, and scrolls across
    // inside the dialog rather than widening it past the screen's edge.
    CLogtoPhy longNames;
    for (CLogtoPhy* map : {&levels, &longNames}) {
        map->LevelCount = 8;
        for (int level = 0; level < CLogtoPhy::kLevels; ++level) {
            map->LogicalNames[level] = "LEVEL " + std::to_string(level + 1);
            map->LevelMap[level] = level;
        }
    }
    longNames.LogicalNames[0] = "LEVEL " + std::string(400, 'W');
    LabelTestPanel panel("MKP-XY", "DESK 2");
    panel.AddKeys(20);
    CButtonLabelTable labelTable;
    CEditLabel labels(labelTable, panel.panel, "DejaVu Sans");
    CTemplatePanelSelectDlg templates;
    templates.DeviceName = "P48";
    templates.Candidates = {"None", "P48 B"};

    const struct {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"Device_Definition", [&] { list.editor->OnAddDevice(7); }},
        {"Router_Definition", [&] { RunDialog(router); }},
        {"Device_Communications_Parameters", [&] { RunDialog(communications); }},
        {"Logical_to_Physical", [&] { RunDialog(levels); }},
        {"Logical_to_Physical_long_name", [&] { RunDialog(longNames); }},
        {"Edit_Labels", [&] { RunDialog(labels); }},
        {"Select_Panel_For_Template", [&] { RunDialog(templates); }},
    };
    const QRect over = program.frameGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SeenDialog seen = Open(c.open);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.parent, &program);
        EXPECT_EQ(seen.transientParent, program.windowHandle());
        EXPECT_TRUE(over.contains(seen.frame.center()))
            << "centre " << seen.frame.center().x() << "," << seen.frame.center().y() << " of a dialog at "
            << seen.frame.x() << "," << seen.frame.y() << " " << seen.frame.width() << "x" << seen.frame.height();
        EXPECT_TRUE(screen.contains(seen.frame)) << "the whole dialog on the screen";
        SaveArtefact(Screen(seen), std::string("dialog_over_window_") + c.name + ".png");
    }
}

// A dialog opened from a dialog is that dialog's.
TEST_F(DialogPlacementTest, ADialogOpenedFromADialogIsThatDialogs)
{
    QDialog outer(&program);
    outer.setWindowTitle("outer");
    outer.resize(400, 300);
    CRouterDefDlg router;
    SeenDialog inner;
    QTimer::singleShot(0, &outer, [&] {
        inner = Open([&] { RunDialog(router); }, &outer);
        outer.accept();
    });
    outer.exec();
    ASSERT_TRUE(inner.shown);
    EXPECT_EQ(inner.parent, &outer);
}

}  // namespace
}  // namespace velk::test

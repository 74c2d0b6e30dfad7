// A message belongs to the window that raised it: the program's own boxes (the Qt prompt, not a
// scripted one) raised inside its dialogs, as a person raises them at the window. Each box must
// be the dialog's, so that the window manager keeps it above the dialog and leaves the dialog
// above the main window; a box of the main window had the dialog drop behind the main window
// while the box was up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "SrcDestOnScreen.h"
#include "WindowInput.h"
#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/io/ExcludesDatatekDlg.h"
#include "controller/LevelDefineDlg.h"
#include "controller/QX7Editor.h"
#include "controller/RouterDefDlg.h"
#include "platform/DialogButtons.h"
#include "platform/QtPrompt.h"
#include "srcdest/DeviceDefineDlg.h"
#include "srcdest/SrcDestEditor.h"
#include "srcdest/SrcDestQtDialogs.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

using test::WindowInput;

// Acts on the first shown modal window other than beneath, from inside the event loop that
// runs it. A window the act leaves open is closed after it, so a failing test never hangs.
class OnNextModal {
public:
    OnNextModal(QWidget* beneath, std::function<void(QWidget&)> act) : beneath_(beneath), act_(std::move(act))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QPointer<QWidget> modal = QApplication::activeModalWidget();
            if (!modal || modal == beneath_ || !modal->isVisible())
                return;
            timer_.stop();
            shown_ = true;
            act_(*modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal.data()); dialog && dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
        timer_.start();
    }
    bool Shown() const { return shown_; }

private:
    QPointer<QWidget> beneath_;
    std::function<void(QWidget&)> act_;
    QTimer timer_;
    bool shown_ = false;
};

// What a box showed and whose it was, read while it was up.
struct SeenBox {
    bool shown = false;
    std::string text;
    bool ownedByDialog = false;
    bool dialogVisible = false;
};

class MessageOwnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program.setWindowTitle("Velk");
        program.resize(1000, 700);
        program.show();
        program.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program));
        scripted = InstallPrompt(&boxes);
    }
    void TearDown() override { InstallPrompt(scripted); }

    // Runs open, which shows a dialog of the program; inside it, raise makes the dialog show a
    // message; the box is read and closed with Return, then the dialog with Escape.
    SeenBox RaiseInDialog(const std::function<void()>& open, const std::function<void(QWidget&, WindowInput&)>& raise)
    {
        SeenBox seen;
        OnNextModal dialog(nullptr, [&](QWidget& shown) {
            OnNextModal box(&shown, [&](QWidget& message) {
                seen.shown = true;
                if (auto* messageBox = qobject_cast<QMessageBox*>(&message))
                    seen.text = messageBox->text().toStdString();
                seen.ownedByDialog = message.parentWidget() == &shown && message.windowHandle() &&
                                     message.windowHandle()->transientParent() == shown.windowHandle();
                seen.dialogVisible = shown.isVisible();
                WindowInput(message).Key(Qt::Key_Return);
            });
            WindowInput input(shown);
            raise(shown, input);
            if (shown.isVisible())
                input.Key(Qt::Key_Escape);
        });
        open();
        EXPECT_TRUE(dialog.Shown());
        return seen;
    }

    test::TestHome home;
    QWidget program;  // stands for the main window: the prompt's own parent
    QtPrompt boxes{&program};
    Prompt* scripted = nullptr;
};

TEST_F(MessageOwnerTest, ABoxRaisedInADialogIsTheDialogs)
{
    test::SrcDestOnScreen list;

    const auto clickOk = [](QWidget& shown, WindowInput& input) {
        input.Click(input.CentreOf(*ResultButton(static_cast<QDialog&>(shown), IDOK)));
    };
    CRouterDefDlg router;
    CLevelDefineDlg level;
    CExcludesDatatekFile excludes;
    const struct {
        const char* dialog;
        std::function<void()> open;
        std::function<void(QWidget&, WindowInput&)> raise;
        const char* message;
    } cases[] = {
        {"Router Definition", [&] { RunDialog(router); }, clickOk, "The Router name can't be blank"},
        {"Level Definition", [&] { RunDialog(level); }, clickOk, "The Level name can't be blank"},
        {"Exclude list", [&] { RunDialog(excludes); },
         [](QWidget& shown, WindowInput& input) {
             input.Click(input.CentreOf(*shown.findChild<QPushButton*>("1296")));  // Delete, nothing selected
         },
         "Select a 8 char name to delete first"},
        {"Device Definition", [&] { list.editor->OnAddDevice(7); },
         [](QWidget& shown, WindowInput& input) {
             QLineEdit& index = *static_cast<CSrcDstDeviceDefineDlg&>(shown).IndexEdit();
             input.Click(input.CentreOf(index));
             for (Qt::Key digit : {Qt::Key_End, Qt::Key_9, Qt::Key_9, Qt::Key_9, Qt::Key_9})
                 input.Key(digit);
         },
         "The device index cannot be greater than: 1999 or less than 0"},
    };
    for (const auto& c : cases) {
        const SeenBox seen = RaiseInDialog(c.open, c.raise);
        ASSERT_TRUE(seen.shown) << c.dialog;
        EXPECT_EQ(seen.text, c.message) << c.dialog;
        EXPECT_TRUE(seen.ownedByDialog) << c.dialog << ": the box belongs to the dialog that raised it";
        EXPECT_TRUE(seen.dialogVisible) << c.dialog;
    }
}

// Without a dialog, a box belongs to the window the person works in, else to the main window.
TEST_F(MessageOwnerTest, WithoutADialogABoxIsTheActiveWindowsOrTheMainWindows)
{
    QWidget report(&program, Qt::Dialog);
    report.setWindowTitle("verify.txt");
    report.resize(300, 200);
    const auto ownerOfNextBox = [] {
        QWidget* owner = nullptr;
        OnNextModal box(nullptr, [&](QWidget& message) {
            owner = message.parentWidget();
            WindowInput(message).Key(Qt::Key_Return);
        });
        ShowMessage("ON VERIFY PRocessed with errors");
        return owner;
    };
    EXPECT_EQ(ownerOfNextBox(), &program);
    report.show();
    report.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&report));
    EXPECT_EQ(ownerOfNextBox(), &report);
}

}  // namespace
}  // namespace velk

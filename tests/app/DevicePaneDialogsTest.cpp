// The small dialogs of the diagram and the device panes, driven through their widgets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QDir>
#include <QImage>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/frame/AddDeviceDlg.h"
#include "app/frame/DeviceNameDlg.h"
#include "app/frame/RLPNewPanelTypeSelDlg.h"
#include "app/views/DeviceActionDlg.h"
#include "controller/QX7NameDlg.h"
#include "panels/Artefacts.h"
#include "panels/rlp_vdp/VdpNameDlg.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/NameBytes.h"
#include "support/DialogChecks.h"
#include "support/ScriptedPrompt.h"
#include "support/TestOutput.h"

namespace velk::test {
namespace {

QPushButton* ButtonNamed(QWidget& window, int id)
{
    return window.findChild<QPushButton*>(QString::number(id));
}

TEST(DeviceNameDlgTest, NameIsNeverBlankKeepsItsLeadingBlanksAndHoldsSixteenCharacters)
{
    CDeviceNameDlg data;
    data.Prompt = "Enter name for Panel device";
    CDeviceNameWindow window(data);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Device Name");
    EXPECT_EQ(window.PromptLabel()->text(), "Enter name for Panel device");

    for (const char* blank : {"", "   "}) {
        window.NameEdit()->setText(blank);
        Prompts().AnswerMessage(IDOK);
        ButtonNamed(window, IDOK)->click();
        EXPECT_TRUE(window.isVisible()) << "stays open";
        EXPECT_EQ(window.result(), 0);
    }
    EXPECT_EQ(Prompts().Texts(), (std::vector<std::string>{"Name cannot be blank", "Name cannot be blank"}));

    // A seventeenth character is not taken.
    window.NameEdit()->setText("ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(window.NameEdit()->text(), "ABCDEFGHIJKLMNOP");
    window.NameEdit()->setText("   CAM 1");
    ButtonNamed(window, IDOK)->click();
    EXPECT_EQ(window.result(), IDOK);
    EXPECT_EQ(data.Name, "   CAM 1");

    CDeviceNameWindow again(data);
    again.show();
    ButtonNamed(again, IDCANCEL)->click();
    EXPECT_EQ(again.result(), IDCANCEL);
}

// The names of new devices, typed for a device or for an imported controller, keep no byte
// 0xFF: it would end the configuration texts they go into.
TEST(DeviceNameDlgTest, NewDeviceNamesKeepNoByteFF)
{
    CDeviceNameDlg device;
    device.Name = " P\xFF 1";
    EXPECT_TRUE(device.OnOK());
    EXPECT_EQ(device.Name, " Py 1");
    CQX7NameDlg controller;
    EXPECT_TRUE(controller.OnOK("MAIN\xFF"));
    EXPECT_EQ(controller.Name, "MAINy");
}

// Types the text as a keyboard does: one key event for each letter, carrying the letter.
void Type(QLineEdit& edit, const QString& text)
{
    for (const char32_t letter : text.toUcs4())
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString::fromUcs4(&letter, 1), Qt::NoModifier);
}

// One dialog in which a device name is typed: the new device, the imported controller and the
// VDP panel's rename.
struct NameEntry {
    std::string what;
    std::unique_ptr<QDialog> window;
    QLineEdit* edit = nullptr;
    std::function<std::string()> name;  // what the dialog hands back after OK
};

std::vector<NameEntry> NameEntries(CDeviceNameDlg& device, CQX7NameDlg& controller, CVdpNameDlg& vdp)
{
    std::vector<NameEntry> entries;
    auto deviceWindow = std::make_unique<CDeviceNameWindow>(device);
    QLineEdit* deviceEdit = deviceWindow->NameEdit();
    entries.push_back({"device", std::move(deviceWindow), deviceEdit, [&device] { return device.Name; }});
    auto controllerWindow = std::make_unique<CQX7NameWindow>(controller);
    QLineEdit* controllerEdit = controllerWindow->NameEdit();
    entries.push_back(
        {"controller", std::move(controllerWindow), controllerEdit, [&controller] { return controller.Name; }});
    auto vdpWindow = std::make_unique<CNameChangeWindow>(vdp);
    QLineEdit* vdpEdit = vdpWindow->Edit();
    entries.push_back({"vdp", std::move(vdpWindow), vdpEdit, [&vdp] { return vdp.Text; }});
    return entries;
}

// A device name is kept in 16 bytes of UTF-8. Every dialog that asks for one counts them: a
// letter that would not fit whole is not taken while typing, and a longer text that reached the
// edit otherwise is refused at OK with its reason. No name ever comes back cut inside a letter.
TEST(NameEntryTest, EveryDeviceNameEntryCountsBytes)
{
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNO\u00FF", "ABCDEFGHIJKLMNO"},                      // the 16th letter takes two bytes
        {"\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FFA",       // 16 bytes in eight letters
         "\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF"},
        {"\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC", "\u20AC\u20AC\u20AC\u20AC\u20AC"},  // 3 bytes each
        {"\u20AC\u20AC\u20AC\u20AC\u20ACAB", "\u20AC\u20AC\u20AC\u20AC\u20ACA"},
        {"CAM \u00E9t\u00E9 1", "CAM \u00E9t\u00E9 1"},
    };
    for (const Case& c : cases) {
        CDeviceNameDlg device;
        CQX7NameDlg controller;
        CVdpNameDlg vdp;
        for (NameEntry& entry : NameEntries(device, controller, vdp)) {
            SCOPED_TRACE(entry.what + " " + c.typed);
            entry.window->show();
            Type(*entry.edit, QString::fromUtf8(c.typed));
            EXPECT_EQ(entry.edit->text().toStdString(), c.kept);
            ResultButton(*entry.window, IDOK)->click();
            EXPECT_EQ(entry.window->result(), QDialog::Accepted);
            EXPECT_EQ(entry.name(), c.kept);
        }
    }

    // A text put into the edit whole is not checked as it goes in: OK refuses it.
    const std::string tooLong = "ABCDEFGHIJKLMNO\u00FF";
    CDeviceNameDlg device;
    CQX7NameDlg controller;
    CVdpNameDlg vdp;
    for (NameEntry& entry : NameEntries(device, controller, vdp)) {
        SCOPED_TRACE(entry.what);
        entry.window->show();
        entry.edit->setText(QString::fromStdString(tooLong));
        Prompts().AnswerMessage(IDOK);
        ResultButton(*entry.window, IDOK)->click();
        EXPECT_TRUE(entry.window->isVisible()) << "stays open";
        EXPECT_NE(entry.window->result(), QDialog::Accepted);
    }
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>(3, NameTooLongText(tooLong, 16)));
    EXPECT_NE(NameTooLongText(tooLong, 16).find("takes 17 bytes"), std::string::npos);
}

TEST(AddDeviceDlgTest, ButtonsEndThePopupWithTheirResults)
{
    for (int result : {int(CAddDeviceDlg::kAdd), int(CAddDeviceDlg::kLocateOn), int(CAddDeviceDlg::kLocateOff),
                       int(CAddDeviceDlg::kCancel)}) {
        CAddDeviceWindow window;
        window.show();
        EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
        window.Button(result)->click();
        EXPECT_EQ(window.result(), result);
    }
    CAddDeviceWindow window;
    window.show();
    EXPECT_EQ(window.Button(CAddDeviceDlg::kAdd)->text(), "Add Device to System");
    EXPECT_TRUE(window.Button(CAddDeviceDlg::kAdd)->isDefault());
    // Esc ends it as Cancel does.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST(DeviceActionDlgTest, EveryButtonEndsTheDialogWithItsId)
{
    const std::pair<int, const char*> buttons[] = {
        {1, "Configure"},    {1082, "Program"}, {1083, "Verify"}, {1004, "Delete Device"}, {1009, "Device Info"},
        {1125, "Copy"},      {1126, "Paste"},   {1129, "Paste Sources"}, {2, "Cancel"},
    };
    for (const auto& [id, text] : buttons) {
        CDeviceActionWindow window;
        window.show();
        EXPECT_EQ(window.windowTitle(), "Device");
        ASSERT_NE(window.Button(id), nullptr) << id;
        EXPECT_EQ(window.Button(id)->text(), text);
        EXPECT_TRUE(window.Button(id)->isEnabled());
        window.Button(id)->click();
        EXPECT_EQ(window.result(), id);
    }
    CDeviceActionWindow window;
    EXPECT_TRUE(window.Button(CDeviceActionDlg::kDeviceInfo)->isDefault());
}

TEST(RLPNewPanelTypeSelDlgTest, OffersUnknownAndTheThirtySevenPanelModelsSorted)
{
    CRLPNewPanelTypeSelDlg data;
    CRLPNewPanelTypeSelWindow window(data);
    window.show();
    QListWidget* models = window.Models();
    ASSERT_EQ(models->count(), 38);
    EXPECT_EQ(models->currentItem()->text(), "Unknown");
    QStringList texts;
    for (int i = 0; i < models->count(); ++i)
        texts << models->item(i)->text();
    QStringList sorted = texts;
    sorted.sort();
    EXPECT_EQ(texts, sorted);
    EXPECT_FALSE(texts.contains("QX7-REV-02"));
    EXPECT_TRUE(texts.contains("JD-4"));
    // Choosing a model ends the dialog with it.
    QListWidgetItem* rlp = models->findItems("RLP-64/8", Qt::MatchExactly).front();
    models->setCurrentItem(rlp);
    emit models->itemClicked(rlp);
    EXPECT_EQ(window.result(), IDOK);
    EXPECT_EQ(data.ChosenModel, "RLP-64/8");
}

// OK takes the selected model, "Unknown" untouched; typing selects the first model that begins
// with the text and ends nothing; a click, or a selection moved with the keys, ends the dialog
// with that model at once.
TEST(RLPNewPanelTypeSelDlgTest, ResultContract)
{
    struct Case {
        const char* what;
        std::function<void(CRLPNewPanelTypeSelWindow&)> act;
        std::string chosen;
    };
    const auto clickOk = [](CRLPNewPanelTypeSelWindow& window) { window.findChild<QPushButton*>("1")->click(); };
    const auto type = [](const char* text) {
        // Typed as the dialog opened: over the proposed model.
        return [text](CRLPNewPanelTypeSelWindow& window) {
            window.ModelText()->setFocus();
            QTest::keyClicks(window.ModelText(), text);
        };
    };
    const Case cases[] = {
        {"OK untouched", clickOk, "Unknown"},
        {"typed rlp-s, then OK",
         [&](CRLPNewPanelTypeSelWindow& window) {
             type("rlp-s")(window);
             EXPECT_TRUE(window.isVisible()) << "typing ends nothing";
             EXPECT_EQ(window.Models()->currentItem()->text(), "RLP-SD16");
             clickOk(window);
         },
         "RLP-SD16"},
        {"typed text no model begins with, then OK",
         [&](CRLPNewPanelTypeSelWindow& window) {
             type("ZZZ")(window);
             clickOk(window);
         },
         "Unknown"},
        {"a click on RLP-64/8",
         [](CRLPNewPanelTypeSelWindow& window) {
             QListWidget* list = window.Models();
             QListWidgetItem* item = list->findItems("RLP-64/8", Qt::MatchExactly).front();
             list->scrollToItem(item);
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
         },
         "RLP-64/8"},
        {"the down arrow in the edit field",
         [](CRLPNewPanelTypeSelWindow& window) {
             window.ModelText()->setFocus();
             QTest::keyClick(window.ModelText(), Qt::Key_Down);
         },
         "VDP-1600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRLPNewPanelTypeSelDlg data;
        CRLPNewPanelTypeSelWindow window(data);
        window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(window.ModelText()->text(), "Unknown");
        c.act(window);
        EXPECT_EQ(window.result(), IDOK);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(data.ChosenModel, c.chosen);
    }
    CRLPNewPanelTypeSelDlg data;
    CRLPNewPanelTypeSelWindow window(data);
    window.show();
    window.findChild<QPushButton*>("2")->click();
    EXPECT_EQ(window.result(), IDCANCEL);
    EXPECT_EQ(data.ChosenModel, "");
}

// The four dialogs as pictures in the build tree's test-output folder, to look at.
TEST(DevicePaneDialogsScreenshot, DialogsAtTheirSizes)
{
    const QString output = velk::test::TestOutputFolder();
    QDir().mkpath(output);
    CDeviceNameDlg names;
    names.Prompt = "Enter name for Halvex Master Control Panel device";
    CDeviceNameWindow nameWindow(names);
    CRLPNewPanelTypeSelDlg types;
    CRLPNewPanelTypeSelWindow typeWindow(types);
    CAddDeviceWindow addWindow;
    CDeviceActionWindow actionWindow;
    const std::pair<QWidget*, const char*> windows[] = {
        {&nameWindow, "DeviceName"}, {&typeWindow, "PanelType"}, {&addWindow, "AddDevice"}, {&actionWindow, "Device"}};
    for (const auto& [window, name] : windows) {
        window->show();
        QCoreApplication::processEvents();
        const QImage shot = window->grab().toImage();
        EXPECT_FALSE(shot.isNull()) << name;
        EXPECT_TRUE(shot.save(output + "/Dialog_" + name + ".png", "PNG")) << name;
    }
    // Laid out in units of the font shown: every caption fits its button or box.
    for (const auto& [window, name] : windows) {
        for (QPushButton* button : window->findChildren<QPushButton*>())
            EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width()) << name;
        for (QGroupBox* box : window->findChildren<QGroupBox*>())
            EXPECT_LT(box->fontMetrics().horizontalAdvance(box->title()), box->width()) << name;
    }
}

// The popup opens beside the clicked device, as large as its title and buttons need: every
// button inside its group's frame and under the group's title.
TEST(DeviceActionDlgTest, OpensBesideItsDeviceShowingItsTitleAndButtonsWhole)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect device(screen.left() + 100, screen.top() + 120, 60, 40);
    CDeviceActionWindow window;
    window.PlaceBeside(device);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_GT(window.frameGeometry().left(), device.right()) << "to the right of the device";
    EXPECT_EQ(window.frameGeometry().top(), device.top());
    EXPECT_TRUE(screen.contains(window.frameGeometry()));
    ExpectDialogFrame(window, "Device");
    EXPECT_GE(window.width(), velk::TitleWidth(window));
    for (const QGroupBox* group : window.findChildren<QGroupBox*>()) {
        const int titleBottom = group->fontMetrics().height();
        for (const QPushButton* button : group->findChildren<QPushButton*>()) {
            EXPECT_TRUE(group->rect().contains(button->geometry())) << button->text().toStdString();
            EXPECT_GE(button->geometry().top(), titleBottom) << button->text().toStdString();
        }
    }
    for (const QPushButton* button : window.findChildren<QPushButton*>())
        EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width()) << button->text().toStdString();
    EXPECT_TRUE(SaveArtefact(window, "device-popup.png"));

    // A device at the screen's right edge gets the popup on its left.
    const QRect edge(screen.right() - 40, screen.top() + 10, 30, 30);
    window.PlaceBeside(edge);
    EXPECT_LT(window.geometry().right(), edge.left());
}

// The frame dialogs as a window manager gets them: a close box only (the add-device popup has
// no title bar at all) and a fixed size.
TEST(FrameDialogsTest, HaveACloseBoxOnlyAndAFixedSize)
{
    CDeviceNameDlg nameData;
    CDeviceNameWindow name(nameData);
    CRLPNewPanelTypeSelDlg typeData;
    CRLPNewPanelTypeSelWindow type(typeData);
    CAddDeviceWindow add;
    CDeviceActionWindow action;
    for (QDialog* dialog : std::initializer_list<QDialog*>{&name, &type, &add, &action}) {
        ExpectDialogFrame(*dialog, dialog->windowTitle().toStdString());
        if (!(dialog->windowFlags() & Qt::FramelessWindowHint)) {
            EXPECT_GE(dialog->width(), velk::TitleWidth(*dialog)) << dialog->windowTitle().toStdString();
        }
    }
    EXPECT_TRUE(add.windowFlags() & Qt::FramelessWindowHint);
}

}  // namespace
}  // namespace velk::test

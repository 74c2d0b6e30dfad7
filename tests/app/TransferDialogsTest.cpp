/*
 * Tests the transfer dialogs and the four-field address control two of them use. Each dialog is a
 * window over a plain data object: the window fills its fields from the object when built and
 * writes back only when an OK is accepted, so the tests build the data first, edit the fields,
 * call accept or reject and then read the data. Refusals show up in two ways, as a signal with a
 * tooltip while typing and as a message box on OK. Message boxes are answered from a script that
 * has to be filled before accept is called.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QToolTip>

#include "app/dialogs/AutoReprogramDlg.h"
#include "app/dialogs/BroadcastSubnetDlg.h"
#include "app/dialogs/CommParamDlg.h"
#include "app/dialogs/IpAddressEdit.h"
#include "app/dialogs/TargetDescDlg.h"
#include "platform/Network.h"
#include "support/ScriptedPrompt.h"
#include "transfer/DeviceTexts.h"

namespace {

TEST(CommParamDlg, MountPointFollowsTheAddressAndOkTakesTheFields)
{
    CCommParamDlg data;
    data.MountDirectory = "C:\\tsx";
    data.MountPointAddress = "10.0.0.5";
    data.DataSubdirectory = "temp";
    CCommParamWindow window(data);
    EXPECT_EQ(window.windowTitle(), "Device Communications Parameters");
    EXPECT_EQ(window.MountPointEdit()->text(), "10.0.0.5:/c/tsx");
    EXPECT_TRUE(window.MountPointEdit()->isReadOnly());
    EXPECT_TRUE(window.MountDirectoryEdit()->isReadOnly());

    window.AddressControl()->Field(3)->setText("6");
    EXPECT_EQ(window.MountPointEdit()->text(), "10.0.0.6:/c/tsx");
    EXPECT_EQ(data.MountPoint, "");  // nothing goes back before OK

    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(data.MountPointAddress, "10.0.0.6");
    EXPECT_EQ(data.MountPoint, "10.0.0.6:/c/tsx");
    EXPECT_EQ(data.MountDirectory, "C:\\tsx");
    EXPECT_EQ(data.DataSubdirectory, "temp");
    EXPECT_EQ(data.DialogId(), 274);
}

// With no address set the fields are blank, and the mount point reads each blank field as 0.
TEST(CommParamDlg, BlankAddressReadsAsZeros)
{
    CCommParamDlg data;
    data.MountDirectory = "D:\\share";
    CCommParamWindow window(data);
    EXPECT_EQ(window.MountPointEdit()->text(), "0.0.0.0:/d/share");
}

TEST(BroadcastSubnetDlg, CancelKeepsTheAddressOkTakesTheControl)
{
    CBroadcastSubnetDlg data;
    data.SetAddress("192.168.1.255");
    {
        CBroadcastSubnetWindow window(data);
        EXPECT_EQ(window.windowTitle(), "Subnet Broadcast IP Address");
        window.AddressControl()->Field(2)->setText("7");
        window.reject();
    }
    EXPECT_EQ(data.GetAddress(), "192.168.1.255");
    // A new window starts from the data again, so the 7 typed before Cancel is gone and has to be
    // entered anew.
    CBroadcastSubnetWindow window(data);
    window.AddressControl()->Field(2)->setText("7");
    window.accept();
    EXPECT_EQ(data.GetAddress(), "192.168.7.255");
    EXPECT_EQ(data.DialogId(), 321);
}

// Typing as the keyboard does: one character at a time through the field's key handling.
void Type(QLineEdit& field, const QString& text);

// 999 typed over a field of the broadcast address: the field takes 99, refuses the third 9 and
// says so beside itself; OK stores what the fields show. A blank field is no 0: OK says so and
// the dialog stays open.
TEST(BroadcastSubnetDlg, RefusalsAreShownAndNothingIsRewritten)
{
    CBroadcastSubnetDlg data;
    data.SetAddress("255.255.255.255");
    CBroadcastSubnetWindow window(data);
    // The window has to be on screen for the later check that a refused OK leaves it visible to
    // mean anything.
    window.show();
    std::vector<QString> refusals;
    QObject::connect(window.AddressControl(), &IpAddressEdit::EntryRefused,
                     [&refusals](const QString& text) { refusals.push_back(text); });
    QLineEdit& first = *window.AddressControl()->Field(0);
    // With 255 selected, the first 9 replaces it; the field then goes 9, 99, and refuses 999.
    first.selectAll();
    Type(first, "999");
    EXPECT_EQ(first.text(), "99");
    const QString refused = "999 is not a valid entry. Please specify a value between 0 and 255.";
    EXPECT_EQ(refusals, std::vector<QString>{refused});
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), refused);

    window.AddressControl()->Field(2)->clear();
    // The answer is queued first because accept asks its question before it returns.
    velk::test::Prompts().AnswerMessage(velk::IDOK);
    window.accept();
    EXPECT_TRUE(window.isVisible());
    // The blank field is reported rather than stored as 0, although the control's text reads a
    // blank as 0.
    EXPECT_EQ(velk::test::Prompts().Texts().back(), CBroadcastSubnetWindow::kBlankFieldText);
    EXPECT_EQ(data.GetAddress(), "255.255.255.255");
    Type(*window.AddressControl()->Field(2), "7");
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(data.GetAddress(), "99.255.7.255");
}

// Numbers reach the window as text: type 2 shows as Panel, and family 7 has no name of its own, so
// it shows the unknown text. Fields are looked up by their control id.
TEST(TargetDescDlg, ShowsEveryFieldReadOnly)
{
    CTargetDescDlg data;
    data.Name = "PANEL 1";
    data.Address = "10.0.0.7";
    data.Port = 5001;
    data.Model = "MKP-128";
    data.TypeText = DeviceTypeToText(2);
    data.FamilyText = FamilyToText(7);
    data.NodeId = 12;
    CTargetDescWindow window(data);
    EXPECT_EQ(window.windowTitle(), "Target Description");
    const std::pair<int, const char*> fields[] = {{1005, "PANEL 1"}, {1006, "10.0.0.7"}, {1007, "5001"},
                                                  {1008, "MKP-128"}, {1009, "Panel"},     {1010, "Device Family Unknown"},
                                                  {1011, "12"}};
    for (const auto& [id, text] : fields) {
        ASSERT_NE(window.Field(id), nullptr) << id;
        EXPECT_EQ(window.Field(id)->text(), text) << id;
        EXPECT_TRUE(window.Field(id)->isReadOnly()) << id;
    }
    const auto* buttons = window.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    // One button only, as there is nothing to edit and so nothing to cancel.
    EXPECT_EQ(buttons->buttons().size(), 1);
    EXPECT_EQ(data.DialogId(), 260);
}

// Typing as the keyboard does: one character at a time through the field's key handling.
void Type(QLineEdit& field, const QString& text)
{
    for (const QChar c : text) {
        // The key code is 0, so the character travels only in the event's text, which is what the
        // line edit inserts.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        // sendEvent delivers before it returns, so the field's text can be checked straight after
        // Type.
        QApplication::sendEvent(&field, &press);
    }
}

TEST(IpAddressEdit, FieldsRefuseMoreThan255TypedOrPasted)
{
    IpAddressEdit edit;
    for (int i = 0; i < 4; ++i) {
        QLineEdit& field = *edit.Field(i);
        // 25 is in range but 256 is not, so only the 6 is refused and 25 stays.
        Type(field, "256");
        EXPECT_EQ(field.text(), "25") << "field " << i << " typed";
        field.clear();
        Type(field, "999");
        EXPECT_EQ(field.text(), "99") << "field " << i << " typed";
        field.clear();
        Type(field, "255");
        EXPECT_EQ(field.text(), "255") << "field " << i << " typed";

        for (const char* pasted : {"256", "300", "999", "1000", "-1", "1a", " 7"}) {
            field.setText("12");
            // Selecting the 12 makes the paste replace it, so the pasted text is judged alone and
            // not joined to 12. A refused paste leaves the 12 whole, and the refusal quotes the
            // text as pasted, with its sign, letter or space.
            field.selectAll();
            QApplication::clipboard()->setText(pasted);
            field.paste();
            EXPECT_EQ(field.text(), "12") << "field " << i << " pasted " << pasted;
            EXPECT_EQ(edit.LastRefusal(), IpAddressEdit::RefusalText(pasted)) << "field " << i << " pasted " << pasted;
        }
        field.selectAll();
        QApplication::clipboard()->setText("200");
        field.paste();
        EXPECT_EQ(field.text(), "200") << "field " << i << " pasted";
    }
    EXPECT_EQ(edit.Text(), "200.200.200.200");

    // Addresses out of range are not shown as some other address.
    for (const char* text : {"300.255.255.255", "999.0.0.1", "1.2.3", "1.2.3.4.5", "1.2.3.4 ", "1..3.4"}) {
        // The fields hold 200 from the loop above, so the first of these texts also shows that a
        // bad address clears what was there. The blank fields then read as 0.0.0.0.
        edit.SetText(text);
        EXPECT_EQ(edit.Field(0)->text(), "") << text;
        EXPECT_EQ(edit.Text(), "0.0.0.0") << text;
    }
    edit.SetText("10.0.0.255");
    EXPECT_EQ(edit.Text(), "10.0.0.255");
}

TEST(IpAddressEdit, DottedAddressRule)
{
    // Each of the four parts has one to three digits and is at most 255. A leading zero is
    // accepted, as in 010, but 0001 is a digit too long, and nothing may stand before or after the
    // address.
    const std::pair<const char*, bool> cases[] = {
        {"0.0.0.0", true},    {"255.255.255.255", true}, {"010.1.2.3", true}, {"256.0.0.0", false},
        {"1.2.3.256", false}, {"1.2.3", false},          {"", false},         {"1.2.3.4.", false},
        {"#1.2.3.4", false},  {"1.2.3.4x", false},       {"0001.2.3.4", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(velk::IsDottedIPv4(text), valid) << text;
}

TEST(ReadOnlyFields, LookReadOnly)
{
    CCommParamDlg data;
    data.MountDirectory = "C:\\tsx";
    data.DataSubdirectory = "temp";
    CCommParamWindow window(data);
    QLineEdit editable;
    // Polishing applies the style to a widget that is not shown, so its palette can serve as the
    // ordinary look to compare with.
    editable.ensurePolished();
    for (QLineEdit* edit : {window.MountDirectoryEdit(), window.DataSubdirectoryEdit(), window.MountPointEdit()}) {
        EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
        // Read-only fields take the window's own background colour, which must also differ from
        // that of an editable field.
        EXPECT_EQ(edit->palette().color(QPalette::Base), edit->palette().color(QPalette::Window))
            << edit->objectName().toStdString();
        EXPECT_NE(edit->palette().color(QPalette::Base), editable.palette().color(QPalette::Base));
    }
    // The address fields take typing and look it.
    EXPECT_EQ(window.AddressControl()->Field(0)->palette().color(QPalette::Base), editable.palette().color(QPalette::Base));
}

// Text that is no address leaves the fields blank, and reading them back still gives four zeros.
TEST(IpAddressEdit, TextInAndOut)
{
    IpAddressEdit edit;
    edit.SetText("10.1.2.3");
    EXPECT_EQ(edit.Text(), "10.1.2.3");
    edit.SetText("not an address");
    EXPECT_EQ(edit.Text(), "0.0.0.0");
    EXPECT_EQ(edit.Field(0)->text(), "");
}

}  // namespace

namespace velk::test {
namespace {

// The minutes are checked on OK, with two different refusals: text that is no positive whole
// number, such as ten or -5, and a number outside 1 to 60, such as 0 or 61.
TEST(AutoReprogramDlgTest, IntervalFrom1To60)
{
    struct Case {
        const char* text;
        const char* refusal;  // nullptr: accepted
    };
    const Case cases[] = {
        {"1", nullptr},
        {"60", nullptr},
        {"0", "Please enter an integer between 1 and 60."},
        {"61", "Please enter an integer between 1 and 60."},
        {"ten", "Please enter a positive integer."},
        {"-5", "Please enter a positive integer."},
    };
    for (const Case& c : cases) {
        // The prompts are shared between cases, so texts left by the case before would spoil the
        // comparison below.
        Prompts().Reset();
        CAutoReprogramDlg data;
        CAutoReprogramWindow window(data);
        EXPECT_EQ(window.windowTitle().toStdString(), "Diagnostic Automatic Reprogramming");
        EXPECT_EQ(window.MinutesEdit()->text().toStdString(), "10");
        window.EnableBox()->setChecked(true);
        window.MinutesEdit()->setText(c.text);
        if (c.refusal)
            Prompts().AnswerMessage(IDOK);
        window.accept();
        if (c.refusal) {
            EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{c.refusal}) << c.text;
            // The result is still 0 as accept did not finish the dialog, and the data keeps its
            // defaults, with the ticked box not taken over either.
            EXPECT_EQ(window.result(), 0) << c.text;
            EXPECT_FALSE(data.Enable);
            EXPECT_EQ(data.Minutes, 10u);
        } else {
            EXPECT_TRUE(Prompts().Texts().empty()) << c.text;
            EXPECT_EQ(window.result(), QDialog::Accepted) << c.text;
            EXPECT_TRUE(data.Enable);
            EXPECT_EQ(data.Minutes, std::stoul(c.text));
        }
    }
}

}  // namespace
}  // namespace velk::test

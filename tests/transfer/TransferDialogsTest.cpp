/*
 * Drives the transfer dialogs without showing them: a test fills a plain data object, builds the
 * window on it, edits fields and calls accept or reject directly. The window keeps a reference to
 * that object, so the checks read the object afterwards to see what was written back and when. Qt
 * needs a QApplication to exist before the first of these windows is built.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QDialogButtonBox>

#include "transfer/BroadcastSubnetDlg.h"
#include "transfer/CommParamDlg.h"
#include "transfer/DeviceTexts.h"
#include "transfer/IpAddressEdit.h"
#include "transfer/TargetDescDlg.h"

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

    // Fields count from 0, so this changes the last number, and the mount point must follow at
    // once.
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

TEST(CommParamDlg, BlankAddressReadsAsZeros)
{
    CCommParamDlg data;
    data.MountDirectory = "D:\\share";
    CCommParamWindow window(data);
    // No address was set, yet the mount point still gets four numbers.
    EXPECT_EQ(window.MountPointEdit()->text(), "0.0.0.0:/d/share");
}

TEST(BroadcastSubnetDlg, CancelKeepsTheAddressOkTakesTheControl)
{
    CBroadcastSubnetDlg data;
    data.SetAddress("192.168.1.255");
    {
        // The scope destroys the cancelled window, so the next one starts again from the data,
        // still at 192.168.1.255.
        CBroadcastSubnetWindow window(data);
        EXPECT_EQ(window.windowTitle(), "Subnet Broadcast IP Address");
        window.AddressControl()->Field(2)->setText("7");
        window.reject();
    }
    EXPECT_EQ(data.GetAddress(), "192.168.1.255");
    CBroadcastSubnetWindow window(data);
    window.AddressControl()->Field(2)->setText("7");
    window.accept();
    EXPECT_EQ(data.GetAddress(), "192.168.7.255");
    EXPECT_EQ(data.DialogId(), 321);
}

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
    // Pairs a field's control id with its text. Numbers appear in decimal, type 2 reads as Panel,
    // and family 7 has no name, so it gets the unknown text.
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
    EXPECT_EQ(buttons->buttons().size(), 1);
    EXPECT_EQ(data.DialogId(), 260);
}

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

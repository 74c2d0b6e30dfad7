// The section dialog "MKPUMD Section Editor" through its widgets: what it opens with in section
// and tally mode, the choice switch, what OK gives back, and a refused destination name.
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "panels/Artefacts.h"
#include "panels/mkp_keypad/UmdSectionDlg.h"
#include "support/DialogChecks.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

using D = CMkpUmdCharSegmentDlg;

// A section with both texts filled in, "CAM 1" as the label and "MON    1" as the device name, so
// a test can tell from the edit alone which of the two is shown. Mode, ConstantLabel and Enable
// keep their defaults, and the tests count on these: the constant label is chosen and Enable is
// unchecked.
D SectionOver11To20()
{
    D data;
    data.ColourText = "Orange";
    data.Label = "CAM 1";
    data.DeviceName = "MON    1";
    data.BeginCell = 11;
    data.EndCell = 20;
    data.Flashing = 1;
    return data;
}

// Keeps the list's own order, so a comparison with the result checks the order as well as the
// names.
QStringList Items(const QComboBox& list)
{
    QStringList items;
    for (int item = 0; item < list.count(); ++item)
        items << list.itemText(item);
    return items;
}

TEST(UmdSectionDialog, OpensWithTheSection)
{
    D data = SectionOver11To20();
    CMkpUmdCharSegmentWindow window(data);
    EXPECT_EQ(window.windowTitle(), "MKPUMD Section Editor");
    ExpectDialogFrame(window, "368");
    EXPECT_EQ(Items(*window.Colour()), (QStringList{"Green", "Orange", "Red"}));
    EXPECT_FALSE(window.Colour()->isEditable());
    EXPECT_EQ(window.Colour()->currentText(), "Orange");
    EXPECT_EQ(window.BeginCell()->currentText(), "11");
    EXPECT_EQ(window.EndCell()->currentText(), "20");
    // The list holds 20 cells although this section covers only ten of them, 11 to 20. Both ends
    // are shown but locked, so the dialog cannot move the section.
    EXPECT_EQ(window.BeginCell()->count(), 20);
    EXPECT_FALSE(window.BeginCell()->isEnabled());
    EXPECT_FALSE(window.EndCell()->isEnabled());
    EXPECT_TRUE(window.UseConstantLabel()->isChecked());
    EXPECT_EQ(window.EditCaption()->text(), "Constant Label");
    EXPECT_EQ(window.Edit()->text(), "CAM 1");
    EXPECT_TRUE(window.FlashingBox()->isChecked());
    EXPECT_EQ(window.FlashingBox()->text(), "Flashing Characters");
    EXPECT_FALSE(window.EnableBox()->isChecked());
    EXPECT_EQ(window.EnableBox()->text(), "Enable");
    EXPECT_TRUE(window.EnableBox()->isEnabled());
    // Each control carries its numeric id as object name, which is also how a test reaches the OK
    // button. The int casts give the braced list a single element type, without which the loop
    // would not compile.
    for (int id : {D::kColour, D::kFlashing, D::kUseConstantLabel, D::kUseDestinationDevice, D::kBeginCell,
                   D::kEndCell, D::kEnable, D::kEditCaption, D::kEdit, int(IDOK), int(IDCANCEL)})
        EXPECT_NE(window.findChild<QWidget*>(QString::number(id)), nullptr) << id;

    // "Purple" is not in the list and falls back on "Red", the last item. ConstantLabel 0 opens
    // the dialog on the destination device, so the edit shows DeviceName.
    D unknownColour;
    unknownColour.ColourText = "Purple";
    unknownColour.ConstantLabel = 0;
    unknownColour.DeviceName = "REC    2";
    CMkpUmdCharSegmentWindow other(unknownColour);
    EXPECT_EQ(other.Colour()->currentText(), "Red");
    EXPECT_TRUE(other.UseDestinationDevice()->isChecked());
    EXPECT_EQ(other.EditCaption()->text(), "Assigned Device Name");
    EXPECT_EQ(other.Edit()->text(), "REC    2");
    EXPECT_TRUE(SaveArtefact(window, "mkpumd_section_dialog.png"));
}

TEST(UmdSectionDialog, TallyModeOffersTheLabelAndTheColour)
{
    // The data asks for "Orange" and, with ConstantLabel 0, for the device name. Tally mode opens
    // with neither: it shows "Red" and fixes the choice on the constant label.
    D data = SectionOver11To20();
    data.Mode = D::kTallyMode;
    data.ConstantLabel = 0;
    CMkpUmdCharSegmentWindow window(data);
    EXPECT_EQ(window.Colour()->currentText(), "Red");
    EXPECT_TRUE(window.UseConstantLabel()->isChecked());
    EXPECT_FALSE(window.UseConstantLabel()->isEnabled());
    EXPECT_FALSE(window.UseDestinationDevice()->isEnabled());
    EXPECT_FALSE(window.EnableBox()->isEnabled());
    EXPECT_TRUE(window.Colour()->isEnabled());
    window.Colour()->setCurrentText("Green");
    // The window writes into the object it was built from, so data has to outlive it. The forced
    // choice is written too: ConstantLabel was 0 before this call.
    window.accept();
    EXPECT_EQ(data.ColourText, "Green");
    EXPECT_EQ(data.ConstantLabel, D::kConstantLabel);
}

// A switch shows what the dialog opened with again, not what was typed; OK takes the typed
// text as the chosen one's and leaves the other.
TEST(UmdSectionDialog, SwitchingAndOk)
{
    D data = SectionOver11To20();
    CMkpUmdCharSegmentWindow window(data);
    window.Edit()->setText("TYPED");
    window.UseDestinationDevice()->click();
    EXPECT_EQ(window.EditCaption()->text(), "Assigned Device Name");
    EXPECT_EQ(window.Edit()->text(), "MON    1");
    window.UseConstantLabel()->click();
    EXPECT_EQ(window.EditCaption()->text(), "Constant Label");
    EXPECT_EQ(window.Edit()->text(), "CAM 1");
    window.Edit()->setText("new one");
    window.EnableBox()->setChecked(true);
    window.FlashingBox()->setChecked(false);
    // Goes through the button instead of calling accept(), so the connection from button to dialog
    // is covered as well.
    window.findChild<QPushButton*>(QString::number(IDOK))->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(data.ConstantLabel, D::kConstantLabel);
    EXPECT_EQ(data.Label, "new one");
    EXPECT_EQ(data.DeviceName, "MON    1");
    EXPECT_EQ(data.BeginCell, 11);
    EXPECT_EQ(data.EndCell, 20);
    EXPECT_EQ(data.ColourText, "Orange");
    EXPECT_EQ(data.Enable, 1);
    EXPECT_EQ(data.Flashing, 0);
}

// A destination name the editor refuses keeps the dialog open, with the editor's message.
TEST(UmdSectionDialog, ARefusedDeviceNameKeepsTheDialogOpen)
{
    D data = SectionOver11To20();
    // An empty string accepts the name, and other text is the message to show. "GHOST" gives "no
    // GHOST", while "REC    2" gives an empty string and passes.
    data.CheckDeviceName = [](const std::string& name) { return name == "GHOST" ? "no " + name : std::string(); };
    CMkpUmdCharSegmentWindow window(data);
    window.UseDestinationDevice()->click();
    window.Edit()->setText("GHOST");
    // The answer has to be ready before accept(), because the message is asked for inside that
    // call.
    Prompts().AnswerMessage(IDOK);
    window.accept();
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{"no GHOST"});
    EXPECT_EQ(data.DeviceName, "MON    1");
    // The same window goes on after the refusal: nothing was written to the data, and a second
    // accept() with another name closes it. Only then do the choice and the device name change,
    // with the label left as it was.
    window.Edit()->setText("REC    2");
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(data.ConstantLabel, D::kDestinationDevice);
    EXPECT_EQ(data.DeviceName, "REC    2");
    EXPECT_EQ(data.Label, "CAM 1");
}

}  // namespace
}  // namespace velk::test

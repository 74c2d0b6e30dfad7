// The editors' command buttons: the thirteen buttons as they are made, the caption dispatch
// with the flags around OK and Cancel, and the grey levels of the drawing states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "controller/HostedEditor.h"
#include "controller/VButton.h"

namespace {

// A host that writes down every call, with the two in-progress flags as they were then.
class RecordingHost : public QWidget, public CEditorHost {
public:
    // The tests compare this log whole and in order, so an extra call or a changed order fails
    // them as surely as a missing one.
    std::vector<std::string> log;
    int ok = 0;
    int cancel = 0;

    // Puts the flags' present values into the line, which is how a test sees whether an operation
    // ran inside its flag. With ok at 1, an EditorOk for code 11 and "PANEL" reads "EditorOk 11
    // PANEL ok=1 cancel=0". The default "-" marks the operations that are handed no name.
    void Record(const std::string& what, int code, const std::string& name = "-")
    {
        log.push_back(what + " " + std::to_string(code) + " " + name + " ok=" + std::to_string(ok) +
                      " cancel=" + std::to_string(cancel));
    }

    QWidget* HostWidget() override { return this; }
    void InvalidateRect(const QRect& area) override { update(area); }
    void SetCurrentDevice(int, const std::string&) override {}
    CAuxGridTable* GetAuxGrid(AuxGrid, int) override { return nullptr; }
    void RefreshView(const std::string&) override {}
    void EditorOk(int c, const std::string& n) override { Record("EditorOk", c, n); }
    void OnEditorCancel(int c, const std::string& n) override { Record("OnEditorCancel", c, n); }
    void OnQuit(int c, const std::string& n) override { Record("OnQuit", c, n); }
    void OnProgExit(int c, const std::string& n) override { Record("OnProgExit", c, n); }
    void ToggleLogicalPhysical(int c, const std::string& n) override { Record("ToggleLogicalPhysical", c, n); }
    void ToggleMarking(int c, const std::string& n) override { Record("ToggleMarking", c, n); }
    void EditorProgram(int c, const std::string& n) override { Record("EditorProgram", c, n); }
    void SelectTemplate(int c, const std::string& n) override { Record("SelectTemplate", c, n); }
    void EditorVerify(int c, const std::string& n) override { Record("EditorVerify", c, n); }
    void EditorAddDevice(int c, const std::string& n) override { Record("EditorAddDevice", c, n); }
    void EditorAddGroup(int c, const std::string& n) override { Record("EditorAddGroup", c, n); }
    void EditorReplicate(int c, const std::string& n) override { Record("EditorReplicate", c, n); }
    void EditorEditDevice(int c, const std::string& n) override { Record("EditorEditDevice", c, n); }
    void EditorGroupDelete(int c, const std::string& n) override { Record("EditorGroupDelete", c, n); }
    void EditorDelete(int c, const std::string& n) override { Record("EditorDelete", c, n); }
    void EditorStore(int c, const std::string& n) override { Record("EditorStore", c, n); }
    void EditorEditGroupNames(int c) override { Record("EditorEditGroupNames", c); }
    void EditorCustomStatus(int c) override { Record("EditorCustomStatus", c); }
    void EditorValidate4CharNames(int c) override { Record("EditorValidate4CharNames", c); }
    bool OnCommand(int) override { return false; }
    void OnStripButtonRClick(int) override {}
    void OnStripButtonDblClk(int) override {}
    // The value is stored before the line is logged, so each Record that follows shows it until
    // the flag is set again. The flag's own line carries the bare value, without the "ok= cancel="
    // tail.
    void SetOkInProgress(int value) override
    {
        ok = value;
        log.push_back("ok flag " + std::to_string(value));
    }
    void SetCancelInProgress(int value) override
    {
        cancel = value;
        log.push_back("cancel flag " + std::to_string(value));
    }
    void RaiseRedrawFlag() override { log.push_back("redraw"); }
    void ActivateSelectedTab(int loadMode) override { log.push_back("activate tab " + std::to_string(loadMode)); }
};

class VButtonTest : public ::testing::Test {
protected:
    // Must stay declared before viewport: members are initialised in this order, and viewport
    // takes the host as its parent. The host deletes viewport as its child, so the fixture has no
    // delete of its own.
    RecordingHost host;
    // The buttons sit on a panel inside the host, as they sit in the working view's viewport.
    QWidget* viewport = new QWidget(&host);
};

TEST_F(VButtonTest, ThirteenButtonsWithTheirIdsTextsAndKinds)
{
    const auto buttons = CVButton::CreateCommandButtons(viewport);
    // The ids are not contiguous: they go from 624489 straight to 624496. An id therefore cannot
    // be worked out from a button's index, and each one is listed.
    const std::vector<std::pair<int, std::string>> expected = {
        {624485, "OK"},         {624486, "Cancel"},     {624487, "Verify"},    {624488, "Edit Group Names"},
        {624489, "Custom Status"}, {624496, "Add Device"}, {624497, "Add Group"}, {624498, "Replicate"},
        {624499, "Edit Device"}, {624500, "Grp Delete"}, {624501, "Delete"},     {624502, "Store"},
        {624503, "Validate 4 char names"},
    };
    // Has to be an ASSERT: the loop below indexes expected with the buttons' positions and would
    // run past its end if there were more buttons.
    ASSERT_EQ(buttons.size(), expected.size());
    // A widget reports itself visible only when its parents are shown too. Without this,
    // isVisible() would be false for all the buttons and the check on the first eleven would fail.
    host.show();
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->Id(), expected[i].first) << i;
        EXPECT_EQ(buttons[i]->text().toStdString(), expected[i].second) << i;
        // Indexes 0 to 10 come up with the host; Store (11) and the check box (12) stay hidden
        // until somebody shows them.
        EXPECT_EQ(buttons[i]->isVisible(), i < 11) << expected[i].second;
    }
    // Created at one pixel by one: a button has no usable size until it is given a geometry, which
    // the click and drawing tests below do themselves.
    EXPECT_EQ(buttons[0]->geometry(), QRect(1, 1, 1, 1));
    EXPECT_EQ(buttons[11]->GetKind(), CVButton::Kind::PushButton);
    EXPECT_EQ(buttons[12]->GetKind(), CVButton::Kind::CheckBox);
    EXPECT_TRUE(buttons[12]->isCheckable());
    EXPECT_EQ(buttons[4]->GetKind(), CVButton::Kind::OwnerDrawn);
}

TEST_F(VButtonTest, EachCaptionReachesItsOperation)
{
    // Each caption must leave exactly one line. The spaces around "Logical/Physical" and the colon
    // of "Template is:" are part of the captions handed over. The three operations that take no
    // name show "-" where the others show "SC".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Add Device", "EditorAddDevice 7 SC ok=0 cancel=0"},
        {"Add Group", "EditorAddGroup 7 SC ok=0 cancel=0"},
        {"Replicate", "EditorReplicate 7 SC ok=0 cancel=0"},
        {"Edit Device", "EditorEditDevice 7 SC ok=0 cancel=0"},
        {"Grp Delete", "EditorGroupDelete 7 SC ok=0 cancel=0"},
        {"Delete", "EditorDelete 7 SC ok=0 cancel=0"},
        {"Verify", "EditorVerify 7 SC ok=0 cancel=0"},
        {"Edit Group Names", "EditorEditGroupNames 7 - ok=0 cancel=0"},
        {"Custom Status", "EditorCustomStatus 7 - ok=0 cancel=0"},
        {"Validate 4 char names", "EditorValidate4CharNames 7 - ok=0 cancel=0"},
        {"Program", "EditorProgram 7 SC ok=0 cancel=0"},
        {" Logical/Physical ", "ToggleLogicalPhysical 7 SC ok=0 cancel=0"},
        {"Template is:", "SelectTemplate 7 SC ok=0 cancel=0"},
    };
    // One button, made from the "Custom Status" entry, serves all the captions: what a click does
    // follows the caption given to SetTarget, not the entry the button was made from.
    CVButton button(CVButton::CommandButtons()[4], viewport);
    for (const auto& [caption, call] : cases) {
        // Cleared for each caption, so the comparison also proves that none of these operations
        // raises the redraw flag.
        host.log.clear();
        button.SetTarget(7, "SC", caption);
        button.OnClicked();
        EXPECT_EQ(host.log, std::vector<std::string>{call}) << caption;
    }
    // Store is kept out of the table because its click leaves a second line: the redraw comes
    // after the store call.
    host.log.clear();
    button.SetTarget(7, "SC", "Store");
    button.OnClicked();
    EXPECT_EQ(host.log, (std::vector<std::string>{"EditorStore 7 SC ok=0 cancel=0", "redraw"}));
}

TEST_F(VButtonTest, OkAndCancelSetAndClearTheirFlagsAroundTheCall)
{
    CVButton ok(CVButton::CommandButtons()[0], viewport);
    ok.SetTarget(11, "PANEL", "OK");
    ok.OnClicked();
    // The middle line carries ok=1, so the flag is up while the host works, and it is down again
    // before the redraw is raised.
    EXPECT_EQ(host.log, (std::vector<std::string>{"ok flag 1", "EditorOk 11 PANEL ok=1 cancel=0", "ok flag 0", "redraw"}));

    host.log.clear();
    CVButton cancel(CVButton::CommandButtons()[1], viewport);
    cancel.SetTarget(11, "PANEL", "Cancel");
    cancel.OnClicked();
    // Cancel has one step more than OK: once its flag is cleared, the tab is activated with the
    // target's code, 11 here, and only then is the redraw raised.
    EXPECT_EQ(host.log, (std::vector<std::string>{"cancel flag 1", "OnEditorCancel 11 PANEL ok=0 cancel=1",
                                                  "cancel flag 0", "activate tab 11", "redraw"}));
}

TEST_F(VButtonTest, UnsetOrUnknownCaptionDoesNothing)
{
    // Made from the "Verify" entry, yet the first click does nothing: the entry's text is no
    // caption until SetTarget gives one.
    CVButton button(CVButton::CommandButtons()[2], viewport);
    button.OnClicked();
    // The caption is matched with its case: "ok" is not "OK", so the click falls through without a
    // call.
    button.SetTarget(7, "SC", "ok");
    button.OnClicked();
    EXPECT_TRUE(host.log.empty());
    // Without a host among its parents a button has nowhere to go.
    CVButton orphan(CVButton::CommandButtons()[0], nullptr);
    // The caption is a valid one here, so the missing host is the only thing that can stop the
    // click.
    orphan.SetTarget(7, "SC", "OK");
    orphan.OnClicked();
    EXPECT_TRUE(host.log.empty());
}

TEST_F(VButtonTest, StoreAndCheckBoxClicksGoThroughTheCaption)
{
    // The host is shown before the buttons exist, and Qt leaves a child added to a visible parent
    // hidden until it is shown itself, hence the show() for each button below.
    host.show();
    const auto buttons = CVButton::CreateCommandButtons(viewport);
    for (CVButton* button : {buttons[11], buttons[12]}) {
        // The caption is taken from the button's own text, so the click goes the way of a button
        // whose label and operation agree.
        button->SetTarget(8, "SC", button->text().toStdString());
        button->setGeometry(10, 10, 150, 30);
        button->show();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The log is not cleared between the two clicks, so this is both in order: Store with its
    // redraw, then the check box, which raises none.
    EXPECT_EQ(host.log, (std::vector<std::string>{"EditorStore 8 SC ok=0 cancel=0", "redraw",
                                                  "EditorValidate4CharNames 8 - ok=0 cancel=0"}));
    // The click reaches the host and still toggles the box as Qt does.
    EXPECT_TRUE(buttons[12]->isChecked());
}

TEST_F(VButtonTest, HoverAndPressShowTheirGreyLevels)
{
    host.resize(300, 200);
    host.show();
    CVButton button(CVButton::CommandButtons()[2], viewport);
    button.setGeometry(10, 10, 120, 40);
    button.show();
    EXPECT_EQ(button.CurrentShade(), CVButton::kNormalShade);
    // Sent by hand, so the hover does not depend on where the real pointer is. The point (20, 20)
    // lies inside the 120 by 40 button.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &move);
    EXPECT_TRUE(button.IsHovered());
    EXPECT_EQ(button.CurrentShade(), CVButton::kHoveredShade);
    // The hover is still on at this point, so the next check also shows that pressed wins over
    // hovered. setDown changes only the look; it emits no click.
    button.setDown(true);
    EXPECT_EQ(button.CurrentShade(), CVButton::kPressedShade);
    button.setDown(false);
    QEvent leave(QEvent::Leave);
    // The button is already up, so this leave alone has to take the shade from hovered back to
    // normal.
    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.IsHovered());
    EXPECT_EQ(button.CurrentShade(), CVButton::kNormalShade);

    // The normal face: fill 180 inside, the top-left frame line 222 two pixels in.
    const QImage face = button.grab().toImage();
    // The points are chosen for a face of 120 by 40: (60, 30) is clear of the frame, (60, 2) and
    // (2, 30) lie on its top and left lines, and (60, 37) is two pixels in from the last row, 39,
    // where the line is the darker 140. They are image pixels, so they fit a device pixel ratio of
    // 1.
    EXPECT_EQ(QColor(face.pixel(60, 30)), QColor(180, 180, 180));
    EXPECT_EQ(QColor(face.pixel(60, 2)), QColor(222, 222, 222));
    EXPECT_EQ(QColor(face.pixel(2, 30)), QColor(222, 222, 222));
    EXPECT_EQ(QColor(face.pixel(60, 37)), QColor(140, 140, 140));
}

}  // namespace

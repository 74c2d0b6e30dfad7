// The MKP-MX and MKP-SX panels: the face's geometry, the rules in which they differ from the
// MKP-XY panel (drops reach key 0, a walk keeps a name the catalogue does not hold, the default
// destination of a panel without destination keys), and a picture of each face.
#include <functional>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include "panels/Artefacts.h"
#include "panels/TestEditorHost.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_small/MkpMXEditor.h"
#include "panels/mkp_small/MkpMXFace.h"
#include "panels/mkp_small/MkpSXEditor.h"
#include "panels/mkp_small/MkpSmallFixture.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

// At 2200 pixels the unit is 2200 / 20 - 2200 / 1000 = 108.
TEST(MkpMXFaceLayout, CellsOfA2200PixelView)
{
    // Stops the test here if the unit differs, since the rectangles below are worked out from 108.
    ASSERT_EQ(MkpMXUnit(2200), 108);
    const MkpFaceLayout face = LayoutMkpMXFace(QRect(0, 0, 2200, 1080), 150);
    ASSERT_EQ(face.entries.size(), 38u);
    // The first key row begins half a unit below the top handed to the layout: 150 + 54 = 204. The
    // body is 20 units wide, 20 * 108 = 2160, and four rows high, 4 * 108 = 432.
    const int y0 = 150 + 54;
    EXPECT_EQ(face.body, QRect(0, y0, 2160, 432));
    EXPECT_EQ(face.defaultDestinationSpot, QRect(561, 54, 432, 112));
    struct Case {
        int entry;
        QRect rect;
    };
    // The right-hand block starts at 1404 = 13 * 108 and steps by one unit, so entry 6 is at 1404
    // + 6 * 108 = 2052. Entries 15, 16 and 22 fit a wider step of 140: 216 + 7 * 140 = 1196.
    const Case cases[] = {
        {0, {1404, y0, 108, 108}},           {6, {2052, y0, 108, 108}},          {7, {1404, y0 + 108, 108, 108}},
        {13, {2052, y0 + 108, 108, 108}},    {23, {1404, y0 + 216, 108, 108}},   {29, {2052, y0 + 216, 108, 108}},
        {31, {1404, y0 + 324, 108, 108}},    {37, {2052, y0 + 324, 108, 108}},   {14, {54, y0 + 216, 108, 108}},
        {30, {54, y0 + 324, 108, 108}},      {15, {216, y0 + 216, 108, 108}},    {16, {356, y0 + 216, 108, 108}},
        {22, {1196, y0 + 216, 108, 108}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(face.entries[c.entry], c.rect) << c.entry;
    EXPECT_EQ(face.display, QRect(36, y0 + 36, 216, 54));
    // A lamp field is 216 wide and centred on its key: entry 15 has its centre at 216 + 54 = 270,
    // and so has the field at 162 + 108. Neighbouring keys are only 140 apart, so fields on one
    // line would overlap; the first two therefore lie a unit apart in height.
    ASSERT_EQ(face.lamps.size(), 8u);
    EXPECT_EQ(face.lamps[0], QRect(162, y0 + 36 + 108, 216, 54)) << "entry 15: the lower lamps";
    EXPECT_EQ(face.lamps[1], QRect(302, y0 + 36, 216, 54)) << "entry 16: the upper lamps";
    ASSERT_EQ(face.lampLines.size(), 4u);
    // The line stands on the centre of entry 16, 356 + 54 = 410, and runs from 3 pixels above the
    // key to 3 pixels above the lower edge of its lamps.
    EXPECT_EQ(face.lampLines[0], QLine(410, y0 + 216 - 3, 410, y0 + 36 + 54 - 3));
    // 1304 is the right edge of entry 22, 1196 + 108, so the name ends flush with that key, one
    // row lower.
    EXPECT_EQ(face.nameSpot, QRect(1304 - 216, y0 + 324, 216, 108));
}

// The rules on the data face of both models, each case from a default panel.
class MkpMXRulesTest : public MkpSmallFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(MkpMXRulesTest, AssignmentsOnTheKeys)
{
    struct Case {
        const char* what;
        std::function<void(CMkpSmallEditor&)> act;
        // An entry is described as group/function/upper device/lower device/upper label/lower
        // label, with -1 for a half without a device. "2/0/4/-1//" is thus a key of group 2 with
        // device 4 in its upper half.
        std::vector<std::pair<int, std::string>> expected;
        int selection;
    };
    const Case cases[] = {
        {"a function dropped on key 0",
         [](CMkpSmallEditor& p) { p.DropOnEntry(Drag(DragKind::Functions, {"Unit 05"}, {"Device Keys"}), 0, true); },
         {{0, "6/5/-1/-1//"}},
         0},
        {"sources dropped on device keys take their groups",
         [](CMkpSmallEditor& p) { p.DropOnEntry(Drag(DragKind::Sources, {"CAM    1", "VTR     "}), 1, true); },
         {{1, "6/1/-1/-1/CAM/"}, {2, "6/2/-1/-1/VTR/"}},
         2},
        {"a walk puts a known device's group on the next device key",
         [](CMkpSmallEditor& p) {
             // The walk starts after the selected entry, so key 2 is filled and key 1 is left. The
             // destination's group "MON" goes to the lower label, where a source's group would go
             // to the upper one.
             p.SetCurrentButton(1);
             p.WalkToNextKey(2, "MON    1");
         },
         {{2, "6/2/-1/-1//MON"}},
         2},
        {"a walk puts a name the catalogue does not hold on the key as it is",
         [](CMkpSmallEditor& p) {
             // The name is kept with its trailing blanks and is not cut to a group, as "CAM    1"
             // is cut to "CAM".
             p.SetCurrentButton(1);
             p.WalkToNextKey(1, "NOBODY  ");
         },
         {{2, "6/2/-1/-1/NOBODY  /"}},
         2},
        {"a walk from a level key finds no key of its group",
         [](CMkpSmallEditor& p) {
             // Entry 24 is a device key, yet the walk does not jump to it from a key of another
             // group. Nothing is filled and the selection stays on 15.
             p.SetCurrentButton(15);
             p.WalkToNextKey(1, "CAM    1");
         },
         {{16, "7/1/-1/-1//"}, {24, "6/7/-1/-1//"}},
         15},
        {"a destination key made by a function takes a destination",
         [](CMkpSmallEditor& p) {
             // The order matters: on a default panel key 0 takes no destination, and only the
             // function drop turns it into a key that does.
             p.DropOnEntry(Drag(DragKind::Functions, {"Destinations"}), 0, true);
             p.DropOnEntry(Drag(DragKind::Destinations, {"MON    2"}), 0, true);
         },
         {{0, "2/0/4/-1//"}},
         0 | kU},
        {"a right click clears a device key's half",
         [](CMkpSmallEditor& p) {
             // The drop comes first so that there is a label to clear. The key stays a device key
             // with its function number 1.
             p.DropOnEntry(Drag(DragKind::Sources, {"CAM    1"}), 1, true);
             p.RightClickEntry(1, true);
         },
         {{1, "6/1/-1/-1//"}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index makes the panel name, so no case meets the assignments of another. c
        // has to be a reference, because the index comes from its address within the array.
        auto panel = NewPanel(std::string("RULE ") + std::to_string(&c - cases), GetParam());
        c.act(*panel);
        for (const auto& [entry, described] : c.expected)
            EXPECT_EQ(Describe(*panel, entry), described) << "entry " << entry;
        EXPECT_EQ(panel->GetCurrentButton(), c.selection);
    }
}

// Without destination keys the default-destination rule takes any destination.
TEST_P(MkpMXRulesTest, DefaultDestinationOfAPanelWithoutDestinationKeys)
{
    // 7 is the catalogue number of "REC     ". The empty list of prompts shows that the
    // destination was taken without a message.
    auto panel = NewPanel("PANEL A", GetParam());
    EXPECT_EQ(panel->DropOnDefaultDestination(Drag(DragKind::Destinations, {"REC     "})), 1);
    EXPECT_EQ(panel->GetDefaultDestination(), 7);
    EXPECT_TRUE(Prompts().Texts().empty());
}

// A function drop makes key 0 a device key: its group's devices get their rows, but the keypad
// rows come from the keys after it only.
TEST_P(MkpMXRulesTest, KeyZeroAsADeviceKeyHasNoKeypadRow)
{
    auto panel = NewPanel("PANEL A", GetParam());
    panel->DropOnEntry(Drag(DragKind::Functions, {"Unit 05"}, {"Device Keys"}), 0, true);
    panel->DropOnEntry(Drag(DragKind::Sources, {"CAM    1"}), 0, true);
    // Without this check the search at the end could pass simply because key 0 never received
    // "CAM".
    ASSERT_EQ(Describe(*panel, 0), "6/5/-1/-1/CAM/");
    const std::string file = panel->RenderConfigFile("PANEL A");
    // The leading line break ties the match to the start of a row, so the text cannot be found in
    // the middle of another one.
    EXPECT_NE(file.find("\r\nCAM    1,C  1,"), std::string::npos);
    const size_t keypad = file.find("[PANEL_KEYPAD_BUTTON_DEFINITIONS_START]");
    ASSERT_NE(keypad, std::string::npos);
    // The section runs to the next opening bracket; the search starts one character on to skip the
    // section's own. If no other follows, the length is still large enough for substr to take the
    // rest of the file.
    const size_t next = file.find('[', keypad + 1);
    EXPECT_EQ(file.substr(keypad, next - keypad).find("CAM"), std::string::npos);
}

// Test names may not contain a hyphen, so the first four characters go: "MKP-MX" becomes "MX".
INSTANTIATE_TEST_SUITE_P(Models, MkpMXRulesTest, ::testing::Values("MKP-MX", "MKP-SX"),
                         [](const auto& info) { return std::string(info.param).substr(4); });

class MkpMXFaceTest : public MkpSmallFixture {
protected:
    // The host and its window are set before the editor gets them, and the record is created
    // before it is loaded. The method returns void because the ASSERT macros leave with a plain
    // return.
    void Open(const std::string& model)
    {
        window.resize(2200, 1080);
        host.window = &window;
        editor = Editor(model);
        editor->SetParentView(&host);
        ASSERT_EQ(editor->CreateDeviceRecord("PANEL A", model), 1);
        ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    }

    // The painter ends with this scope, which frees the image for reading or for another painter.
    void Draw(QImage& image)
    {
        QPainter painter(&image);
        editor->DrawPanel(painter, host);
    }

    // The editor holds pointers to the host, and the host to the window. Members are destroyed in
    // reverse order, so the editor has to stay last.
    QWidget window;
    TestEditorHost host;
    std::unique_ptr<CMkpSmallEditor> editor;
};

// A filled panel of each model, kept as a picture under the build tree's artefacts.
TEST_F(MkpMXFaceTest, FilledPanelScreenshots)
{
    for (const std::string model : {"MKP-MX", "MKP-SX"}) {
        SCOPED_TRACE(model);
        Open(model);
        editor->DropOnEntry(Drag(DragKind::Sources, {"CAM    1", "VTR     "}), 1, true);
        editor->DropOnEntry(Drag(DragKind::Destinations, {"MON    1"}), 8, false);
        editor->DropOnEntry(Drag(DragKind::Destinations, {"REC     "}), 0, true);  // no key there takes it
        ASSERT_EQ(editor->DropOnDefaultDestination(Drag(DragKind::Destinations, {"REC     "})), 1);
        QImage scratch(window.size(), QImage::Format_ARGB32);
        Draw(scratch);  // places the strip's windows
        window.show();
        // The grab brings in the strip's child windows, and the second draw paints the panel face
        // into the same picture. Neither step alone gives both.
        QImage image = window.grab().toImage();
        Draw(image);
        const std::string file = model == "MKP-MX" ? "mkp_mx_face.png" : "mkp_sx_face.png";
        EXPECT_TRUE(SaveArtefact(image, file));

        const int v = MkpMXUnit(2200);
        // The layout puts entry 0 half a unit below the top it is given, so taking v / 2 = 54 from
        // the entry's top gives that value back.
        const MkpFaceLayout face = LayoutMkpMXFace(window.rect(), RectOf(*editor, 0).top() - v / 2);
        for (int entry : {0, 14, 15, 22, 37})
            EXPECT_EQ(RectOf(*editor, entry), face.entries[entry]) << "stored at every draw";
        EXPECT_EQ(image.pixelColor(face.body.left() + 2, face.body.bottom() - 2), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(face.display.center()), QColor(255, 255, 200));
        EXPECT_EQ(image.pixelColor(face.lamps[0].center()), QColor(200, 255, 200));
        EXPECT_EQ(editor->GetStrip()->GetDeviceType(), model == "MKP-MX" ? "MKP - MX" : "MKP - SX");
        EXPECT_EQ(editor->GetStrip()->GetDefaultDestination(), "REC     ");
        window.hide();
    }
}

// Drops on the face reach key 0; a right click there changes nothing.
TEST_F(MkpMXFaceTest, KeyZeroTakesDropsButNoRightClick)
{
    Open("MKP-MX");
    QImage image(window.size(), QImage::Format_ARGB32);
    // RectOf has nothing to return for the mouse positions until a draw has stored the rectangles.
    Draw(image);
    // A drag without names assigns nothing, so the only effect to look for is the selection.
    host.drag = {DragKind::Functions, {}};
    editor->OnLButtonUp(0, RectOf(*editor, 0).center());
    EXPECT_EQ(editor->GetCurrentButton(), 0 | kU) << "key 0 is hit";
    editor->DropOnEntry(Drag(DragKind::Functions, {"Sources"}), 0, true);
    editor->DropOnEntry(Drag(DragKind::Sources, {"CAM    1"}), 0, true);
    ASSERT_EQ(Describe(*editor, 0), "1/0/1/-1//");
    editor->OnRButtonDown(0, RectOf(*editor, 0).center());
    EXPECT_EQ(Describe(*editor, 0), "1/0/1/-1//");
    // The same point takes this drop, and device 1 becomes 2. The right click before it was
    // therefore ignored by the key and did not miss it.
    host.drag = {DragKind::Sources, {"CAM    2"}};
    editor->OnLButtonUp(0, RectOf(*editor, 0).center());
    EXPECT_EQ(Describe(*editor, 0), "1/0/2/-1//");
}

}  // namespace
}  // namespace velk::test

// The MKP-1 and MKP-2 panels: the rules in which they differ from the MKP-XY panel (drops turn
// keys between source and destination keys, caption cells take no device, the remembered
// destination), their two-row faces, and a picture of each.
#include <functional>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include "panels/Artefacts.h"
#include "panels/TestEditorHost.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_small/Mkp1Editor.h"
#include "panels/mkp_small/Mkp2Editor.h"
#include "panels/mkp_small/MkpRowsFace.h"
#include "panels/mkp_small/MkpSmallFixture.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

// Writes the pair group straight into the button list, without a drop. The function number equals
// the entry, so entry 3 then reads "13/3/...".
void MakePair(CMkpSmallEditor& panel, int entry)
{
    panel.GetButtons().SetFunctionGroup(entry, 13);
    panel.GetButtons().SetFunctionNumber(entry, entry);
}

using MkpRowsRulesTest = MkpSmallFixture;

// Each case on a default panel of its model. MKP-1: destination keys are entries 3 and 4,
// source keys 21 to 25 (button numbers 22 to 26), the captions entries 0 and 20. MKP-2: the
// pair key is entry 1, entry 7 is a key without function, source keys are 20 to 24.
TEST_F(MkpRowsRulesTest, AssignmentsOnTheKeys)
{
    struct Case {
        const char* model;
        const char* what;
        std::function<void(CMkpSmallEditor&)> act;
        std::vector<std::pair<int, std::string>> expected;
        int selection;
        // The catalogue number of the default destination after the case, -1 for none. It is
        // compared in each case, so an act that sets it unexpectedly fails as well.
        int defaultDestination;
    };
    const auto drop = [](DragKind kind, std::vector<std::string> names, int entry, bool upper = true) {
        // Captures by copy, since the returned function runs after the arguments of drop are gone.
        return [=](CMkpSmallEditor& p) { p.DropOnEntry(Drag(kind, names), entry, upper); };
    };
    // In the first case the devices are numbers 1, 2 and 5, and "NOPE    " is skipped without
    // leaving a gap. A source or destination dropped on a key sets the function number to the
    // entry, so 21 reads "1/21/1/-1//", while the untouched key 24 keeps its default
    // "1/3/-1/-1//". The selection ends on the last key filled.
    const Case cases[] = {
        {"MKP-1", "three sources on button 22 fill 22 to 24; a stranger uses no key",
         drop(DragKind::Sources, {"CAM    1", "NOPE    ", "CAM    2", "VTR     "}, 21),
         {{21, "1/21/1/-1//"}, {22, "1/22/2/-1//"}, {23, "1/23/5/-1//"}, {24, "1/3/-1/-1//"}}, 23 | kU, -1},
        {"MKP-1", "two sources on button 26 stop at a key of another group", drop(DragKind::Sources, {"CAM    1", "CAM    2"}, 25),
         {{25, "1/25/1/-1//"}, {26, "15/1/-1/-1//"}}, 25 | kU, -1},
        {"MKP-1", "a source turns a destination key into a source key", drop(DragKind::Sources, {"CAM    1"}, 3),
         {{3, "1/3/1/-1//"}}, 3 | kU, -1},
        {"MKP-1", "a destination turns a source key into a destination key and the default destination",
         drop(DragKind::Destinations, {"MON    1"}, 21), {{21, "2/21/3/-1//"}}, 21 | kU, 3},
        {"MKP-1", "a default destination the new key leaves refused gives way to it",
         [](CMkpSmallEditor& p) {
             // Device 7 stands on no destination key, and a panel that has such keys refuses a
             // default found on none of them. The drop of device 4 therefore replaces it, where a
             // default that is still on a key would stay.
             p.SetDefaultDestination(7);
             p.DropOnEntry(Drag(DragKind::Destinations, {"MON    2"}), 3, true);
         },
         {{3, "2/3/4/-1//"}}, 3 | kU, 4},
        {"MKP-1", "the Source caption takes no source", drop(DragKind::Sources, {"CAM    1", "CAM    2"}, 20),
         {{20, "-1/-1/-1/-1/Source/"}, {21, "1/0/-1/-1//"}}, 20 | kU, -1},
        {"MKP-1", "the Destination caption takes no destination either",
         [](CMkpSmallEditor& p) { p.DropOnEntry(Drag(DragKind::Destinations, {"MON    1"}), 0, true); },
         {{0, "-1/-1/-1/-1/Destination/"}}, 0 | kU, -1},
        {"MKP-1", "a caption cell given the source-key function still takes no source",
         [](CMkpSmallEditor& p) {
             // Shows the caption refusing both ways in: the direct drop leaves entry 20 as
             // "1/20/-1/-1/Source/", and the walk later skips it. "CAM    2" is put on 21 only to
             // be overwritten: device 2 becomes 5 there, which proves where the walk ended. Giving
             // the captions the source function does not remove their label text.
             p.DropOnEntry(Drag(DragKind::Functions, {"Sources"}), 20, true);
             p.DropOnEntry(Drag(DragKind::Sources, {"CAM    1"}), 20, true);
             p.SetCurrentButton(19 | kU);
             p.DropOnEntry(Drag(DragKind::Sources, {"CAM    2"}), 21, true);
             p.SetCurrentButton(0);
             p.DropOnEntry(Drag(DragKind::Functions, {"Sources"}), 0, true);
             p.WalkToNextKey(1, "VTR     ");
         },
         // The walk from the Destination caption passes the Source caption for the first source key.
         {{0, "1/0/-1/-1/Destination/"}, {20, "1/20/-1/-1/Source/"}, {21, "1/21/5/-1//"}, {22, "1/1/-1/-1//"}}, 21,
         -1},
        {"MKP-1", "the lower half of a pair key: remembered, and the default destination",
         [](CMkpSmallEditor& p) {
             // The key has to be a pair key before the drop so that its lower half can hold a
             // destination. Device 4 then appears in the fourth field and the upper half stays -1.
             MakePair(p, 3);
             p.DropOnEntry(Drag(DragKind::Destinations, {"MON    2"}), 3, false);
         },
         {{3, "13/3/-1/4//"}}, 3, 4},
        {"MKP-1", "a right click that leaves the default refused falls back on the remembered destination",
         [](CMkpSmallEditor& p) {
             // Device 3 on entry 4 becomes the default first, and device 4 on the pair key's lower
             // half is only remembered. The right click empties entry 4, so device 3 is on no key
             // any more and the default changes to 4. The click names the lower half but still
             // clears the device above, and it leaves the selection on 3.
             MakePair(p, 3);
             p.DropOnEntry(Drag(DragKind::Destinations, {"MON    1"}), 4, true);
             p.DropOnEntry(Drag(DragKind::Destinations, {"MON    2"}), 3, false);
             p.RightClickEntry(4, false);
         },
         {{3, "13/3/-1/4//"}, {4, "2/4/-1/-1//"}}, 3, 4},
        {"MKP-1", "without a remembered destination the default goes",
         [](CMkpSmallEditor& p) {
             // The same clearing without a pair key: no lower half has received a destination, so
             // nothing is there to fall back on and the default becomes -1.
             p.DropOnEntry(Drag(DragKind::Destinations, {"MON    1"}), 4, true);
             p.RightClickEntry(4, true);
         },
         {{4, "2/4/-1/-1//"}}, 4 | kU, -1},
        {"MKP-1", "a walk passes the selected destination key to the next",
         [](CMkpSmallEditor& p) {
             // The first walk goes from entry 3 to 4 and leaves 3 empty. The second finds no
             // further destination key, so "MON    2" is dropped and entry 4 keeps device 3. A
             // walk does not set the default destination either, which stays -1.
             p.SetCurrentButton(3 | kU);
             p.WalkToNextKey(2, "MON    1");
             p.WalkToNextKey(2, "MON    2");
         },
         {{3, "2/0/-1/-1//"}, {4, "2/1/3/-1//"}}, 4 | kU, -1},
        {"MKP-1", "a function double click changes the entry after the selection",
         [](CMkpSmallEditor& p) {
             // The selected entry 5 is not the one changed: the function goes to 6, and the
             // selection follows it.
             p.SetCurrentButton(5);
             p.AssignFunction("Take", "Panel Functions");
         },
         {{6, "8/1/-1/-1//"}}, 6 | kU, -1},
        {"MKP-1", "a dragged function without a group name assigns nothing",
         [](CMkpSmallEditor& p) { p.DropOnEntry(Drag(DragKind::Functions, {"Take", "Chop"}, {"Panel Functions"}), 5, true); },
         {{5, "8/1/-1/-1//"}, {6, "15/0/-1/-1//"}}, 5, -1},
        {"MKP-2", "a source turns a key without function into a source key", drop(DragKind::Sources, {"CAM    1"}, 7),
         {{7, "1/7/1/-1//"}}, 7 | kU, -1},
        {"MKP-2", "a destination turns it into a destination key, the default destination",
         drop(DragKind::Destinations, {"MON    1"}, 7), {{7, "2/7/3/-1//"}}, 7 | kU, 3},
        {"MKP-2", "the pair key of button 0", drop(DragKind::Destinations, {"MON    1"}, 1), {{1, "13/1/3/-1//"}}, 1 | kU, 3},
        {"MKP-2", "the first source keys", drop(DragKind::Sources, {"CAM    1", "CAM    2"}, 20),
         {{20, "1/20/1/-1//"}, {21, "1/21/2/-1//"}}, 21 | kU, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + ": " + c.what);
        auto panel = NewPanel(std::string("RULE ") + std::to_string(&c - cases), c.model);
        c.act(*panel);
        // Only the listed entries are compared, so a case that must leave a neighbour alone has to
        // list that neighbour too.
        for (const auto& [entry, described] : c.expected)
            EXPECT_EQ(Describe(*panel, entry), described) << "entry " << entry;
        EXPECT_EQ(panel->GetCurrentButton(), c.selection);
        EXPECT_EQ(panel->GetDefaultDestination(), c.defaultDestination);
    }
}

// The two empty destination keys of the default MKP-1 face make the rule strict; MKP-2's pair
// key does the same.
TEST_F(MkpRowsRulesTest, TheDefaultFaceRefusesADestinationOnNoKey)
{
    for (const char* model : {"MKP-1", "MKP-2"}) {
        SCOPED_TRACE(model);
        auto panel = NewPanel(std::string("STRICT ") + model, model);
        // The refusal asks with a message inside the drop, so its answer is prepared first. The
        // drop then returns 0 and the default stays unset.
        Prompts().AnswerMessage(IDOK);
        EXPECT_EQ(panel->DropOnDefaultDestination(Drag(DragKind::Destinations, {"REC     "})), 0);
        EXPECT_EQ(panel->GetDefaultDestination(), -1);
    }
}

// At 2200 pixels the unit is 2200 / 22 - 2200 / 1000 = 98 and the margin 8.
TEST(MkpRowsFaceLayout, CellsOfA2200PixelView)
{
    ASSERT_EQ(MkpRowsUnit(2200), 98);
    // The first row begins 10 pixels below the top handed to the layout, 150 + 10. The body starts
    // one margin above the row, at 152, and its height is two rows with a margin on either side: 2
    // * 98 + 16 = 212.
    const int top = 160;
    const MkpFaceLayout one = LayoutMkp1Face(QRect(0, 0, 2200, 1080), 150);
    ASSERT_EQ(one.entries.size(), 40u);
    EXPECT_EQ(one.body, QRect(0, top - 8, 22 * 98 + 8, 2 * 98 + 16));
    // This face has no place for the default destination, so the rectangle is left empty.
    EXPECT_TRUE(one.defaultDestinationSpot.isEmpty());
    const MkpFaceLayout two = LayoutMkp2Face(QRect(0, 0, 2200, 1080), 150);
    ASSERT_EQ(two.entries.size(), 42u);
    struct Case {
        // A reference, not a copy: the failure message finds the model by comparing addresses with
        // the layout named one.
        const MkpFaceLayout& face;
        int entry;
        QRect rect;
    };
    // On MKP-1 both rows open with a caption three units wide, 3 * 98 = 294, followed by 19 keys;
    // the last is at 294 + 18 * 98 = 2058. MKP-2 has a caption in the upper row only, so its
    // second row holds 22 keys, entries 20 to 41, and the last is at 21 * 98 = 2058 as well.
    const Case cases[] = {
        {one, 0, {0, top, 294, 98}},        {one, 1, {294, top, 98, 98}},       {one, 19, {2058, top, 98, 98}},
        {one, 20, {0, top + 98, 294, 98}},  {one, 21, {294, top + 98, 98, 98}}, {one, 39, {2058, top + 98, 98, 98}},
        {two, 0, {0, top, 294, 98}},        {two, 19, {2058, top, 98, 98}},     {two, 20, {0, top + 98, 98, 98}},
        {two, 22, {196, top + 98, 98, 98}}, {two, 41, {2058, top + 98, 98, 98}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.face.entries[c.entry], c.rect) << (&c.face == &one ? "MKP-1 " : "MKP-2 ") << c.entry;
}

class MkpRowsFaceTest : public MkpSmallFixture {
protected:
    // The record's name carries the model, as in "PANEL MKP-1", so a test that opens both models
    // makes two different records. Each call also replaces the editor, whose key rectangles are
    // not known until the next draw.
    void Open(const std::string& model)
    {
        window.resize(1920, 1080);
        host.window = &window;
        editor = Editor(model);
        editor->SetParentView(&host);
        ASSERT_EQ(editor->CreateDeviceRecord("PANEL " + model, model), 1);
        ASSERT_EQ(editor->LoadDevice("PANEL " + model, CRlpEditor::kLoadStored), 1);
    }

    void Draw(QImage& image)
    {
        QPainter painter(&image);
        editor->DrawPanel(painter, host);
    }

    QWidget window;
    TestEditorHost host;
    // Declared last so that it is destroyed first, while the host and the window it was given
    // still exist.
    std::unique_ptr<CMkpSmallEditor> editor;
};

// A filled panel of each model, kept as a picture under the build tree's artefacts.
TEST_F(MkpRowsFaceTest, FilledPanelScreenshots)
{
    for (const std::string model : {"MKP-1", "MKP-2"}) {
        SCOPED_TRACE(model);
        Open(model);
        const bool one = model == "MKP-1";
        editor->DropOnEntry(Drag(DragKind::Sources, {"CAM    1", "VTR     "}), one ? 21 : 20, true);
        // The first destination assigned, which makes it the default. "MON    2" follows below but
        // does not displace it, because "MON    1" is still on its key; the strip is checked for
        // that at the end.
        editor->DropOnEntry(Drag(DragKind::Destinations, {"MON    1"}), one ? 3 : 1, true);
        editor->DropOnEntry(Drag(DragKind::Sources, {"SERVER 4"}), one ? 9 : 8, true);
        editor->DropOnEntry(Drag(DragKind::Destinations, {"MON    2"}), one ? 9 : 8, false);
        QImage scratch(window.size(), QImage::Format_ARGB32);
        Draw(scratch);  // places the strip's windows
        window.show();
        QImage image = window.grab().toImage();
        // Paints the face over the grabbed window, which has supplied the strip's widgets.
        Draw(image);
        EXPECT_TRUE(SaveArtefact(image, one ? "mkp_1_face.png" : "mkp_2_face.png"));

        // Takes off the 10 pixels that the layout adds above the first row, so both sides of the
        // comparison start from the same top.
        const MkpFaceLayout face = (one ? LayoutMkp1Face : LayoutMkp2Face)(window.rect(), RectOf(*editor, 0).top() - 10);
        for (int entry : {0, 1, 19, 20, 39})
            EXPECT_EQ(RectOf(*editor, entry), face.entries[entry]) << "stored at every draw";
        // Sampled 3 pixels in from the lower left corner, inside the caption but away from its
        // middle.
        EXPECT_EQ(image.pixelColor(RectOf(*editor, 0).bottomLeft() + QPoint(3, -3)), QColor(Qt::black)) << "caption";
        EXPECT_EQ(editor->GetStrip()->GetDeviceType(), one ? "MKP - 1" : "MKP - 2");
        EXPECT_EQ(editor->GetStrip()->GetDefaultDestination(), "MON    1");
        window.hide();
    }
}

// The mouse on the face: MKP-1's Destination caption is never hit, MKP-2's second row begins
// with keys.
TEST_F(MkpRowsFaceTest, TheMouseOnTheFaceUsesTheRectanglesDrawn)
{
    Open("MKP-2");
    QImage image(window.size(), QImage::Format_ARGB32);
    Draw(image);
    host.drag = {DragKind::Sources, {"CAM    2"}};
    editor->OnLButtonUp(0, RectOf(*editor, 20).center());
    EXPECT_EQ(Describe(*editor, 20), "1/20/2/-1//");
    // The click is near the key's corner, not at its centre, and still finds the key: the whole
    // stored rectangle counts. Device 2 is cleared and the function number 20 stays.
    editor->OnRButtonDown(0, RectOf(*editor, 20).topLeft() + QPoint(3, 3));
    EXPECT_EQ(Describe(*editor, 20), "1/20/-1/-1//");

    Open("MKP-1");
    // The new editor needs its own draw before RectOf can be used; the rectangles of the MKP-2
    // face belong to the editor just replaced.
    Draw(image);
    host.drag = {DragKind::Functions, {}};
    // A known selection that neither click would produce, so a miss on entry 0 shows as an
    // unchanged 5. The drag has no names and assigns nothing.
    editor->SetCurrentButton(5);
    editor->OnLButtonUp(0, RectOf(*editor, 0).center());
    EXPECT_EQ(editor->GetCurrentButton(), 5) << "the Destination caption is not hit";
    editor->OnLButtonUp(0, RectOf(*editor, 20).center());
    EXPECT_EQ(editor->GetCurrentButton(), 20 | kU) << "the Source caption is";
}

}  // namespace
}  // namespace velk::test

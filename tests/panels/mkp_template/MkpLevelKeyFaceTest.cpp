// The level-key panels' screen face: where the keys, the information box and the
// default-destination area go, what the mouse does there, and a picture of each face.
#include <algorithm>
#include <regex>
#include <string>

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QWidget>

#include <gtest/gtest.h>

#include "panels/Artefacts.h"
#include "panels/DrawnTexts.h"
#include "panels/TestEditorHost.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_template/MkpLevelKeyFixture.h"

namespace velk::test {
namespace {

class MkpLevelKeyFaceTest : public MkpLevelKeyFixture {
protected:
    // The editor the working view holds, drawn once into a picture of the window's size.
    std::unique_ptr<CMkpLevelKeyEditor> OnScreen(const std::string& name, const std::string& model, int width = 1400)
    {
        window.resize(width, 700);
        view.window = &window;
        auto editor = Editor(model);
        view.held.push_back(editor.get());
        editor->SetParentView(&view);
        if (!Listed(name))
            AddPanel(name, model);
        EXPECT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        return editor;
    }

    QImage Paint(CMkpLevelKeyEditor& editor)
    {
        QImage picture(window.size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter dc(&picture);
        editor.DrawPanel(dc, view);
        return picture;
    }

    static QPoint Centre(const CMkpLevelKeyEditor& editor, int key, bool upper)
    {
        const ButtonRect rect = editor.GetButtons().GetButtonRect(key);
        const int quarter = (rect.bottom - rect.top) / 4;
        return {(rect.left + rect.right) / 2, upper ? rect.top + quarter : rect.bottom - quarter};
    }

    QWidget window;
    TestEditorHost view;
};

// Keys in rows of 22, a unit u = width / 22 wide, under the strip; the "-2" rows a key height
// lower; the information box (and on the 72-key panels the default-destination area first)
// along the top.
TEST_F(MkpLevelKeyFaceTest, KeysAndBoxesFollowTheWindowsWidth)
{
    struct Case {
        const char* model;
        int destinationAreaLeft;
    };
    for (const Case& c : {Case{"MKP-36-2", 0}, Case{"MKP-72", 2 * 63 / 3 + 5 * 63}}) {
        SCOPED_TRACE(c.model);
        auto editor = OnScreen("PANEL", c.model);
        Paint(*editor);
        const int u = 1400 / 22;
        const ButtonRect first = editor->GetButtons().GetButtonRect(0);
        EXPECT_EQ(first.right - first.left, u);
        EXPECT_EQ(first.bottom - first.top, u);
        const ButtonRect second = editor->GetButtons().GetButtonRect(22);
        EXPECT_EQ(second.top, first.top + u);
        EXPECT_EQ(second.left, first.left);
        EXPECT_EQ(editor->GetInfoBox().top(), u / 2);
        if (c.destinationAreaLeft) {
            EXPECT_EQ(editor->GetDestinationArea(), QRect(c.destinationAreaLeft, u / 2, 3 * u, u + 4));
            EXPECT_EQ(editor->GetInfoBox().left(), c.destinationAreaLeft + 3 * u + u / 2);
            EXPECT_TRUE(editor->GetExcludeAreas().source.isEmpty()) << "no exclude lists";
        } else {
            EXPECT_EQ(editor->GetInfoBox().width(), 12 * u);
            const ButtonRect third = editor->GetButtons().GetButtonRect(44);
            EXPECT_EQ(third.top, first.top + 3 * u);
            EXPECT_EQ(editor->GetExcludeAreas().source.top(), third.top + 2 * u + 20);
        }
        ASSERT_NE(editor->GetStrip(), nullptr);
        EXPECT_EQ(editor->GetStrip()->GetDeviceType(), editor->GetFamilyRow().title);
        store.RemoveDevice("PANEL");
    }
}

// The 72-key panel's default-destination area and information box keep their places from the
// face's width where the strip leaves them clear (a face of 4400); on a screen's face the area
// stands right of the strip's boxes and the box ends where the strip's buttons begin, each of its
// four cells still wider than the texts it shows for a key (the face widens for that).
TEST_F(MkpLevelKeyFaceTest, Mkp72InformationBoxStandsClearOfTheStrip)
{
    const QFontMetrics metrics(window.font());
    int widest = 0;
    for (const char* text : {"Device name", "Func Group", "Destination Pair Keys", "Source Pair Keys", "MON    1"})
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1String(text)));
    for (const int width : {640, 960, 1366, 4400}) {
        SCOPED_TRACE(width);
        auto editor = OnScreen("PANEL", "MKP-72", width);
        Paint(*editor);
        const ButtonRect first = editor->GetButtons().GetButtonRect(0);
        const int u = first.right - first.left;
        const QRect area = editor->GetDestinationArea();
        const QRect box = editor->GetInfoBox();
        const CStandardButtons& strip = *editor->GetStrip();
        for (int k = 0; k < CStandardButtons::kButtonCount; ++k) {
            const QPushButton* button = strip.GetButton(k).Window();
            if (!button || button->isHidden())
                continue;
            const QRect kept = button->geometry().adjusted(-CStandardButtons::kGap, 0, CStandardButtons::kGap, 0);
            EXPECT_FALSE(kept.intersects(area)) << "button " << k;
            EXPECT_FALSE(kept.intersects(box)) << "button " << k;
        }
        EXPECT_EQ(area.top(), u / 2);
        EXPECT_EQ(area.size(), QSize(3 * u, u + 4));
        EXPECT_EQ(box.left(), area.left() + 3 * u + u / 2);
        EXPECT_EQ(box.top(), u / 2);
        EXPECT_GT(box.width() / 4, widest) << "every cell shows its texts whole";
        if (width == 4400) {
            EXPECT_EQ(area.left(), (2 * u) / 3 + 5 * u);
            EXPECT_EQ(box.width(), 12 * u);
        }
        store.RemoveDevice("PANEL");
    }
}

TEST_F(MkpLevelKeyFaceTest, MouseOnTheFace)
{
    auto editor = OnScreen("PANEL", "MKP-72");
    Paint(*editor);
    editor->OnLButtonUp(0, Centre(*editor, 4, true));
    EXPECT_EQ(Key(*editor, 4), "17 -1 -1 -1") << "no drag in progress";

    view.drag = DeviceDrag{kFunctions, {"Chop"}, {"Panel Functions"}};
    editor->OnLButtonUp(0, Centre(*editor, 5, true));
    EXPECT_EQ(Key(*editor, 5), "8 0 -1 -1") << "the function of the group it came with";
    EXPECT_EQ(editor->GetCurrentButton(), 5);

    view.drag = Drag(kSources, {"VTR    3"});
    editor->OnLButtonUp(0, Centre(*editor, 4, false));
    EXPECT_EQ(Key(*editor, 4), "17 4 -1 3");
    view.drag = Drag(kDestinations, {"REC    2"});
    editor->OnLButtonUp(0, Centre(*editor, 24, true));
    EXPECT_EQ(editor->GetDefaultDestination(), 8);
    EXPECT_EQ(editor->GetStrip()->GetDefaultDestination(), "") << "the 72-key face repaints its own area";
    Paint(*editor);
    EXPECT_EQ(editor->GetStrip()->GetDefaultDestination(), "REC    2") << "the paint captions the strip's box";

    editor->OnRButtonDown(0, Centre(*editor, 4, true));
    EXPECT_EQ(Key(*editor, 4), "17 4 -1 3") << "the upper half had nothing";
    editor->OnRButtonDown(0, editor->GetDestinationArea().center());
    EXPECT_EQ(editor->GetDefaultDestination(), -1);
    EXPECT_EQ(Key(*editor, 24), "13 24 8 -1");
}

// A picture of each face, filled, after a drop: for a person to look at.
TEST_F(MkpLevelKeyFaceTest, Screenshots)
{
    for (const std::string model : {"MKP-36", "MKP-72-2"}) {
        auto editor = OnScreen("PANEL", model);
        Paint(*editor);
        Fill(*editor);
        editor->DropOnKey(6, true, Drag(kSources, {"SRV    7"}));
        const QImage picture = Paint(*editor);
        EXPECT_EQ(picture.pixelColor(editor->GetInfoBox().topLeft() + QPoint(3, 3)), QColor(0x80, 0x80, 0x80));
        EXPECT_TRUE(SaveArtefact(picture, "level_key_" + model + ".png"));
        store.RemoveDevice("PANEL");
    }
    // The 72-key face on a screen's width and on a half screen's, with the four cells of the
    // information box filled: key 6 made a labelled source key holding VTR 3, then dropped on.
    for (const int width : {1366, 960}) {
        auto editor = OnScreen("PANEL", "MKP-72", width);
        Paint(*editor);
        editor->GetCatalogue().FunctionList.AddFunction("Camera select", 6, 1, "CAM SEL", 0x000000, 0xFFFFFF);
        editor->GetButtons().SetFunctionGroup(6, 1);
        editor->GetButtons().SetFunctionNumber(6, 6);
        editor->DropOnKey(6, true, Drag(kSources, {"VTR    3"}));
        editor->DropOnKey(6, true, Drag(kSources, {"CAM1    "}));
        Paint(*editor);
        // The whole face, where the view scrolls over what its width does not show, with the
        // strip's buttons (windows of their own) over it.
        const ButtonRect last = editor->GetButtons().GetButtonRect(21);
        QImage picture(std::max(width, last.right), window.height(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter dc(&picture);
        editor->DrawPanel(dc, view);
        for (int k = 0; k < CStandardButtons::kButtonCount; ++k)
            if (QPushButton* button = editor->GetStrip()->GetButton(k).Window(); button && !button->isHidden())
                dc.drawPixmap(button->geometry().topLeft(), button->grab());
        dc.end();
        EXPECT_TRUE(SaveArtefact(picture, "level_key_MKP-72_info_" + std::to_string(width) + ".png"));
        store.RemoveDevice("PANEL");
    }
}

// A pair key shows each of its names in one line of its half, split where its group says the
// number begins, as the keys that hold one device show them: a name kept short ("SRC 1", which
// the catalogue fills to "SRC 1   ") is not read as a group and a 5-character extension ("SRC SRC
// 1"), and a name longer than the half loses letters of its group's name, never digits of its
// number ("SRC 1000" is not "SRC 000" as hexadecimal names read it, nor "SRC 100"). The fonts step
// through each way a name is shortened at a screen's width.
TEST_F(MkpLevelKeyFaceTest, Mkp72PairKeysShowNamesSplitByTheirGroups)
{
    {
        CQX7Editor controller(StoreContext());
        ASSERT_EQ(controller.LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
        const int sources = controller.SetGroupName({-1, "SRC", -1});
        const int destinations = controller.SetGroupName({-1, "DST", -1});
        for (const auto& [index, name] : {std::pair{1, "SRC 1"}, std::pair{1000, "SRC 1000"}}) {
            CSrcDestDeviceDef source = MakeDevice(index, name, "S" + std::to_string(index % 1000), {1});
            source.group = sources;
            ASSERT_GE(controller.Sources.AddDevice(source), 0);
            CSrcDestDeviceDef destination =
                MakeDevice(index, std::string("DST") + (name + 3), "D" + std::to_string(index % 1000), {1});
            destination.group = destinations;
            ASSERT_GE(controller.Destinations.AddDevice(destination), 0);
        }
        ASSERT_EQ(controller.SaveToDataStore(kController), 1);
    }
    CConfNameFormatter::SetHexNames(1);
    const auto decimalNames = qScopeGuard([] { CConfNameFormatter::SetHexNames(0); });
    auto editor = OnScreen("PANEL", "MKP-72", 1366);
    Paint(*editor);
    editor->DropOnKey(4, true, Drag(kSources, {"SRC 1   "}));
    editor->DropOnKey(4, false, Drag(kSources, {"SRC 1000"}));
    editor->DropOnKey(24, true, Drag(kDestinations, {"DST 1   "}));
    editor->DropOnKey(24, false, Drag(kDestinations, {"DST 1000"}));
    for (const int key : {4, 24}) {
        ASSERT_EQ(editor->GetButtons().GetUpperDevice(key), 1);
        ASSERT_EQ(editor->GetButtons().GetLowerDevice(key), 1000);
    }
    for (int pixels = 10; pixels <= 16; ++pixels) {
        SCOPED_TRACE(pixels);
        DrawnTexts drawn(window.size());
        QPainter dc(&drawn);
        QFont font = dc.font();
        font.setPixelSize(pixels);
        dc.setFont(font);
        editor->DrawPanel(dc, view);
        dc.end();
        for (const auto& [key, prefix] : {std::pair{4, "SRC"}, std::pair{24, "DST"}}) {
            const ButtonRect rect = editor->GetButtons().GetButtonRect(key);
            const int half = (rect.bottom - rect.top) / 2;
            const QRect upper(rect.left, rect.top, rect.right - rect.left, half);
            const QRect lower(rect.left, rect.top + half, rect.right - rect.left, rect.bottom - rect.top - half);
            // The key's function label over the whole key comes first.
            const std::vector<std::string> upperTexts = drawn.In(upper);
            ASSERT_FALSE(upperTexts.empty());
            EXPECT_EQ(upperTexts.back(), std::string(prefix) + " 1");
            const std::vector<std::string> lowerTexts = drawn.In(lower);
            ASSERT_FALSE(lowerTexts.empty());
            EXPECT_TRUE(std::regex_match(lowerTexts.back(), std::regex(std::string(prefix, 2) + "[A-Z]? ?1000")))
                << lowerTexts.back();
        }
    }
}

}  // namespace
}  // namespace velk::test

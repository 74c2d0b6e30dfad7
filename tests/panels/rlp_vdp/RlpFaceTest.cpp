// The screen face of the RLP panels: key geometry from the view's client rectangle, the mouse
// handlers on the keys, and a picture of each face for a person to look at.
#include <functional>
#include <memory>
#include <string>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "panels/Artefacts.h"
#include "panels/framework/StandardButtons.h"
#include "panels/TestEditorHost.h"
#include "panels/rlp_vdp/PanelWindow.h"
#include "panels/rlp_vdp/Rlp2Editor.h"
#include "panels/rlp_vdp/Rlp32Editor.h"
#include "panels/rlp_vdp/Rlp64Editor.h"
#include "panels/rlp_vdp/RlpMXEditor.h"
#include "panels/rlp_vdp/RlpSD16.h"
#include "panels/rlp_vdp/RlpSXEditor.h"
#include "panels/rlp_vdp/RlpTestSupport.h"
#include "panels/rlp_vdp/RlpXYEditor.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

using namespace rlpkey;

class RlpFaceTest : public RlpFamilyTest {
protected:
    void SetUp() override
    {
        RlpFamilyTest::SetUp();
        MakeController();
        window.resize(1000, 600);
        view.window = &window;
    }

    // An editor on screen, its panel loaded and drawn once (so its keys have their places).
    template <class Editor>
    std::unique_ptr<Editor> OnScreen(const std::string& name)
    {
        auto editor = std::make_unique<Editor>(Context());
        editor->SetParentView(&view);
        EXPECT_EQ(editor->CreateDeviceRecord(name), 1);
        EXPECT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        QImage image(window.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        editor->DrawPanel(painter, view);
        return editor;
    }

    static QPoint Centre(const CRlpFamilyEditor& editor, int key, int dy = 0)
    {
        const ButtonRect r = editor.GetButtons().GetButtonRect(key);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 + dy);
    }

    PanelWindow window;
    TestEditorHost view;
};

// Cells of a twentieth of the client's width, truncated (in a client wide enough for the legends);
// rows of one cell from 10 pixels below the strip; the exclude lists 20 pixels under the keys.
TEST_F(RlpFaceTest, KeysAreLaidOutInCellsOfATwentiethOfTheWidth)
{
    window.resize(1410, 600);
    auto editor = OnScreen<CRlpSD16>("SD");
    const int top = editor->GetButtons().GetButtonRect(0).top;
    EXPECT_EQ(editor->LayoutKeys(QRect(0, 0, 1410, 600), top - 10), top + 280);
    const std::pair<int, ButtonRect> places[] = {
        {0, {0, top, 140, top + 70}},          {15, {1260, top, 1400, top + 70}},
        {16, {0, top + 70, 70, top + 140}},    {kA, {1120, top, 1190, top + 70}},
        {kTake, {1330, top + 210, 1400, top + 280}},
    };
    for (const auto& [key, rect] : places)
        EXPECT_EQ(editor->GetButtons().GetButtonRect(key), rect) << key;
    EXPECT_EQ(editor->GetExcludeAreas().source.top(), top + 280 + 20);
    EXPECT_EQ(editor->GetExcludeAreas().source.left(), 20);
    EXPECT_EQ(editor->GetStrip()->GetDeviceType(), "RLP - SD");
    EXPECT_EQ(editor->KeyAt(QPoint(1399, top + 279)), kTake);
    EXPECT_EQ(editor->KeyAt(QPoint(1405, top)), -1) << "the cells end at 20 times 70";
}

// The end of a drag over a key drops there; a refusal is shown; a right click clears the half
// under the pointer.
TEST_F(RlpFaceTest, MouseOnTheKeys)
{
    auto editor = OnScreen<CRlpSD16>("SD");
    view.drag = {DragKind::Sources, {kCam1}};
    Prompts().AnswerMessage(IDOK);
    editor->OnLButtonUp(0, Centre(*editor, kSrc1));
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{CRlpFamilyEditor::kNoSourceGroupMessage});
    editor->OnLButtonUp(0, Centre(*editor, kOne));
    view.drag = {DragKind::Destinations, {"MON    1"}};
    editor->OnLButtonUp(0, Centre(*editor, kOne));
    view.drag = {DragKind::Sources, {kCam1}};
    editor->OnLButtonUp(0, Centre(*editor, kSrc1));
    EXPECT_EQ(KeyText(*editor, kOne), "CAM|MON");
    EXPECT_EQ(KeyText(*editor, kSrc1), kCam1);
    view.drag = {};
    editor->OnLButtonUp(0, Centre(*editor, kSrc1 + 1));
    EXPECT_EQ(KeyText(*editor, kSrc1 + 1), "") << "a click without a drag";

    editor->OnRButtonDown(0, Centre(*editor, kOne, 5));
    EXPECT_EQ(KeyText(*editor, kOne), "CAM| ");
    editor->OnRButtonDown(0, Centre(*editor, kOne, -5));
    EXPECT_EQ(KeyText(*editor, kOne), " | ");
    EXPECT_EQ(Prompts().Texts().size(), 1u);
}

// Both faces with groups, devices and a name the catalogue no longer holds, as pictures under
// the build tree (tests/panels/rlp_vdp/artefacts).
TEST_F(RlpFaceTest, Screenshots)
{
    window.resize(1200, 500);
    for (const bool xy : {false, true}) {
        SCOPED_TRACE(xy ? "RLP-XY/16" : "RLP-SD16");
        std::unique_ptr<CRlpFamilyEditor> editor;
        if (xy)
            editor = OnScreen<CRlpXYEditor>("STUDIO XY");
        else
            editor = OnScreen<CRlpSD16>("STUDIO SD");
        Fill(*editor, xy);
        editor->GetButtons().SetDeviceName(kDest4, 1, "GONE");
        window.paint = [&](QPainter& painter) { editor->DrawPanel(painter, view); };
        window.show();
        const QImage shot = window.grab().toImage();
        EXPECT_TRUE(SaveArtefact(shot, xy ? "rlp_xy16.png" : "rlp_sd16.png"));
        // The keys' fills where the face puts them: the dark "Destination" key, the white keypad.
        const ButtonRect destination = editor->GetButtons().GetButtonRect(0);
        EXPECT_EQ(QColor(shot.pixel(destination.left + 4, destination.top + 4)), QColor(64, 64, 64));
        const ButtonRect take = editor->GetButtons().GetButtonRect(kTake);
        EXPECT_EQ(QColor(shot.pixel(take.left + 4, take.bottom - 4)), QColor(255, 200, 200));
        EXPECT_EQ(editor->GetStrip()->GetDeviceType(), xy ? "RLP - XY" : "RLP - SD");
        window.hide();
    }
}

// The 38-key faces (in a client wide enough for their legends): the "RLP-MX/16" body in cells of
// u = a twentieth of the width (a block of 4 x 7 keys from 13 u, two keys under the display, the
// level keys u + 12 u / 40 apart); the "RLP-2" face in two rows of twenty cells, its first and last
// key of row 1 two cells wide.
TEST_F(RlpFaceTest, ThirtyEightKeyFacesAreLaidOut)
{
    window.resize(1400, 600);
    auto mx = OnScreen<CRlpMXEditor>("MX");
    const int top = mx->GetButtons().GetButtonRect(0).top;
    EXPECT_EQ(mx->LayoutKeys(QRect(0, 0, 1400, 600), top - 10), top + 280);
    const std::pair<int, ButtonRect> body[] = {
        {0, {910, top, 980, top + 70}},           {mxkey::kSixteen, {1260, top, 1330, top + 70}},
        {mxkey::kTake, {1330, top + 210, 1400, top + 280}}, {28, {35, top + 140, 105, top + 210}},
        {29, {35, top + 210, 105, top + 280}},    {mxkey::kLev1, {140, top + 140, 210, top + 210}},
        {37, {140 + 7 * 91, top + 140, 210 + 7 * 91, top + 210}},
    };
    for (const auto& [key, rect] : body)
        EXPECT_EQ(mx->GetButtons().GetButtonRect(key), rect) << key;
    EXPECT_EQ(mx->GetExcludeAreas().source.top(), top + 280 + 20) << "under the body";
    EXPECT_EQ(mx->GetStrip()->GetDeviceType(), "RLP - MX");
    EXPECT_EQ(mx->GetStrip()->GetDefaultDestination(), "Unassigned");

    auto rlp2 = OnScreen<CRlp2Editor>("TWO");
    const int top2 = rlp2->GetButtons().GetButtonRect(0).top;
    EXPECT_EQ(rlp2->LayoutKeys(QRect(0, 0, 1400, 600), top2 - 10), top2 + 140);
    const std::pair<int, ButtonRect> cells[] = {
        {0, {0, top2, 140, top2 + 70}},           {rlp2key::kDest, {140, top2, 210, top2 + 70}},
        {rlp2key::kLabel, {1260, top2, 1400, top2 + 70}}, {rlp2key::kSrc1, {0, top2 + 70, 70, top2 + 140}},
        {rlp2key::kTake, {1330, top2 + 70, 1400, top2 + 140}},
    };
    for (const auto& [key, rect] : cells)
        EXPECT_EQ(rlp2->GetButtons().GetButtonRect(key), rect) << key;
    EXPECT_EQ(rlp2->GetStrip()->GetDeviceType(), "RLP - 2");
}

// A destination drag released on the strip's box sets the default destination (a refusal is
// shown once); a drop on the "Dest" key goes on the half under the pointer, the middle line
// belonging to the lower half.
TEST_F(RlpFaceTest, MouseOnTheDefaultDestinationBoxAndTheDestHalves)
{
    auto mx = OnScreen<CRlpMXEditor>("MX");
    const QPoint box = CStandardButtons::ComputeLayout(window.rect(), mx->GetStripMask(), false,
                                                       CStandardButtons::BitmapSizes())
                           .rects[CStandardButtons::kDefaultDestination]
                           .center();
    ASSERT_TRUE(mx->GetStrip()->HitDestinationBox(box));
    view.drag = {DragKind::Destinations, {"MON    2"}};
    mx->OnLButtonUp(0, box);
    EXPECT_EQ(mx->GetDefaultDestination(), "MON    2");
    EXPECT_EQ(mx->GetStrip()->GetDefaultDestination(), "MON    2");
    EXPECT_EQ(KeyText(*mx, 0), "") << "the box holds no key";
    view.drag = {DragKind::Sources, {"CAM    1"}};
    mx->OnLButtonUp(0, Centre(*mx, mxkey::kOne));
    EXPECT_EQ(KeyText(*mx, mxkey::kOne), "CAM| ");
    mx->OnRButtonDown(0, Centre(*mx, mxkey::kOne, -5));
    EXPECT_EQ(KeyText(*mx, mxkey::kOne), " | ");

    auto rlp2 = OnScreen<CRlp2Editor>("TWO");
    const ButtonRect dest = rlp2->GetButtons().GetButtonRect(rlp2key::kDest);
    const int middle = dest.top + (dest.bottom - dest.top) / 2;
    view.drag = {DragKind::Destinations, {"MON    1"}};
    rlp2->OnLButtonUp(0, QPoint(dest.left + 5, middle));
    EXPECT_EQ(KeyText(*rlp2, rlp2key::kDest), "/MON    1");
    view.drag = {DragKind::Destinations, {"MON    2"}};
    rlp2->OnLButtonUp(0, QPoint(dest.left + 5, middle - 1));
    EXPECT_EQ(KeyText(*rlp2, rlp2key::kDest), "MON    2/MON    1");
    rlp2->OnRButtonDown(0, QPoint(dest.left + 5, middle));
    EXPECT_EQ(KeyText(*rlp2, rlp2key::kDest), "MON    2/");
    EXPECT_TRUE(Prompts().Texts().empty());
}

// The 38-key faces with groups, devices and a default destination, as pictures under the build
// tree (tests/panels/rlp_vdp/artefacts).
TEST_F(RlpFaceTest, ThirtyEightKeyScreenshots)
{
    window.resize(1400, 500);
    struct Face {
        const char* model;
        const char* file;
    };
    for (const Face& face : {Face{"RLP-MX/16", "rlp_mx16.png"}, Face{"RLP-SX/16", "rlp_sx16.png"},
                             Face{"RLP-2", "rlp_2.png"}}) {
        SCOPED_TRACE(face.model);
        auto editor = std::make_unique<CRlpFamilyEditor>(RlpModel(face.model), Context());
        editor->SetParentView(&view);
        ASSERT_EQ(editor->CreateDeviceRecord(std::string("STUDIO ") + face.model), 1);
        ASSERT_EQ(editor->LoadDevice(std::string("STUDIO ") + face.model, CRlpEditor::kLoadStored), 1);
        if (editor->GetRlpModel().defaultDestination)
            FillMx(*editor);
        else
            FillRlp2(*editor);
        window.paint = [&](QPainter& painter) { editor->DrawPanel(painter, view); };
        window.show();
        const QImage shot = window.grab().toImage();
        EXPECT_TRUE(SaveArtefact(shot, face.file));
        const ButtonRect first = editor->GetButtons().GetButtonRect(0);
        if (editor->GetRlpModel().defaultDestination) {
            // The body's light grey left of the keys under the display, the display's grey above.
            const int u = 1400 / 20;
            const int y0 = first.top;
            EXPECT_EQ(QColor(shot.pixel(2, y0 + 4 * u - 3)), QColor(220, 220, 220));
            EXPECT_EQ(QColor(shot.pixel(5 * u, y0 + u / 4 + 2)), QColor(128, 128, 128));
            EXPECT_EQ(editor->GetStrip()->GetDefaultDestination(), "MON    2");
        } else {
            EXPECT_EQ(QColor(shot.pixel(first.left + 4, first.top + 4)), QColor(64, 64, 64));
        }
        const ButtonRect take = editor->GetButtons().GetButtonRect(editor->GetRlpModel().layout == RlpFaceLayout::Body
                                                                       ? mxkey::kTake
                                                                       : rlp2key::kTake);
        EXPECT_EQ(QColor(shot.pixel(take.left + 4, take.bottom - 4)), QColor(255, 200, 200));
        window.hide();
    }
}

// --- the button panels ---------------------------------------------------------------------

// Two rows of twenty cells a twentieth of the width wide; the model label over the last two cells
// of row 1.
TEST_F(RlpFaceTest, ButtonPanelsAreLaidOutInTwoRows)
{
    window.resize(1000, 600);
    auto rlp32 = OnScreen<CRlp32Editor>("THIRTY TWO");
    auto rlp64 = OnScreen<CRlp64Editor>("SIXTY FOUR");
    for (CRlpFamilyEditor* editor : std::initializer_list<CRlpFamilyEditor*>{rlp32.get(), rlp64.get()}) {
        SCOPED_TRACE(editor->GetModel());
        const int top = editor->GetButtons().GetButtonRect(0).top;
        EXPECT_EQ(editor->LayoutKeys(QRect(0, 0, 1000, 600), top - 10), top + 100);
        const std::pair<int, ButtonRect> places[] = {
            {0, {0, top, 50, top + 50}},           {btnkey::kLastOfRow1, {850, top, 900, top + 50}},
            {btnkey::kLabel, {900, top, 1000, top + 50}}, {19, {0, top + 50, 50, top + 100}},
            {btnkey::kDest, {100, top + 50, 150, top + 100}}, {btnkey::kLastSource, {950, top + 50, 1000, top + 100}},
        };
        for (const auto& [key, rect] : places)
            EXPECT_EQ(editor->GetButtons().GetButtonRect(key), rect) << key;
    }
    EXPECT_EQ(rlp32->GetStrip()->GetDeviceType(), "RLP - 32");
    EXPECT_EQ(rlp64->GetStrip()->GetDeviceType(), "RLP - 64");
}

// "RLP-32": drops on the keys and on the strip's box; a right click on a key clears it, one on the
// box beside the keys clears the default destination; the box shows "Unassigned" just after the
// strip's own right click, "No Destination" once the face is drawn again.
TEST_F(RlpFaceTest, Rlp32Mouse)
{
    auto editor = OnScreen<CRlp32Editor>("THIRTY TWO");
    const QPoint box = CStandardButtons::ComputeLayout(window.rect(), editor->GetStripMask(), false,
                                                       CStandardButtons::BitmapSizes())
                           .rects[CStandardButtons::kDefaultDestination]
                           .center();
    ASSERT_TRUE(editor->GetStrip()->HitDestinationBox(box));
    view.drag = {DragKind::Sources, {"CAM    1", "VTR    1"}};
    editor->OnLButtonUp(0, Centre(*editor, btnkey::kLastOfRow1));
    EXPECT_EQ(KeyText(*editor, btnkey::kLastOfRow1), "CAM    1");
    EXPECT_EQ(KeyText(*editor, btnkey::kFirstOfRow2), "VTR    1");
    view.drag = {DragKind::Destinations, {"MON    2"}};
    editor->OnLButtonUp(0, box);
    EXPECT_EQ(editor->GetDefaultDestination(), "MON    2");
    EXPECT_EQ(editor->GetStrip()->GetDefaultDestination(), "MON    2");
    view.drag = {};
    editor->OnRButtonDown(0, Centre(*editor, btnkey::kFirstOfRow2));
    EXPECT_EQ(KeyText(*editor, btnkey::kFirstOfRow2), "");
    editor->OnRButtonDown(0, box);
    EXPECT_EQ(editor->GetDefaultDestination(), "");

    editor->OnDestinationDblClk("MON    1");
    editor->OnClearDefaultDestination();
    EXPECT_EQ(editor->GetStrip()->GetDefaultDestination(), "Unassigned");
    QImage image(window.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    editor->DrawPanel(painter, view);
    EXPECT_EQ(editor->GetStrip()->GetDefaultDestination(), "");
    // A default destination read from a file that the catalogue lacks goes at the next drawing.
    editor->ParseConfigFile("[CONFIG_DEFINITION_DATA_START]\r\n[DIRECT_DESTINATION_DEFINITIONS_START]\r\n"
                            "GONE    ,G   ,22,Y\r\n");
    EXPECT_EQ(editor->GetDefaultDestination(), "GONE");
    editor->DrawPanel(painter, view);
    EXPECT_EQ(editor->GetDefaultDestination(), "");
    EXPECT_TRUE(Prompts().Texts().empty());
}

// "RLP-64/8": a drop goes on the half under the pointer; the information box names the two devices
// of the key under the pointer (its labels while its upper half holds none, even when its lower
// half holds one) and is repainted only when the key under the pointer changes.
TEST_F(RlpFaceTest, Rlp64HalvesAndInformationBox)
{
    auto editor = OnScreen<CRlp64Editor>("SIXTY FOUR");
    const ButtonRect first = editor->GetButtons().GetButtonRect(btnkey::kFirstSource);
    const int middle = first.top + (first.bottom - first.top) / 2;
    view.drag = {DragKind::Sources, {"VTR    1"}};
    editor->OnLButtonUp(0, QPoint(first.left + 5, middle));
    EXPECT_EQ(KeyText(*editor, btnkey::kFirstSource), "/VTR    1");
    EXPECT_EQ(editor->GetHoverKey(), btnkey::kFirstSource) << "evaluated again after the drop";
    EXPECT_EQ(editor->HoverBoxTexts(), (std::pair<std::string, std::string>{"", ""}))
        << "a lower half alone shows the labels";
    view.drag = {DragKind::Sources, {"CAM    1"}};
    editor->OnLButtonUp(0, QPoint(first.left + 5, middle - 1));
    EXPECT_EQ(KeyText(*editor, btnkey::kFirstSource), "CAM    1/VTR    1");
    EXPECT_EQ(editor->HoverBoxTexts(), (std::pair<std::string, std::string>{"CAM    1", "VTR    1"}));
    view.drag = {};

    editor->OnMouseMove(0, Centre(*editor, btnkey::kLevel1));
    EXPECT_EQ(editor->GetHoverKey(), btnkey::kLevel1);
    EXPECT_EQ(editor->HoverBoxTexts(), (std::pair<std::string, std::string>{"Level 1", "Level 5"}));
    editor->OnMouseMove(0, QPoint(5, 5));
    EXPECT_EQ(editor->GetHoverKey(), -1);
    EXPECT_EQ(editor->HoverBoxTexts(), (std::pair<std::string, std::string>{" ", " "}));
    editor->OnMouseMove(0, QPoint(-5, 5));
    EXPECT_EQ(editor->GetHoverKey(), -1) << "outside the view";

    editor->OnRButtonDown(0, QPoint(first.left + 5, middle));
    EXPECT_EQ(KeyText(*editor, btnkey::kFirstSource), "CAM    1/");
    EXPECT_EQ(editor->HoverBoxTexts(), (std::pair<std::string, std::string>{"CAM    1", " "}));
    editor->OnRButtonDown(0, QPoint(first.left + 5, middle - 1));
    EXPECT_EQ(KeyText(*editor, btnkey::kFirstSource), "/");

    // The box where the strip's free area puts it: 10 in, 30 down, 100 x 50.
    const QRect free = CStandardButtons::ComputeLayout(window.rect(), editor->GetStripMask(), false,
                                                       CStandardButtons::BitmapSizes())
                           .free;
    EXPECT_EQ(editor->GetHoverBoxRect(), QRect(free.x() + 10, free.y() + 30, 100, 50));
}

// The pictures of both faces, and a pair of the information box over two keys: the second differs
// from the first only inside the box, which is what a change of the hover repaints.
TEST_F(RlpFaceTest, ButtonPanelScreenshots)
{
    window.resize(1200, 500);
    auto rlp32 = OnScreen<CRlp32Editor>("STUDIO 32");
    Fill32(*rlp32);
    const auto grab = [&](CRlpFamilyEditor& editor) {
        window.paint = [&](QPainter& painter) { editor.DrawPanel(painter, view); };
        window.show();
        QImage shot = window.grab().toImage();
        window.hide();
        return shot;
    };
    const QImage face32 = grab(*rlp32);
    EXPECT_TRUE(SaveArtefact(face32, "rlp_32.png"));
    const ButtonRect protect = rlp32->GetButtons().GetButtonRect(btnkey::kProtect);
    EXPECT_EQ(QColor(face32.pixel(protect.left + 4, protect.top + 4)), QColor(255, 200, 200));
    const ButtonRect label = rlp32->GetButtons().GetButtonRect(btnkey::kLabel);
    EXPECT_EQ(QColor(face32.pixel(label.left + 4, label.top + 4)), QColor(190, 190, 230));
    EXPECT_EQ(rlp32->GetStrip()->GetDefaultDestination(), "MON    2");
    // Another editor is shown, as the working view switches them.
    rlp32->HideControls();

    auto rlp64 = OnScreen<CRlp64Editor>("STUDIO 64");
    Fill64(*rlp64);
    rlp64->OnMouseMove(0, Centre(*rlp64, 37));
    const QImage over37 = grab(*rlp64);
    rlp64->OnMouseMove(0, Centre(*rlp64, btnkey::kDest));
    const QImage overDest = grab(*rlp64);
    EXPECT_TRUE(SaveArtefact(over37, "rlp_64_hover_37.png"));
    EXPECT_TRUE(SaveArtefact(overDest, "rlp_64_hover_dest.png"));
    const QRect box = rlp64->GetHoverBoxRect();
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(QColor(overDest.pixel(box.left() + 1, box.bottom() - 1)), QColor(128, 128, 128));
    int changed = 0;
    for (int y = 0; y < over37.height(); ++y)
        for (int x = 0; x < over37.width(); ++x)
            if (over37.pixel(x, y) != overDest.pixel(x, y)) {
                ++changed;
                EXPECT_TRUE(box.contains(x, y)) << x << "," << y;
                if (!box.contains(x, y))
                    return;
            }
    EXPECT_GT(changed, 0) << "the box names another key";
}

}  // namespace
}  // namespace velk::test

// The keypad panels' screen face: where the keys, the body and the page lists go, what the
// mouse does there, errors met while painting, and a picture of each face.
#include <algorithm>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include "panels/Artefacts.h"
#include "panels/TestEditorHost.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_keypad/MkpKeypadFixture.h"

namespace velk::test {
namespace {

using Strings = std::vector<std::string>;

class MkpKeypadFaceTest : public MkpKeypadFixture {
protected:
    // The editor the working view holds, with the view's page lists, drawn once into a
    // picture of the window's size.
    std::unique_ptr<CMkpKeypadEditor> OnScreen(const std::string& name, const std::string& model)
    {
        window.resize(1100, 700);
        view.window = &window;
        for (AuxGrid grid : {AuxGrid::KeypadSources, AuxGrid::KeypadDestinations})
            if (view.shown.Get(grid) == nullptr)
                view.shown.Create(grid);
        auto editor = Editor(model);
        view.held.push_back(editor.get());
        editor->SetParentView(&view);
        editor->SetSourceGrid(&view.Shown(AuxGrid::KeypadSources));
        editor->SetDestinationGrid(&view.Shown(AuxGrid::KeypadDestinations));
        if (!Listed(name))
            AddPanel(name, model);
        EXPECT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        return editor;
    }

    QImage Paint(CMkpKeypadEditor& editor)
    {
        QImage picture(window.size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter dc(&picture);
        editor.DrawPanel(dc, view);
        return picture;
    }

    static QPoint Inside(const CMkpKeypadEditor& editor, int key, bool upper)
    {
        const ButtonRect rect = editor.GetButtons().GetButtonRect(key);
        const int quarter = (rect.bottom - rect.top) / 4;
        return {(rect.left + rect.right) / 2, upper ? rect.top + quarter : rect.bottom - quarter};
    }

    QWidget window;
    TestEditorHost view;
};

std::string Rect(const ButtonRect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// The face at client width 1100 under a face rectangle ending at 100: the units and the keys'
// places of every model; under 22 pixels no key has a place.
TEST_F(MkpKeypadFaceTest, Geometry)
{
    struct Case {
        const char* model;
        std::string body;
        std::vector<std::pair<int, std::string>> keys;
    };
    const Case cases[] = {
        {"MKPDTA", "(257, 108)-(856, 377)",
         {{0, "(281, 120)-(330, 169)"}, {1, "(345, 120)-(547, 242)"}, {2, "(562, 120)-(764, 242)"},
          {3, "(788, 120)-(837, 169)"}, {4, "(788, 181)-(837, 230)"}, {5, "(281, 193)-(330, 242)"},
          {6, "(788, 242)-(837, 291)"}, {7, "(269, 267)-(332, 316)"}, {15, "(269, 316)-(332, 365)"},
          {23, "(788, 316)-(837, 365)"}}},
        {"MKPDTB", "(257, 108)-(856, 377)",
         {{7, "(269, 267)-(318, 316)"}, {16, "(710, 267)-(759, 316)"}, {17, "(269, 316)-(318, 365)"},
          {27, "(788, 316)-(837, 365)"}}},
        {"MKPMMA", "(0, 108)-(1102, 328)",
         {{0, "(9, 120)-(58, 169)"}, {3, "(544, 120)-(593, 169)"}, {4, "(608, 120)-(804, 242)"},
          {6, "(488, 154)-(537, 203)"}, {7, "(1030, 154)-(1079, 203)"}, {9, "(544, 193)-(593, 242)"},
          {10, "(9, 267)-(72, 316)"}, {25, "(954, 267)-(1017, 316)"}, {26, "(1030, 267)-(1088, 316)"}}},
        {"MKPMMB", "(0, 108)-(1102, 328)",
         {{19, "(450, 267)-(499, 316)"}, {20, "(523, 267)-(572, 316)"}, {30, "(1030, 267)-(1088, 316)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const MkpKeypadModel& model = *MkpKeypadTable().Find(c.model);
        const MkpKeypadGeometry g = ComputeMkpKeypadGeometry(model, 1100, 100);
        EXPECT_EQ((std::vector<int>{g.u, g.q, g.h, g.g, g.y0}), (std::vector<int>{49, 12, 24, 15, 120}));
        EXPECT_EQ(Rect(g.body), c.body);
        ASSERT_EQ(static_cast<int>(g.keys.size()), model.KeyCount());
        for (const auto& [key, rect] : c.keys)
            EXPECT_EQ(Rect(g.keys[key]), rect) << "key " << key;
        for (const ButtonRect& key : ComputeMkpKeypadGeometry(model, 21, 100).keys)
            EXPECT_TRUE(key.right <= key.left || key.bottom <= key.top) << Rect(key);
    }
}

// The mouse on a painted face: a plain click selects nothing; a key-function drag gives the key
// it ends on the function of the group it came with; device drags go to keys, to the page row under the mouse and to the
// default-destination area; a right click clears; the key under the mouse is kept.
TEST_F(MkpKeypadFaceTest, MouseOnTheFace)
{
    auto editor = OnScreen("PANEL", "MKPDTA");
    Paint(*editor);
    editor->OnLButtonUp(0, Inside(*editor, 7, true));
    EXPECT_EQ(editor->GetCurrentButton(), 0) << "no drag in progress";

    view.drag = DeviceDrag{DragKind::Functions, {"Chop"}, {"Panel Functions"}};
    editor->OnLButtonUp(0, Inside(*editor, 7, true));
    EXPECT_EQ(editor->GetButtons().GetFunctionGroup(7), 8);
    EXPECT_EQ(editor->GetButtons().GetFunctionNumber(7), 0);
    EXPECT_EQ(editor->GetCurrentButton(), 7) << "a function takes the whole key";

    view.drag = Drag(DragKind::Sources, {"VTR    3", "CAM1    "});
    editor->OnLButtonUp(0, Inside(*editor, 8, false));
    EXPECT_EQ(Labels(*editor, 8), "VTR|01| ");
    EXPECT_EQ(Labels(*editor, 9), "CAM1|02| ");

    // The page lists lie under the keys; the view says which row is under the mouse.
    const QRect sources = editor->GetPagesArea(kSources);
    const QRect destinations = editor->GetPagesArea(kDestinations);
    int lowest = 0;
    for (int key = 0; key < 24; ++key)
        if (key != 1 && key != 2)
            lowest = std::max(lowest, editor->GetButtons().GetButtonRect(key).bottom);
    EXPECT_EQ(lowest, editor->GetButtons().GetButtonRect(23).bottom);
    EXPECT_EQ(sources, QRect(40, lowest + 40 + 10, 300, 700 - 40 - (lowest + 50)));
    EXPECT_EQ(destinations.left(), sources.left() + 350);
    EXPECT_EQ(destinations.width(), 330);
    EXPECT_EQ(view.Shown(AuxGrid::KeypadSources).GetPlacement().y, sources.top());
    std::vector<std::pair<AuxGrid, QPoint>> asked;
    view.rowAt = [&](AuxGrid grid, QPoint point) {
        asked.emplace_back(grid, point);
        return 3;
    };
    editor->OnLButtonUp(0, sources.topLeft() + QPoint(5, 30));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, AuxGrid::KeypadSources);
    EXPECT_EQ(asked[0].second, QPoint(5, 30));
    EXPECT_EQ(PageNames(*editor, kSources, 4), (Strings{" ", " ", "VTR    3", "CAM1    "}));
    EXPECT_EQ(CRlpEditor::GetPaneMode(), CRlpEditor::PaneMode::SourceList);
    view.drag = Drag(DragKind::Destinations, {"MON    1"});
    editor->OnLButtonUp(0, sources.center());
    EXPECT_EQ(PageNames(*editor, kSources, 3).back(), "VTR    3") << "a destination drag on the source list";
    editor->OnLButtonUp(0, destinations.center());
    EXPECT_EQ(PageNames(*editor, kDestinations, 3).back(), "MON    1");

    // The strip's default-destination box is hidden, but a drop in its area still counts.
    ASSERT_NE(editor->GetStrip(), nullptr);
    const QRect box = editor->GetStrip()->GetButton(CStandardButtons::kDefaultDestination).Window()->geometry();
    view.drag = Drag(DragKind::Destinations, {"REC    2"});
    editor->OnLButtonUp(0, box.center());
    EXPECT_EQ(editor->GetDefaultDestination(), 8);
    EXPECT_EQ(CRlpEditor::GetPaneMode(), CRlpEditor::PaneMode::PanelKeys);

    editor->OnRButtonDown(0, Inside(*editor, 8, true));
    EXPECT_EQ(Labels(*editor, 8), "|01| ");
    editor->OnMouseMove(0, Inside(*editor, 23, true));
    EXPECT_EQ(editor->GetHoverKey(), 23);
    EXPECT_FALSE(editor->IsMouseOutside());
    editor->OnMouseMove(0, QPoint(5000, 5));
    EXPECT_TRUE(editor->IsMouseOutside());
    EXPECT_EQ(editor->GetStrip()->GetDeviceType(), "MKP - DTA");
}

// A key whose labels change is asked of the view to be repainted, with every key a drop fills.
TEST_F(MkpKeypadFaceTest, ChangedKeysAskTheViewToRepaintThem)
{
    const auto area = [](const CMkpKeypadEditor& editor, int key) {
        const ButtonRect r = editor.GetButtons().GetButtonRect(key);
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    auto editor = OnScreen("PANEL", "MKPDTA");
    Paint(*editor);
    view.drag = Drag(DragKind::Sources, {"VTR    3", "CAM1    "});
    editor->OnLButtonUp(0, Inside(*editor, 8, false));
    ASSERT_EQ(Labels(*editor, 9), "CAM1|02| ");
    EXPECT_TRUE(view.Invalidated(area(*editor, 8)));
    EXPECT_TRUE(view.Invalidated(area(*editor, 9)));
    EXPECT_FALSE(view.Invalidated(area(*editor, 10)));

    view.invalidated.clear();
    editor->OnRButtonDown(0, Inside(*editor, 9, true));
    EXPECT_EQ(view.invalidated, std::vector<QRect>{area(*editor, 9)});
}

// An error met while painting goes to the program log each time and to the user once, after
// the paint, never from inside it.
TEST_F(MkpKeypadFaceTest, PaintingErrorsAreLoggedAndShownOnceAfterThePaint)
{
    auto editor = Editor("MKPMMA");
    Paint(*editor);
    EXPECT_EQ(Prompts().Texts(), Strings{}) << "no box from inside the paint";
    Paint(*editor);
    Prompts().AnswerMessage(IDOK);
    QCoreApplication::processEvents();
    EXPECT_EQ(Prompts().Texts(), Strings{"ERROR 001: Parent window pointer is NULL."});
    const std::string log = ProgramLog();
    const size_t first = log.find("ERROR 001: Parent window pointer is NULL.");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find("ERROR 001: Parent window pointer is NULL.", first + 1), std::string::npos);
}

// A picture of each face, filled: for a person to look at.
TEST_F(MkpKeypadFaceTest, Screenshots)
{
    for (const std::string model : kModels) {
        SCOPED_TRACE(model);
        auto editor = OnScreen("PANEL", model);
        Paint(*editor);
        Fill(*editor);
        editor->DropOnKey(0, true, Drag(DragKind::Functions, {"Breakaway"}), {"Panel Functions"});
        const QImage picture = Paint(*editor);
        const ButtonRect key0 = editor->GetButtons().GetButtonRect(0);
        EXPECT_EQ(picture.pixelColor(key0.left + 1, key0.top - 2), QColor(Qt::black)) << "the body around the keys";
        EXPECT_NE(picture.pixelColor((key0.left + key0.right) / 2, key0.top + 3), QColor(Qt::black));
        EXPECT_TRUE(SaveArtefact(picture, "keypad_" + model + ".png"));
        store.RemoveDevice("PANEL");
    }
}

}  // namespace
}  // namespace velk::test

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
#include "panels/rlp_vdp/RlpSD16.h"
#include "panels/rlp_vdp/RlpTestSupport.h"
#include "panels/rlp_vdp/RlpXYEditor.h"

namespace velk::test {
namespace {

using namespace rlpkey;

// A window that paints what the test asks, as the working view paints its current editor.
class PanelWindow : public QWidget {
public:
    std::function<void(QPainter&)> paint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        if (paint)
            paint(painter);
    }
};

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

// Cells of a twentieth of the client's width, truncated; rows of one cell from 10 pixels below
// the strip; the exclude lists 20 pixels under the keys.
TEST_F(RlpFaceTest, KeysAreLaidOutInCellsOfATwentiethOfTheWidth)
{
    window.resize(1010, 600);
    auto editor = OnScreen<CRlpSD16>("SD");
    const int top = editor->GetButtons().GetButtonRect(0).top;
    EXPECT_EQ(editor->LayoutKeys(QRect(0, 0, 1010, 600), top - 10), top + 200);
    const std::pair<int, ButtonRect> places[] = {
        {0, {0, top, 100, top + 50}},          {15, {900, top, 1000, top + 50}},
        {16, {0, top + 50, 50, top + 100}},    {kA, {800, top, 850, top + 50}},
        {kTake, {950, top + 150, 1000, top + 200}},
    };
    for (const auto& [key, rect] : places)
        EXPECT_EQ(editor->GetButtons().GetButtonRect(key), rect) << key;
    EXPECT_EQ(editor->GetExcludeAreas().source.top(), top + 200 + 20);
    EXPECT_EQ(editor->GetExcludeAreas().source.left(), 20);
    EXPECT_EQ(editor->GetStrip()->GetDeviceType(), "RLP - SD");
    EXPECT_EQ(editor->KeyAt(QPoint(999, top + 199)), kTake);
    EXPECT_EQ(editor->KeyAt(QPoint(1005, top)), -1) << "the cells end at 20 times 50";
}

// The end of a drag over a key drops there; a refusal is shown; a right click clears the half
// under the pointer.
TEST_F(RlpFaceTest, MouseOnTheKeys)
{
    auto editor = OnScreen<CRlpSD16>("SD");
    view.drag = {1, {kCam1}};
    Prompts().AnswerMessage(IDOK);
    editor->OnLButtonUp(0, Centre(*editor, kSrc1));
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{CRlpFamilyEditor::kNoSourceGroupMessage});
    editor->OnLButtonUp(0, Centre(*editor, kOne));
    view.drag = {2, {"MON    1"}};
    editor->OnLButtonUp(0, Centre(*editor, kOne));
    view.drag = {1, {kCam1}};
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

}  // namespace
}  // namespace velk::test

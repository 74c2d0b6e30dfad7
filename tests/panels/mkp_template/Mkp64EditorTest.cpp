// The 64-, 128- and 192-key panels' editor: each model's default file, a write-then-read round
// trip per model, the template rules of a load and of "None", the send's device form and its
// failures, the deletion replay, and the face (its three widths, the hover strip and the locator
// picture, the key fills) with a picture of each width.
#include <cstdio>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include "panels/Artefacts.h"
#include "panels/TestEditorHost.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_template/Mkp64Editor.h"
#include "panels/mkp_template/MkpTemplateFixture.h"
#include "panels/mkp_template/Mkp64TestText.h"

namespace velk::test {
namespace {

using Strings = std::vector<std::string>;

class Mkp64EditorTest : public MkpTemplateFixture {
protected:
    std::unique_ptr<CMkp64Editor> Editor64(const std::string& model, std::tm today = LocalTime(2024, 3, 5, 10, 0, 0))
    {
        return std::make_unique<CMkp64Editor>(Context(today), model);
    }
    // A listed panel of the model opened through the run's controller model; a panel without a
    // stored copy is stored empty first (a new panel's tab).
    std::unique_ptr<CMkp64Editor> Open64(const std::string& name, const std::string& model)
    {
        if (!Listed(name))
            AddPanel(name, model);
        std::string bytes;
        if (store.ReadDeviceData(name, bytes) != 1 || bytes.empty()) {
            EXPECT_EQ(store.WriteDeviceData(name, "[CONFIG_DEFINITION_DATA_START]\r\n[END_CONFIG_FILE]\r\n"), 1);
        }
        auto editor = Editor64(model);
        EXPECT_EQ(editor->LoadDeviceWithController(name, CRlpEditor::kLoadStored, controller), 1);
        return editor;
    }
    static std::string Entry(const CMkp64Editor& editor, int e)
    {
        const CButtonDef& entry = *editor.GetButtons().GetButton(e);
        return std::to_string(entry.GetFunctionGroup()) + " " + std::to_string(entry.GetFunctionNumber()) + " " +
               std::to_string(entry.GetUpperDevice()) + " " + std::to_string(entry.GetLowerDevice()) + " " +
               std::to_string(entry.GetInherited());
    }
    // The key rows of a rendered file.
    static std::string KeyRow(const std::string& file, int keyNumber)
    {
        char number[8];
        std::snprintf(number, sizeof number, "\r\n%03d,", keyNumber);
        const size_t at = file.find(number, file.find("[PANEL_KEY_FUNCTION_DEFINITIONS_START]"));
        return at == std::string::npos ? std::string() : file.substr(at + 2, file.find("\r\n", at + 2) - at - 2);
    }
    // The source (or primary-output) section's 8-character names of a rendered file.
    static Strings Names(const std::string& file, const std::string& header)
    {
        Strings names;
        size_t at = file.find(header + "\r\n");
        for (size_t end; at != std::string::npos && (end = file.find("\r\n", at)) != std::string::npos; at = end + 2) {
            const std::string line = file.substr(at, end - at);
            if (line.empty() && !names.empty())
                break;
            if (!line.empty() && line[0] != '#' && line[0] != '[' && line[0] != ' ')
                names.push_back(line.substr(0, 8));
        }
        return names;
    }
};

// Every model writes the same default file: the layout marker, both inherit lists (230 slots),
// blank device rows and 192 unassigned key rows, whatever the model shows.
TEST_F(Mkp64EditorTest, DefaultFileOfEveryModel)
{
    const std::string misc =
        "[VELK_MISC_DEFINITIONS_START]\r\n"
        "# This section tracks misc data used by VELK to help manage panels\r\n"
        "# This Section is completely ignored by qx7/mkpconfig applications\r\n"
        "#\r\n"
        "\r\n"
        "NEW_MKP64_SCREEN_LAYOUT\r\n"
        "\r\n\r\n"
        "[ROUTER_LOGICAL_TO_PHYSICAL_DEFINITIONS_START]\r\n";
    std::string tail =
        "[PANEL_DEST_BUTTON_INHERIT_LIST]\r\n"
        "# Button ID, Inherited = 1\r\n"
        "# ---------  ------------- changing \r\n"
        "\r\n"
        "   0      ,   0\r\n"
        "\r\n\r\n"
        "[PANEL_BUTTON_INHERIT_LIST]\r\n"
        "# Button ID, Inherited = 1\r\n"
        "# ---------  ------------- \r\n";
    for (int slot = 0; slot < 230; ++slot)
        tail += "  " + std::to_string(slot) + "    ,  0\r\n";
    tail += "\r\n\r\n";
    const std::string comments =
        "# SOURCE8, SOURCE4, INPUT NUMBER, ACTIVE LEVELS\r\n"
        "#              L1   L2   L3   L4   L5   L6   L7   L8   L9   L10  L11  L12  L13  L14  L15  L16\r\n"
        "#             ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----\r\n";
    // Eight blanks, then sixteen fields of four blanks: a row of 88 characters.
    const std::string blank =
        "        ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    \r\n\r\n";
    tail += "[ROUTER_SOURCE_DEFINITIONS_START]\r\n" + comments + blank + "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\r\n" +
            comments + blank + Mkp64KeyRows({}) + "\r\n[END_CONFIG_FILE]\r\n\r\n";
    std::string first;
    for (const char* model : {"MKP-64", "MKP-128", "MKP-192"}) {
        SCOPED_TRACE(model);
        auto editor = Open64("PANEL", model);
        const std::string file = editor->RenderConfigFile("PANEL");
        EXPECT_NE(file.find("\r\n\r\n" + misc), std::string::npos);
        const size_t at = file.find("[PANEL_DEST_BUTTON_INHERIT_LIST]");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(file.substr(at), tail);
        EXPECT_EQ(file.find("[PANEL_TEMPLATE_ASSIGNMENT]"), std::string::npos) << "no template named";
        EXPECT_EQ(editor->RenderDeviceForm("PANEL"), file);
        EXPECT_TRUE(first.empty() || first == file);
        first = file;
        store.RemoveDevice("PANEL");
    }
}

// Each model on a fresh editor: a source key, a destination key (the default destination), a
// source pair key, a destination pair key, a unit key, a function key, a key on the model's last
// entry and an inheriting key under a template; stored, and read back by a fresh editor to the
// same panel and the same bytes.
TEST_F(Mkp64EditorTest, WriteThenReadEveryModel)
{
    Open64("TPL", "MKP-64")->StoreToDataStore("TPL");
    for (const char* model : {"MKP-64", "MKP-128", "MKP-192"}) {
        SCOPED_TRACE(model);
        auto editor = Open64("PANEL", model);
        const int last = editor->GetShownEntries() - 1;
        editor->DropOnKey(0, true, Drag(kSources, {"VTR    3"}));
        editor->DropOnKey(16, true, Drag(kDestinations, {"REC    2"}));
        editor->DropOnKey(32, true, Drag(kFunctions, {"Source Pair"}), {"Source Pair Keys"});
        editor->DropOnKey(32, true, Drag(kSources, {"CAM1    "}));
        editor->DropOnKey(32, false, Drag(kSources, {"SRV    7"}));
        editor->DropOnKey(1, true, Drag(kFunctions, {"Destination Pair"}), {"Destination Pair Keys"});
        editor->DropOnKey(1, true, Drag(kDestinations, {"MON    1"}));
        editor->DropOnKey(2, true, Drag(kFunctions, {"Unit 03"}), {"Device Keys"});
        editor->DropOnKey(3, true, Drag(kFunctions, {"Chop"}), {"Panel Functions"});
        editor->DropOnKey(last, true, Drag(kSources, {"SRV    7"}));
        editor->ChooseTemplate("TPL");
        editor->ToggleKeyInherit(5);
        EXPECT_EQ(editor->GetDefaultDestination(), 8);
        EXPECT_EQ(Entry(*editor, 0), "1 0 3 -1 0");
        EXPECT_EQ(Entry(*editor, 32), "17 32 12 7 0");
        EXPECT_EQ(Entry(*editor, last), "1 " + std::to_string(mkp64::KeyPosition(last) - 1) + " 7 -1 0");
        ASSERT_EQ(editor->StoreToDataStore("PANEL"), 1);
        const std::string stored = Read("PANEL");

        auto reread = Open64("PANEL", model);
        EXPECT_EQ(reread->RenderConfigFile("PANEL"), stored);
        EXPECT_EQ(reread->GetTemplateName(), "TPL");
        EXPECT_TRUE(reread->HasNewLayout());
        EXPECT_EQ(reread->GetDefaultDestination(), 8);
        EXPECT_EQ(Entry(*reread, 0), "1 0 3 -1 0");
        EXPECT_EQ(Entry(*reread, 16), "2 " + std::to_string(mkp64::KeyPosition(16) - 1) + " 8 -1 0");
        EXPECT_EQ(Entry(*reread, 1).substr(0, 3), "13 ");
        EXPECT_EQ(reread->GetButtons().GetUpperDevice(1), 5);
        EXPECT_EQ(reread->GetButtons().GetUpperDevice(32), 12);
        EXPECT_EQ(reread->GetButtons().GetLowerDevice(32), 7);
        EXPECT_EQ(reread->GetButtons().GetFunctionGroup(2), 6);
        EXPECT_EQ(reread->GetButtons().GetFunctionGroup(3), editor->GetButtons().GetFunctionGroup(3));
        EXPECT_EQ(reread->GetButtons().GetFunctionNumber(3), editor->GetButtons().GetFunctionNumber(3));
        EXPECT_EQ(reread->GetButtons().GetUpperDevice(last), 7);
        EXPECT_EQ(reread->GetButtons().IsInherited(5), 1);
        EXPECT_EQ(Prompts().Texts(), Strings{});
        store.RemoveDevice("PANEL");
    }
}

// An MKP-64 inheriting a source pair key from a template whose sources are on no key of its
// own: the device form sends both sources and the key's row points at them. The template's own
// template is never loaded (one load a device load), a template of another of the three models
// is taken, one of another model is not, and a panel never is its own template.
TEST_F(Mkp64EditorTest, TemplateLoadsAndTheDeviceForm)
{
    {
        auto upper = Open64("UPPER", "MKP-192");
        upper->DropOnKey(5, true, Drag(kDestinations, {"MON    1"}));
        ASSERT_EQ(upper->StoreToDataStore("UPPER"), 1);
        auto tpl = Open64("TPL", "MKP-128");
        tpl->DropOnKey(5, true, Drag(kFunctions, {"Source Pair"}), {"Source Pair Keys"});
        tpl->DropOnKey(5, true, Drag(kSources, {"CAM1    "}));
        tpl->DropOnKey(5, false, Drag(kSources, {"SRV    7"}));
        tpl->ChooseTemplate("UPPER");
        ASSERT_EQ(tpl->StoreToDataStore("TPL"), 1);
        auto panel = Open64("P64", "MKP-64");
        panel->DropOnKey(0, true, Drag(kSources, {"VTR    3"}));
        panel->DropOnKey(5, true, Drag(kDestinations, {"REC    2"}));
        panel->ChooseTemplate("TPL");
        panel->ToggleKeyInherit(5);
        ASSERT_EQ(panel->StoreToDataStore("P64"), 1);
    }

    auto sender = Editor64("MKP-64");
    const auto sent = sender->BuildConfigFile("P64", &controller);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sender->GetTemplateLoadCount(), 1);
    ASSERT_NE(sender->GetTemplateEditor(), nullptr);
    EXPECT_EQ(sender->GetTemplateEditor()->GetTemplateEditor(), nullptr) << "the template's template is not loaded";
    EXPECT_EQ(sender->GetTemplateEditor()->GetTemplateLoadCount(), 0);
    EXPECT_EQ(Names(*sent, "[ROUTER_SOURCE_DEFINITIONS_START]"), (Strings{"VTR    3", "CAM1    ", "SRV    7"}));
    EXPECT_EQ(KeyRow(*sent, 0), "000,   1,   0,   1");
    EXPECT_EQ(KeyRow(*sent, 5), "005,  17,   2,   3") << "the template's pair, on rows 2 and 3";
    EXPECT_EQ(Names(*sent, "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]"), (Strings{"REC    2"}))
        << "the panel's own default destination; its own key under the inheriting one is not sent";
    EXPECT_NE(sent->find("[PANEL_TEMPLATE_ASSIGNMENT]\r\nTPL\r\n"), std::string::npos);
    EXPECT_NE(sent->find("\r\n  5    ,  1\r\n"), std::string::npos);
    const std::string stored = Read("P64");
    EXPECT_EQ(KeyRow(stored, 5), "005,   2,   5,   0") << "the stored form keeps the panel's own";

    // Refused templates: another model, the panel itself.
    AddPanel("P48", "MKP-48");
    auto panel = Open64("P64", "MKP-64");
    panel->ChooseTemplate("P48");
    EXPECT_EQ(panel->GetTemplateEditor(), nullptr);
    EXPECT_NE(ProgramLog().find("P64: its template P48 is a panel of model MKP-48, not an MKP-64, MKP-128 or MKP-192"),
              std::string::npos);
    panel->ChooseTemplate("P64");
    EXPECT_EQ(panel->GetTemplateEditor(), nullptr);
    EXPECT_NE(ProgramLog().find("P64: the panel names itself as its template"), std::string::npos);
}

// "None" drops the template editor: the stored form no longer lists the template's source-key
// sources, and nothing inherits. A send of a panel whose copy, or whose template's copy, cannot
// be read sends nothing and stores nothing.
TEST_F(Mkp64EditorTest, NoneDropsTheTemplateAndSendsFailCleanly)
{
    {
        auto tpl = Open64("TPL", "MKP-64");
        tpl->DropOnKey(9, true, Drag(kSources, {"CAM1    "}));
        ASSERT_EQ(tpl->StoreToDataStore("TPL"), 1);
    }
    auto panel = Open64("P64", "MKP-64");
    panel->ChooseTemplate("TPL");
    panel->ToggleKeyInherit(9);
    ASSERT_NE(panel->GetTemplateEditor(), nullptr);
    EXPECT_EQ(Names(panel->RenderConfigFile("P64"), "[ROUTER_SOURCE_DEFINITIONS_START]"), (Strings{"CAM1    "}));
    panel->ChooseTemplate("");
    EXPECT_EQ(panel->GetTemplateEditor(), nullptr);
    EXPECT_EQ(panel->EffectiveEntry(9), panel->GetButtons().GetButton(9));
    const std::string none = panel->RenderConfigFile("P64");
    EXPECT_EQ(none.find("CAM1"), std::string::npos);
    EXPECT_EQ(KeyRow(none, 101), "101,  -1,  -1,  -1");
    EXPECT_EQ(panel->RenderDeviceForm("P64"), none);

    // The template's copy cannot be read: what the panel inherits is unknown.
    panel->ChooseTemplate("TPL");
    ASSERT_EQ(panel->StoreToDataStore("P64"), 1);
    ASSERT_EQ(store.WriteDeviceData("TPL", "[END_CONFIG_FILE]\n[CONFIG_DEFINITION_DATA_START]\n"), 1);
    EXPECT_FALSE(Editor64("MKP-64")->BuildConfigFile("P64", &controller));
    EXPECT_NE(ProgramLog().find("P64: the stored configuration of its template TPL could not be read, so what the "
                                "panel inherits is not known: the device was not sent"),
              std::string::npos);
    // Its own copy cannot be read.
    ASSERT_EQ(store.WriteDeviceData("P64", "[END_CONFIG_FILE]\n[CONFIG_DEFINITION_DATA_START]\n"), 1);
    Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(Editor64("MKP-64")->BuildConfigFile("P64", &controller));
    EXPECT_EQ(Prompts().Texts(), Strings{"Data could not be loaded for device P64"});
    EXPECT_EQ(Read("P64"), "[END_CONFIG_FILE]\n[CONFIG_DEFINITION_DATA_START]\n") << "never stored over";
}

// The replay on a fresh editor resolves the deleted name to its index: every key half holding
// it is emptied, a deleted default destination is no longer the default destination, and a
// panel nothing was cleared on keeps its stored copy byte for byte.
TEST_F(Mkp64EditorTest, DeletionReplayByIndex)
{
    {
        auto panel = Open64("P128", "MKP-128");
        panel->DropOnKey(0, true, Drag(kSources, {"CAM1    ", "VTR    3"}));
        panel->DropOnKey(32, true, Drag(kFunctions, {"Source Pair"}), {"Source Pair Keys"});
        panel->DropOnKey(32, false, Drag(kSources, {"CAM1    "}));
        panel->DropOnKey(16, true, Drag(kDestinations, {"REC    2", "MON    1"}));
        ASSERT_EQ(panel->GetDefaultDestination(), 8);
        ASSERT_EQ(panel->StoreToDataStore("P128"), 1);
    }
    const std::string before = Read("P128");
    const auto replay = [&](int kind, const std::string& name) {
        edit_message deletion;
        deletion.kind = kind;
        deletion.name = name;
        store.QueueEditMessage(1, deletion);
        EXPECT_EQ(Editor64("MKP-128", LocalTime(2025, 1, 1, 0, 0, 0))->ApplyDeviceDeletions("P128"), 1);
        store.ClearEditMessages(1);
    };
    replay(CEditMessageQueues::kSourceDeleted, "NOWHERE ");
    EXPECT_EQ(Read("P128"), before) << "nothing cleared, nothing stored";

    RemoveFromController(1, 12);
    replay(CEditMessageQueues::kSourceDeleted, "CAM1    ");
    std::string after = Read("P128");
    EXPECT_EQ(after.find("CAM1"), std::string::npos);
    EXPECT_EQ(KeyRow(after, 0), "000,   1,   0,  -1");
    EXPECT_EQ(KeyRow(after, 1), "001,   1,   1,   1") << "VTR 3 stays";
    EXPECT_EQ(KeyRow(after, 200), "200,  17,  34,  34") << "both halves unassigned: S + e + 1";

    RemoveFromController(2, 8);
    replay(CEditMessageQueues::kDestinationDeleted, "REC    2");
    after = Read("P128");
    EXPECT_EQ(after.find("REC"), std::string::npos);
    EXPECT_EQ(Names(after, "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]"), (Strings{"MON    1"}));
    EXPECT_EQ(KeyRow(after, 8), "008,   2,  32,  -1");
    auto reread = Open64("P128", "MKP-128");
    EXPECT_EQ(reread->GetDefaultDestination(), 5) << "the first destination row, not the deleted one";
}

class Mkp64FaceTest : public Mkp64EditorTest {
protected:
    std::unique_ptr<CMkp64Editor> OnScreen(const std::string& name, const std::string& model, int width, int height)
    {
        window.resize(width, height);
        view.window = &window;
        auto editor = Open64(name, model);
        view.held.push_back(editor.get());
        editor->SetParentView(&view);
        EXPECT_EQ(editor->LoadDeviceWithController(name, CRlpEditor::kLoadStored, controller), 1);
        return editor;
    }
    QImage Paint(CMkp64Editor& editor)
    {
        QImage picture(window.size(), QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QPainter dc(&picture);
        editor.DrawPanel(dc, view);
        return picture;
    }
    static QRect Rect(const CMkp64Editor& editor, int e)
    {
        const ButtonRect r = editor.GetButtons().GetButtonRect(e);
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }

    QWidget window;
    TestEditorHost view;
};

// A client width of 960 gives 16 keys across, 1200 gives 24 with module 3 of each block alone
// in the next row pair, 1366 gives 32 with the grid 70 pixels under the free area; in every
// width the first key row stands clear of the information boxes. An MKP-192 is drawn at each
// width with keys of every kind, for a person to look at.
TEST_F(Mkp64FaceTest, WidthClassesOfAnMkp192)
{
    {
        auto fill = Open64("P192", "MKP-192");
        fill->DropOnKey(0, true, Drag(kSources, {"VTR    3", "CAM1    ", "SRV    7"}));
        fill->DropOnKey(16, true, Drag(kDestinations, {"MON    1", "REC    2"}));
        fill->DropOnKey(32, true, Drag(kFunctions, {"Source Pair", "Destination Pair", "Unit 03", "Chop"}),
                        {"Source Pair Keys", "Destination Pair Keys", "Device Keys", "Panel Functions"});
        fill->DropOnKey(32, true, Drag(kSources, {"CAM1    "}));
        fill->DropOnKey(32, false, Drag(kSources, {"SRV    7"}));
        fill->DropOnKey(33, true, Drag(kDestinations, {"MON    1"}));
        fill->DropOnKey(130, true, Drag(kSources, {"VTR    3"}));
        ASSERT_EQ(fill->StoreToDataStore("P192"), 1);
    }
    struct Case {
        int width;
        int across;
    };
    for (const Case c : {Case{960, 16}, Case{1200, 24}, Case{1366, 32}}) {
        SCOPED_TRACE(c.width);
        auto editor = OnScreen("P192", "MKP-192", c.width, 900);
        const QImage picture = Paint(*editor);
        EXPECT_TRUE(SaveArtefact(picture, "mkp64_face_" + std::to_string(c.width) + ".png"));
        const int u = 40;
        const int areaBottom = editor->GetFaceArea().y() + editor->GetFaceArea().height();
        const QRect info = editor->GetInfoArea();
        const int infoBottom = info.y() + info.height();
        const int top = Rect(*editor, 0).top();
        EXPECT_EQ(top, c.across == 32 ? areaBottom + 70 : std::max(areaBottom + 5, infoBottom + 10));
        EXPECT_EQ(Rect(*editor, 0), QRect(0, top, u, u));
        int right = 0;
        for (int e = 0; e < 192; ++e)
            right = std::max(right, Rect(*editor, e).right() + 1);
        EXPECT_EQ(right, c.across * u);
        // The first key row clear of the boxes, its keys' top edges drawn where the boxes end.
        for (int e = 0; e < 16; ++e) {
            EXPECT_FALSE(Rect(*editor, e).intersects(info)) << e;
            if (Rect(*editor, e).left() > info.left() && Rect(*editor, e).right() < info.right()) {
                EXPECT_NE(QColor(picture.pixel(Rect(*editor, e).center().x(), top + 2)), QColor(128, 128, 128)) << e;
            }
        }
        // Module 2 (entries 32-39) and module 3 (entries 40-47) of the first block.
        const QRect module2 = Rect(*editor, 32);
        const QRect module3 = Rect(*editor, 40);
        switch (c.across) {
        case 16:
            EXPECT_EQ(module2.topLeft(), QPoint(0, top + 2 * u + 2));
            EXPECT_EQ(module3.topLeft(), QPoint(8 * u, top + 2 * u + 2));
            break;
        case 24:
            EXPECT_EQ(module2.topLeft(), QPoint(16 * u, top));
            EXPECT_EQ(module3.topLeft(), QPoint(0, top + 2 * u + 2)) << "alone in the next row pair";
            EXPECT_EQ(Rect(*editor, 64).topLeft(), QPoint(0, top + 4 * u + 4));
            break;
        default:
            EXPECT_EQ(module2.topLeft(), QPoint(16 * u, top));
            EXPECT_EQ(module3.topLeft(), QPoint(24 * u, top));
            EXPECT_EQ(Rect(*editor, 64).topLeft(), QPoint(0, top + 4 * u + 4)) << "rows 2 and 3 stay empty";
            break;
        }
        // The fixed fills: a source key RGB(200, 255, 200), a destination key RGB(255, 200, 200).
        EXPECT_EQ(QColor(picture.pixel(Rect(*editor, 0).topLeft() + QPoint(3, 3))), QColor(200, 255, 200));
        EXPECT_EQ(QColor(picture.pixel(Rect(*editor, 16).topLeft() + QPoint(3, 3))), QColor(255, 200, 200));
        // A module tick above the boundary after entry 7, in the gap under the boxes.
        const QRect seventh = Rect(*editor, 7);
        EXPECT_EQ(QColor(picture.pixel(seventh.right() + 1, seventh.top() - 4)), QColor(Qt::white));
        EXPECT_EQ(editor->GetStrip()->GetDeviceType(), "MKP - 192");
    }
}

// Hovering entry 48 (key number 208) of an MKP-128 shows "Button" 49 and the picture with
// module 2 marked; moving within the key changes nothing; leaving the keys shows the overview
// and blanks the strip; an MKP-64 places and hits only its 64 keys.
TEST_F(Mkp64FaceTest, HoverStripAndLocatorPicture)
{
    auto editor = OnScreen("P128", "MKP-128", 1000, 800);
    editor->DropOnKey(48, true, Drag(kSources, {"VTR    3"}));
    Paint(*editor);
    EXPECT_EQ(editor->GetLocatorPicture(), 432);
    const QRect key = Rect(*editor, 48);
    editor->OnMouseMove(0, key.center());
    EXPECT_EQ(editor->GetHoverEntry(), 48);
    CMkp64Editor::InfoStrip strip = editor->GetInfoStrip();
    EXPECT_EQ(strip.captions[0], "Button");
    EXPECT_EQ(strip.values[0], "49");
    EXPECT_EQ(strip.captions[3], "Device name");
    EXPECT_EQ(strip.values[3], "VTR    3");
    EXPECT_EQ(editor->GetLocatorPicture(), 440);
    const QImage hovered = Paint(*editor);
    EXPECT_TRUE(SaveArtefact(hovered, "mkp64_hover_mkp128.png"));
    const QPoint marked = editor->GetLocatorArea().topLeft();
    const QImage locator = editor->DrawLocatorPicture(2);
    EXPECT_EQ(locator.size(), QSize(192, 66));
    EXPECT_EQ(hovered.copy(QRect(marked, locator.size())), locator);

    editor->OnMouseMove(0, key.center() + QPoint(1, 1));
    EXPECT_EQ(editor->GetHoverEntry(), 48);
    editor->OnMouseMove(0, QPoint(5, 5));
    EXPECT_EQ(editor->GetHoverEntry(), -1);
    EXPECT_EQ(editor->GetInfoStrip().captions[0], " ");
    EXPECT_EQ(editor->GetLocatorPicture(), 432);

    auto small = OnScreen("P64", "MKP-64", 1300, 800);
    Paint(*small);
    EXPECT_TRUE(Rect(*small, 64).isEmpty());
    EXPECT_FALSE(Rect(*small, 63).isEmpty());
    EXPECT_EQ(small->DrawLocatorPicture(-1).size(), QSize(192, 36));
    small->OnMouseMove(0, Rect(*small, 63).center());
    EXPECT_EQ(small->GetLocatorPicture(), 434 + 3);
}

// The mouse on the face: a source drop, a right click, a drop on the strip's default-destination
// box that the rule refuses, a double click that makes a key inherit.
TEST_F(Mkp64FaceTest, MouseOnTheFace)
{
    Open64("TPL", "MKP-64")->StoreToDataStore("TPL");
    auto editor = OnScreen("P64", "MKP-64", 1000, 800);
    Paint(*editor);
    view.drag = Drag(kSources, {"VTR    3", "CAM1    "});
    editor->OnLButtonUp(0, Rect(*editor, 15).center());
    EXPECT_EQ(Entry(*editor, 15), "1 15 3 -1 0");
    EXPECT_EQ(Entry(*editor, 32), "1 16 12 -1 0") << "the next key in fill order";
    view.drag = Drag(kDestinations, {"MON    1"});
    editor->OnLButtonUp(0, Rect(*editor, 0).center());
    EXPECT_EQ(editor->GetDefaultDestination(), 5);
    view.drag = {};
    editor->OnRButtonDown(0, Rect(*editor, 15).center());
    EXPECT_EQ(Entry(*editor, 15), "1 15 -1 -1 0");

    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(editor->DropOnDefaultDestination("REC    2"), 0);
    ASSERT_EQ(Prompts().Texts().size(), 1u);
    EXPECT_EQ(Prompts().Texts()[0].substr(0, 44), "Cannot assign device \"REC    2\" to default d");
    EXPECT_EQ(editor->GetDefaultDestination(), 5);

    editor->ChooseTemplate("TPL");
    editor->OnLButtonDblClk(0, Rect(*editor, 0).center());
    EXPECT_EQ(editor->GetButtons().IsInherited(0), 1);
    EXPECT_EQ(editor->GetButtonMode(), 2);
    editor->OnRButtonDown(0, Rect(*editor, 0).center());
    EXPECT_EQ(editor->GetButtons().GetUpperDevice(0), 5) << "an inheriting key takes no right click";
}

}  // namespace
}  // namespace velk::test

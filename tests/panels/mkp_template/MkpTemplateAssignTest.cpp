// The template panels' assignment rules on their data face: drops on keys, the source grid and
// the default-destination box, right clicks, the pane double-click walks, the function double
// click, the inheritance toggles, the template choice and its dialog's candidates.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "panels/mkp_template/MkpTemplateFixture.h"
#include "panels/mkp_template/TemplatePanelSelectDlg.h"

namespace velk::test {
namespace {

using Strings = std::vector<std::string>;

class MkpTemplateAssignTest : public MkpTemplateFixture {
protected:
    // The keys' function groups set directly (a panel of the given kinds).
    static void Kinds(CMkpTemplateEditor& editor, const std::vector<std::pair<int, int>>& keyGroups)
    {
        for (const auto& [key, group] : keyGroups) {
            editor.GetButtons().SetFunctionGroup(key, group);
            editor.GetButtons().SetFunctionNumber(key, key);
        }
    }
    static Strings Keys(const CMkpTemplateEditor& editor, int first, int last)
    {
        Strings keys;
        for (int key = first; key <= last; ++key)
            keys.push_back(Key(editor, key));
        return keys;
    }
};

// Drops on keys, as a table: the run of keys a drag's names go to and what each key becomes.
TEST_F(MkpTemplateAssignTest, DropsOnKeys)
{
    struct Case {
        const char* what;
        const char* model;
        std::vector<std::pair<int, int>> kinds;  // key, function group before the drop
        int key;
        bool upper;
        DeviceDrag drag;
        int first;
        Strings keys;  // keys first.. after the drop
    };
    const std::string vtr = "VTR    3", cam = "CAM1    ", srv = "SRV    7";
    const Case cases[] = {
        {"five sources on key 14 stop at key 15", "MKP-48", {}, 14, true, Drag(kSources, {vtr, cam, srv, vtr, cam}), 13,
         {"-1 -1 -1 -1", "1 14 3 -1", "1 15 12 -1"}},
        {"pair keys take the lower half", "MKP-48", {{3, 17}, {4, 17}, {5, 17}}, 3, false,
         Drag(kSources, {vtr, cam, srv}), 3, {"17 3 -1 3", "17 4 -1 12", "17 5 -1 7"}},
        {"a destination key turns every following key into a source key", "MKP-48", {{2, 2}, {3, 13}, {4, 6}}, 2,
         true, Drag(kSources, {vtr, cam, srv}), 2, {"1 2 3 -1", "1 3 12 -1", "1 4 7 -1"}},
        {"a source key stops at a key of another kind", "MKP-48", {{2, 1}, {4, 8}}, 2, true,
         Drag(kSources, {vtr, cam, srv}), 2, {"1 2 3 -1", "1 3 12 -1", "8 4 -1 -1"}},
        {"a name no source has uses up no key", "MKP-48", {}, 0, true, Drag(kSources, {"NOWHERE ", vtr}), 0,
         {"1 0 3 -1", "-1 -1 -1 -1"}},
        {"destinations make destination keys", "MKP-48", {{1, 13}}, 0, true,
         Drag(kDestinations, {"REC    2", "MON    1"}), 0, {"2 0 8 -1", "13 1 -1 -1"}},
        {"the MKP-32 keys take destinations", "MKP-32", {}, 1, true, Drag(kDestinations, {"REC    2"}), 0,
         {"2 0 -1 -1", "2 1 8 -1"}},
        {"a source drag on an MKP-32 key only selects it", "MKP-32", {}, 1, true, Drag(kSources, {vtr}), 1,
         {"2 1 -1 -1"}},
        {"functions go to the keys whatever they were", "MKP-48", {{1, 17}}, 0, true,
         Drag(kFunctions, {"Chop", "Source Pair"}), 0, {"8 0 -1 -1", "17 1 -1 -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = Open("PNL1", c.model);
        Kinds(*editor, c.kinds);
        const Strings groups = c.drag.kind == kFunctions ? Strings{"Panel Functions", "Source Pair Keys"} : Strings{};
        editor->DropOnKey(c.key, c.upper, c.drag, groups);
        EXPECT_EQ(Keys(*editor, c.first, c.first + static_cast<int>(c.keys.size()) - 1), c.keys);
        EXPECT_EQ(CRlpEditor::GetPaneMode(), CRlpEditor::PaneMode::PanelKeys);
        store.RemoveDevice("PNL1");
    }
}

// The default destination: the first destination dropped on a key takes it (a pair key's lower
// half its second destination); the box takes only a destination the rule accepts.
TEST_F(MkpTemplateAssignTest, DefaultDestination)
{
    auto editor = Open("PNL1", "MKP-48");
    Kinds(*editor, {{3, 13}});
    editor->DropOnKey(3, false, Drag(kDestinations, {"MON    1"}));
    EXPECT_EQ(editor->GetDefaultDestination(), -1);
    EXPECT_EQ(editor->GetDefaultDestinationRecord().GetLowerDevice(), 5);
    editor->DropOnKey(3, true, Drag(kDestinations, {"REC    2"}));
    EXPECT_EQ(editor->GetDefaultDestination(), 8);

    // MON 1 is on a key: the box takes it; a destination on no key is refused with the message.
    EXPECT_EQ(editor->DropOnDefaultDestination("MON    1"), 1);
    EXPECT_EQ(editor->GetDefaultDestination(), 5);
    editor->ClearKey(3, false);
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(editor->DropOnDefaultDestination("MON    1"), 0);
    EXPECT_EQ(Prompts().Texts(),
              Strings{"Cannot assign device \"MON    1\" to default destination because there are \n"
                      "destinations assigned to buttons but this device is not among them.\n\n"
                      "Either assign \"MON    1\" to a button (MON    1 becomes the default destination) or \n"
                      "remove all destination assignments from the buttons (MON    1 becomes the dedicated "
                      "destination)"});
    EXPECT_EQ(editor->GetDefaultDestination(), -1) << "the right click left MON 1 on no key";
    EXPECT_EQ(editor->DropOnDefaultDestination("NOWHERE "), -1);

    // A unit key whose lower label is the destination's group accepts it; without destination
    // keys every destination is valid; the MKP-32 accepts every destination.
    editor->DropOnKey(4, true, Drag(kFunctions, {"Unit 03"}), {"Device Keys"});
    editor->DropOnKey(4, true, Drag(kDestinations, {"MON    1"}));
    EXPECT_EQ(editor->IsValidDefaultDestination(5), 1);
    EXPECT_EQ(editor->IsValidDefaultDestination(8), 1);
    EXPECT_EQ(Open("PNL3", "MKP-48")->IsValidDefaultDestination(8), 1) << "no destination keys";
    auto mkp32 = Open("P32", "MKP-32");
    mkp32->DropOnKey(0, true, Drag(kDestinations, {"REC    2"}));
    EXPECT_EQ(mkp32->IsValidDefaultDestination(5), 1);
}

// Right clicks: a single key loses its device whatever half; a pair key the half's; a unit key
// the half's label first; a key that inherits from a template in use keeps everything.
TEST_F(MkpTemplateAssignTest, RightClicks)
{
    StoreTemplate(kGoldens[0]);
    auto editor = Open("PNL1", "MKP-48");
    Fill(*editor, kGoldens[0]);
    editor->ClearKey(1, false);
    EXPECT_EQ(Key(*editor, 1), "1 1 -1 -1");
    editor->ClearKey(0, false);
    EXPECT_EQ(Key(*editor, 0), "17 0 3 -1");
    editor->DropOnKey(4, true, Drag(kSources, {"VTR    3"}));
    editor->DropOnKey(4, true, Drag(kDestinations, {"MON    1"}));
    ASSERT_EQ(editor->GetButtons().GetUpperLabel(4), "VTR");
    ASSERT_EQ(editor->GetButtons().GetLowerLabel(4), "MON");
    editor->ClearKey(4, false);
    EXPECT_EQ(editor->GetButtons().GetUpperLabel(4), "VTR");
    EXPECT_EQ(editor->GetButtons().GetLowerLabel(4), "");
    editor->ClearKey(6, true);
    EXPECT_EQ(Key(*editor, 6), "1 6 12 -1") << "key 6 inherits";
    editor->ChooseTemplate("");
    editor->ClearKey(6, true);
    EXPECT_EQ(Key(*editor, 6), "1 6 -1 -1") << "no template in use";
}

// The pane double clicks walk on from the selected key; the function double click goes to the
// entry after it.
TEST_F(MkpTemplateAssignTest, PaneDoubleClicks)
{
    auto editor = Open("PNL1", "MKP-48");
    Kinds(*editor, {{0, 17}, {1, 17}, {14, 17}, {15, 17}, {5, 13}, {9, 13}, {7, 1}});
    CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::PanelKeys);
    editor->SetCurrentButton(14 | CMkpTemplateEditor::kUpperHalf);
    editor->OnSourceDblClk("VTR    3");
    EXPECT_EQ(Key(*editor, 15), "17 15 3 -1");
    editor->OnSourceDblClk("CAM1    ");
    EXPECT_EQ(Key(*editor, 1), "17 1 -1 12") << "after key 15 the lower halves from key 1";
    EXPECT_EQ(Key(*editor, 0), "17 0 -1 -1");
    EXPECT_EQ(editor->GetCurrentButton(), 1);

    editor->SetCurrentButton(9 | CMkpTemplateEditor::kUpperHalf);
    editor->OnDestinationDblClk("REC    2");
    EXPECT_EQ(Key(*editor, 5), "13 5 -1 8") << "after key 15 the lower halves from key 0";
    EXPECT_EQ(editor->GetDefaultDestination(), -1) << "not the default destination";

    editor->SetCurrentButton(7);
    editor->OnSourceDblClk("SRV    7");
    EXPECT_EQ(Key(*editor, 7), "1 7 -1 -1") << "no source key after key 7 up to key 15";

    editor->SetCurrentButton(15);
    editor->OnFunctionDblClk("Chop", "Panel Functions");
    EXPECT_EQ(Key(*editor, 16), "8 0 -1 -1") << "source row 1";
    EXPECT_EQ(editor->GetCurrentButton(), 16 | CMkpTemplateEditor::kUpperHalf);
    editor->SetCurrentButton(2);
    editor->OnFunctionDblClk("Unknown", "Panel Functions");
    EXPECT_EQ(Key(*editor, 3), "8 3 -1 -1") << "an unknown function: the key's index";

    // MKP-32: the destination walk goes past the keys.
    auto mkp32 = Open("P32", "MKP-32");
    mkp32->SetCurrentButton(15);
    mkp32->OnDestinationDblClk("MON    1");
    EXPECT_EQ(Key(*mkp32, 16), "2 16 5 -1");
}

// The source grid: drops fill rows from the one hit; the pane's double-clicked sources then go
// to the next row while the pane mode says so; a delete clears a row's own source.
TEST_F(MkpTemplateAssignTest, SourceRows)
{
    auto editor = Open("PNL1", "MKP-32");
    editor->GetButtons().SetInherited(17, 1);
    editor->DropOnGrid(31, {"VTR    3", "CAM1    ", "SRV    7"});
    EXPECT_EQ(editor->GetButtons().GetAuxDevice(46), 3);
    EXPECT_EQ(editor->GetButtons().GetAuxDevice(47), 12) << "row 32, the last";
    EXPECT_EQ(CRlpEditor::GetPaneMode(), CRlpEditor::PaneMode::SourceList);
    EXPECT_EQ(CRlpEditor::GetNextExcludeRow(), 33);
    editor->OnSourceDblClk("SRV    7");
    EXPECT_EQ(CRlpEditor::GetNextExcludeRow(), 33) << "past the last row: nothing";

    CRlpEditor::SetNextExcludeRow(2);
    editor->OnSourceDblClk("SRV    7");
    EXPECT_EQ(editor->GetButtons().GetAuxDevice(17), 7);
    EXPECT_EQ(editor->GetButtons().IsInherited(17), 0);
    EXPECT_EQ(CRlpEditor::GetNextExcludeRow(), 3);
    // A row another panel's list left (0) is no row of the grid.
    CRlpEditor::SetNextExcludeRow(0);
    editor->OnSourceDblClk("VTR    3");
    EXPECT_EQ(editor->GetButtons().GetAuxDevice(15), -1);
    EXPECT_EQ(Key(*editor, 15), "2 15 -1 -1");

    editor->OnSourceGridDeleteRow(2);
    EXPECT_EQ(editor->GetButtons().GetAuxDevice(17), -1);
}

// The inheritance: key and default-destination toggles while a template is named, the grid's
// row commands through the grid (a row that inherits is kept from its delete), the template
// view, and the mode after a load.
TEST_F(MkpTemplateAssignTest, InheritanceToggles)
{
    StoreTemplate(kGoldens[0]);
    auto editor = Open("PNL1", "MKP-48");
    CAuxGridTable grid(AuxGrid::Mkp48Sources);
    editor->SetSourceGrid(&grid);
    editor->SetUpSourceGrid(grid);

    editor->ToggleKeyInherit(2);
    EXPECT_EQ(editor->GetButtons().IsInherited(2), 0) << "no template named";
    editor->OnDefaultDestinationDblClk();
    EXPECT_EQ(editor->GetDefaultDestinationRecord().GetInherited(), 0);
    grid.SetInheritOnRows({{}, 4, 1}, 1, true);
    EXPECT_EQ(editor->GetButtons().IsInherited(19), 1);
    EXPECT_EQ(grid.GetValue(4, 3), " ") << "no template: the cell stays";

    editor->ChooseTemplate("PNL2");
    editor->ToggleKeyInherit(6);
    EXPECT_EQ(editor->GetButtonMode(), 2);
    editor->OnDefaultDestinationDblClk();
    EXPECT_EQ(editor->GetDefaultDestinationRecord().GetInherited(), 1);
    grid.SetInheritOnRows({{5, 6}, 6, 1}, 1, true);
    EXPECT_EQ(grid.GetValue(6, 3), "Inheriting");
    EXPECT_EQ(grid.GetValue(6, 1), "VTR    3") << "the template's source";
    grid.ToggleInheritOnRow({{}, 6, 1}, true);
    EXPECT_EQ(editor->GetButtons().IsInherited(21), 0);
    EXPECT_EQ(grid.GetValue(6, 3), " ");
    grid.SetInheritOnRows({{}, 6, 1}, 1, true);
    editor->GetButtons().SetAuxDevice(21, 12);
    EXPECT_EQ(grid.DeleteRows({{}, 6, 1}, true), std::vector<int>{}) << "an inheriting row is not deleted";
    EXPECT_EQ(editor->GetButtons().GetAuxDevice(21), 12);
    grid.SetInheritOnRows({{5, 6}, 6, 1}, 0, true);
    EXPECT_EQ(editor->GetButtons().IsInherited(20), 0);
    EXPECT_EQ(editor->GetButtons().IsInherited(21), 0);

    // The template view: mode 2 clears every flag, again sets every flag.
    editor->ToggleTemplateView();
    EXPECT_EQ(editor->GetButtonMode(), 0);
    EXPECT_EQ(editor->GetButtons().AnyInherited(editor->GetEntryCount()), 0);
    editor->ToggleTemplateView();
    EXPECT_EQ(editor->GetButtonMode(), 1);
    EXPECT_EQ(editor->GetButtons().IsInherited(655), 1);
    EXPECT_EQ(editor->GetDefaultDestinationRecord().GetInherited(), 1);
    EXPECT_EQ(grid.GetValue(640, 3), "Inheriting");

    // Only rows beyond the first 32 inherit: the mode after a load is 0.
    editor->ToggleTemplateView();
    editor->GetButtons().SetInherited(100, 1);
    ASSERT_EQ(editor->StoreToDataStore("PNL1"), 1);
    ASSERT_EQ(editor->LoadDeviceWithController("PNL1", CRlpEditor::kLoadStored, controller), 1);
    EXPECT_EQ(editor->GetButtons().IsInherited(100), 1);
    EXPECT_EQ(editor->GetButtonMode(), 0);
}

// "Select Template": the dialog lists the panels of the model but the panel itself and edit
// copies; "None" empties only the template of the editor that ran it; Cancel changes nothing.
TEST_F(MkpTemplateAssignTest, SelectTemplate)
{
    for (const auto& [name, model] : std::vector<std::pair<std::string, std::string>>{
             {"B", "MKP-48"}, {"A", "MKP-48"}, {"C", "MKP-32"}, {"A______________$", "MKP-48"},
             {"D", "MKP-128"}, {"E", "MKP-64"}, {"F", "MKP-192"}})
        AddPanel(name, model);
    EXPECT_EQ(CTemplatePanelSelectDlg::ListCandidates(store, "MKP-48", "A"), (Strings{"B", "None"}));
    EXPECT_EQ(CTemplatePanelSelectDlg::ListCandidates(store, "MKP-128", "D"), (Strings{"E", "F", "None"}));

    StoreTemplate(kGoldens[0]);
    auto first = Open("PNL1", "MKP-48");
    auto second = Open("PNL3", "MKP-48");
    first->ChooseTemplate("PNL2");
    second->ChooseTemplate("PNL2");
    first->GetButtons().SetInherited(6, 1);
    std::string offered;
    Prompts().AnswerDialog([&](ModalDialog& dialog) {
        auto& select = dynamic_cast<CTemplatePanelSelectDlg&>(dialog);
        offered = select.TemplateName;
        EXPECT_EQ(select.Candidates, (Strings{"A", "B", "None", "PNL2", "PNL3"}));
        select.TakeChoice(&select.Candidates[2]);
        return IDOK;
    });
    first->OnSelectTemplate();
    EXPECT_EQ(offered, "PNL2");
    EXPECT_EQ(first->GetTemplateName(), "");
    EXPECT_EQ(first->GetTemplateEditor(), nullptr);
    EXPECT_EQ(first->GetButtons().IsInherited(6), 1) << "flags stay";
    EXPECT_EQ(second->GetTemplateName(), "PNL2");
    ASSERT_NE(second->GetTemplateEditor(), nullptr);

    Prompts().AnswerDialog([](ModalDialog&) { return IDCANCEL; });
    second->OnSelectTemplate();
    EXPECT_EQ(second->GetTemplateName(), "PNL2");
    EXPECT_EQ(Prompts().Records().back().dialogId, CTemplatePanelSelectDlg::kDialogId);
}

}  // namespace
}  // namespace velk::test

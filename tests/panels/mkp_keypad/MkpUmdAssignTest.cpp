// The display panel's rules over its data: the section table's ranges, drops, right clicks, the
// destination double click, the section dialog's OK, the blink and the segment font.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "panels/mkp_keypad/MkpUmdFixture.h"
#include "panels/mkp_keypad/UmdSegmentFont.h"

namespace velk::test {
namespace {

using Strings = std::vector<std::string>;

class MkpUmdAssignTest : public MkpUmdFixture {};

// Ranges over the default sections (1-10, 11-20): a range covering a section or lying inside it
// deletes it, one over its front or back cuts it back, and the sections after a deleted one
// move up so that none is lost. A range outside the cells is refused.
TEST_F(MkpUmdAssignTest, SectionRanges)
{
    struct Step {
        int slot;
        int begin;
        int end;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int result;
        Strings sections;
    };
    const std::vector<Case> cases = {
        {"a new section inside the first deletes it", {{kNone, 2, 4}}, 1, {"11-20 label '' green", "3-5 label '' red"}},
        {"one over the back of the first cuts it", {{kNone, 8, 11}}, 2,
         {"1-8 label '' red", "13-20 label '' green", "9-12 label '' red"}},
        {"the second made smaller", {{1, 12, 13}}, 1, {"1-10 label '' red", "13-14 label '' green"}},
        {"a new range inside the first deletes it, the next is cut",
         {{1, 5, 9}, {kNone, 10, 19}, {kNone, 4, 6}}, 2,
         {"8-10 label '' green", "11-20 label '' red", "5-7 label '' red"}},
        {"the middle section deleted keeps the later one",
         {{0, 0, 4}, {kNone, 5, 9}, {kNone, 10, 19}}, 2,
         {"1-5 label '' red", "6-10 label '' red", "11-20 label '' red"}},
        {"the first covering everything", {{0, 0, 19}}, 0, {"1-20 label '' red"}},
        {"an end past the cells", {{0, 0, 20}}, kNone, {"1-10 label '' red", "11-20 label '' green"}},
        {"a begin after the end", {{kNone, 5, 4}}, kNone, {"1-10 label '' red", "11-20 label '' green"}},
        {"a slot outside the table", {{20, 0, 1}}, kNone, {"1-10 label '' red", "11-20 label '' green"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = Editor();
        CUmdSectionTable& table = editor->GetDisplayTable();
        int result = kNone;
        for (const Step& step : c.steps)
            result = table.SetRange(step.slot, step.begin, step.end);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Sections(table), c.sections);
        EXPECT_EQ(table.CountSections(), static_cast<int>(c.sections.size()));
    }

    // The cells a section lost are reset; a deleted section's too.
    auto editor = Editor();
    CUmdSectionTable& table = editor->GetDisplayTable();
    table.Section(1)->enable = true;
    table.Section(1)->label = "ABCDEFGHIJ";
    table.LayoutCells();
    ASSERT_TRUE(table.Cell(12).led);
    table.SetRange(0, 0, 12);
    EXPECT_FALSE(table.Cell(12).led);
    EXPECT_EQ(table.Cell(12).colour, CUmdCell::kRed);
    EXPECT_TRUE(table.Cell(13).led);
    table.DeleteSectionAt(13);
    EXPECT_FALSE(table.Cell(13).led);
    EXPECT_EQ(Sections(table), Strings{"1-13 label '' red"});
}

// Drops: a destination drag fills the section dropped on and the next ones, one name a
// section, as far as there are sections; a name no destination has leaves its section as it
// was; other drags and misses change nothing.
TEST_F(MkpUmdAssignTest, Drops)
{
    struct Case {
        const char* name;
        int slot;
        DeviceDrag drag;
        Strings sections;
        int lastAssigned;
    };
    const std::vector<Case> cases = {
        {"two names on section 1", 0, Drag(DragKind::Destinations, {"MON    1", "REC    2"}),
         {"1-10 device 5 'MON    1' red", "11-20 device 8 'REC    2' green"}, 1},
        {"an unknown name keeps its place", 0, Drag(DragKind::Destinations, {"NOBODY  ", "REC    2"}),
         {"1-10 label '' red", "11-20 device 8 'REC    2' green"}, 1},
        {"more names than sections", 1, Drag(DragKind::Destinations, {"REC    2", "MON    1", "MON    1"}),
         {"1-10 label '' red", "11-20 device 8 'REC    2' green"}, 1},
        {"an unknown name alone", 0, Drag(DragKind::Destinations, {"NOBODY  "}), {"1-10 label '' red", "11-20 label '' green"}, -1},
        {"a source drag", 0, Drag(DragKind::Sources, {"VTR    3"}), {"1-10 label '' red", "11-20 label '' green"}, -1},
        {"a miss", kNone, Drag(DragKind::Destinations, {"MON    1"}), {"1-10 label '' red", "11-20 label '' green"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = Open("UMD1");
        editor->DropOnSection(c.slot, c.drag);
        EXPECT_EQ(Sections(editor->GetDisplayTable()), c.sections);
        EXPECT_EQ(editor->GetLastAssignedSection(), c.lastAssigned);
    }
}

// A right click empties a display section's device; a destination double click fills section
// 2 only right after a drop filled section 1 alone, and only once.
TEST_F(MkpUmdAssignTest, RightClickAndDoubleClick)
{
    auto editor = Open("UMD1");
    EXPECT_EQ(editor->GetLastAssignedSection(), -1);
    editor->OnDestinationDblClk("MON    1");
    EXPECT_EQ(Sections(editor->GetDisplayTable()).at(1), "11-20 label '' green") << "nothing dropped yet";

    editor->DropOnSection(0, Drag(DragKind::Destinations, {"MON    1"}));
    editor->OnDestinationDblClk("NOBODY  ");
    EXPECT_EQ(editor->GetLastAssignedSection(), 0);
    editor->OnDestinationDblClk("REC    2");
    editor->OnDestinationDblClk("MON    1");
    EXPECT_EQ(Sections(editor->GetDisplayTable()),
              (Strings{"1-10 device 5 'MON    1' red", "11-20 device 8 'REC    2' green"}));
    editor->OnSourceDblClk("VTR    3");

    editor->ClearSection(0);
    editor->ClearSection(kNone);
    EXPECT_EQ(Describe(editor->GetDisplayTable(), 0), "1-10 device -1 '' red");
    EXPECT_EQ(*editor->GetDisplayTable().Section(0)->Text(), "");
}

// The section dialog: filled from the section, its OK applied in the order the panel has it;
// a destination name no destination has is refused with our message and changes nothing.
TEST_F(MkpUmdAssignTest, SectionDialog)
{
    auto editor = Open("UMD1");
    CUmdSectionTable& display = editor->GetDisplayTable();
    display.Section(1)->colour = CUmdCell::kOrange;
    display.Section(1)->flashing = 1;
    AnswerSectionDialog({.text = "cam 1b", .colour = "Green", .flashing = 0, .enable = 1});
    ASSERT_EQ(editor->EditSection(kSection, 1), 1);
    EXPECT_EQ(opened.DialogId(), 368);
    EXPECT_EQ(opened.Mode, kSection);
    EXPECT_EQ(opened.ColourText, "Orange");
    EXPECT_EQ(opened.ConstantLabel, 1);
    EXPECT_EQ(opened.BeginCell, 11);
    EXPECT_EQ(opened.EndCell, 20);
    EXPECT_EQ(opened.CellCount, 20);
    EXPECT_EQ(opened.Flashing, 1);
    EXPECT_EQ(Describe(display, 1), "11-20 label 'CAM 1B' green lit");

    // A name no destination has: refused with our message, and nothing changes.
    AnswerSectionDialog({.choice = 2, .text = "REC 2", .colour = "Orange"});
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(editor->EditSection(kSection, 1), 0);
    EXPECT_EQ(Messages().back(),
              "There is no destination named \"REC 2\". Choose a destination of the destination list, or a constant label.");
    EXPECT_EQ(Describe(display, 1), "11-20 label 'CAM 1B' green lit") << "the old device is not kept under a new name";
    EXPECT_EQ(opened.CheckDeviceName("REC 2"), Messages().back());

    // A destination by its name; a colour the dialog does not offer reads as red.
    AnswerSectionDialog({.choice = 2, .text = "MON    1", .colour = "Purple", .enable = 1});
    ASSERT_EQ(editor->EditSection(kSection, 1), 1);
    EXPECT_EQ(Describe(display, 1), "11-20 device 5 'MON    1' red lit");

    // No name: no device, as after a right click.
    AnswerSectionDialog({.choice = 2, .text = "", .colour = "Orange"});
    ASSERT_EQ(editor->EditSection(kSection, 1), 1);
    EXPECT_EQ(opened.ConstantLabel, 0);
    EXPECT_EQ(opened.DeviceName, "MON    1");
    ASSERT_TRUE(opened.CheckDeviceName);
    EXPECT_EQ(opened.CheckDeviceName("REC    2"), "");
    EXPECT_EQ(opened.CheckDeviceName("  "), "");
    EXPECT_EQ(Describe(display, 1), "11-20 device -1 '' orange");

    AnswerSectionDialog({.text = "lost", .result = IDCANCEL});
    EXPECT_EQ(editor->EditSection(kSection, 0), 0);
    EXPECT_EQ(Describe(display, 0), "1-10 label '' red");

    // Tally mode: always opened red, the label upper-cased, the LED bar as the dialog has it.
    CUmdSectionTable& tally = editor->GetTallyTable();
    tally.Section(0)->colour = CUmdCell::kGreen;
    AnswerSectionDialog({.text = "rec", .colour = "Orange", .flashing = 1});
    ASSERT_EQ(editor->EditSection(kTally, 0), 1);
    EXPECT_EQ(opened.Mode, kTally);
    EXPECT_EQ(opened.ColourText, "Red");
    EXPECT_FALSE(opened.CheckDeviceName);
    EXPECT_EQ(Describe(tally, 0), "1-10 label 'REC' orange flashing");
    EXPECT_EQ(editor->EditSection(kTally, 5), 0) << "no such section";
}

// The blink: lit for 13 ticks, dark for 5, and only a change asks for a repaint, of the
// flashing sections' characters only.
TEST_F(MkpUmdAssignTest, Blink)
{
    auto editor = Editor();
    CUmdSectionTable& display = editor->GetDisplayTable();
    display.Section(1)->flashing = 1;
    editor->GetTallyTable().Section(0)->flashing = 1;
    for (int cell = 0; cell < CUmdSectionTable::kCells; ++cell) {
        display.Cell(cell).characterRect = QRect(cell * 10, 0, 10, 20);
        display.Cell(cell).ledRect = QRect(cell * 10, 20, 10, 5);
    }
    int dark = 0;
    std::vector<int> changes;
    for (int tick = 1; tick <= 36; ++tick) {
        const std::vector<QRect> areas = editor->BlinkStep();
        dark += editor->GetBlinkState() == 0 ? 1 : 0;
        if (!areas.empty()) {
            changes.push_back(tick);
            EXPECT_EQ(areas, std::vector<QRect>{QRect(100, 0, 100, 20)}) << "the tally row has no rectangles yet";
        }
    }
    EXPECT_EQ(dark, 10);
    EXPECT_EQ(changes, (std::vector<int>{14, 19, 32}));
}

// The font: the segments of a few characters as the panel lights them; characters outside the
// table light none.
TEST_F(MkpUmdAssignTest, SegmentFont)
{
    const auto lit = [](int code) {
        std::vector<int> segments;
        for (int segment = 0; segment < CUmdSegmentFont::kSegments; ++segment)
            if (CUmdSegmentFont::IsLit(code, segment))
                segments.push_back(segment);
        return segments;
    };
    EXPECT_EQ(lit('A'), (std::vector<int>{0, 1, 2, 6, 7, 8, 9, 13}));
    EXPECT_EQ(lit('0'), (std::vector<int>{0, 1, 2, 5, 6, 9, 10, 13, 14, 15}));
    EXPECT_EQ(lit('\\'), (std::vector<int>{3, 12}));
    EXPECT_EQ(lit('}'), (std::vector<int>{0, 4, 8, 11, 14}));
    for (int code : {int('!'), int('#'), int('%'), int('&'), int('?'), int('a'), int(' '), 200, -1, 128})
        EXPECT_EQ(CUmdSegmentFont::Segments(code), 0) << code;
    int litCharacters = 0;
    for (int code = 0; code < 128; ++code)
        litCharacters += CUmdSegmentFont::Segments(code) != 0 ? 1 : 0;
    EXPECT_EQ(litCharacters, 56);
    EXPECT_EQ(CUmdSegmentFont::SegmentLine(12, QRect(10, 20, 30, 41)), QLine(25, 40, 40, 61));
}

}  // namespace
}  // namespace velk::test

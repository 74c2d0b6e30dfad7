#pragma once

#include <memory>
#include <string>
#include <vector>

#include "panels/mkp_common/MkpStoreFixture.h"
#include "panels/mkp_keypad/MkpUmdClasses.h"
#include "panels/mkp_keypad/MkpUmdEditor.h"
#include "panels/mkp_keypad/UmdSectionDlg.h"

namespace velk::test {

// The display panel on the MKP test configuration (MkpStoreFixture): destinations MON 1
// (index 5) and REC 2 (index 8).
class MkpUmdFixture : public MkpStoreFixture {
protected:
    static constexpr const char* kModel = "MKPUMD";
    using DragKind = DeviceDrag::Kind;
    static constexpr int kNone = CUmdSectionTable::kNone;
    static constexpr int kSection = CMkpUmdCharSegmentDlg::kSectionMode;
    static constexpr int kTally = CMkpUmdCharSegmentDlg::kTallyMode;

    std::unique_ptr<CMkpUmdEditor> Editor(std::tm today = LocalTime(2024, 3, 5, 10, 0, 0))
    {
        return EditorAs<CMkpUmdEditor>(MkpDisplayFamily().make(*CModelNames::Find(kModel), Context(today)));
    }

    // An editor opened on a listed display panel (listed now when it is not yet), its stored
    // copy read and its controller loaded.
    std::unique_ptr<CMkpUmdEditor> Open(const std::string& name)
    {
        if (!Listed(name))
            AddPanel(name, kModel);
        auto editor = Editor();
        EXPECT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        return editor;
    }

    // The texts of the message boxes shown (the dialogs left out).
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const PromptRecord& record : Prompts().Records())
            if (record.kind == "message")
                texts.push_back(record.text);
        return texts;
    }

    static DeviceDrag Drag(DeviceDrag::Kind kind, std::vector<std::string> names) { return {kind, std::move(names)}; }

    // What the next section dialog is answered with: the choice (1 constant label, 2 device),
    // the text typed, the colour, the check boxes and the button.
    struct Answer {
        int choice = CMkpUmdCharSegmentDlg::kConstantLabel;
        std::string text;
        std::string colour = "Red";
        int flashing = 0;
        int enable = 0;
        int result = IDOK;
    };
    // The dialog the editor opened, as it was filled, is kept in opened.
    void AnswerSectionDialog(const Answer& answer)
    {
        Prompts().AnswerDialog([this, answer](ModalDialog& dialog) {
            auto& section = dynamic_cast<CMkpUmdCharSegmentDlg&>(dialog);
            opened = section;
            section.ConstantLabel = answer.choice;
            (answer.choice == CMkpUmdCharSegmentDlg::kConstantLabel ? section.Label : section.DeviceName) = answer.text;
            section.ColourText = answer.colour;
            section.Flashing = answer.flashing;
            section.Enable = answer.enable;
            return answer.result;
        });
    }

    // A section as "first-last (1-based) label 'text' | device index 'name', colour, flashing,
    // lit"; "none" for a slot without one.
    static std::string Describe(const CUmdSectionTable& table, int slot)
    {
        const CUmdSection* section = table.InUse(slot);
        if (section == nullptr)
            return "none";
        std::string text = std::to_string(section->Begin() + 1) + "-" + std::to_string(section->End() + 1);
        if (section->kind == CUmdSection::kDevice)
            text += " device " + std::to_string(section->deviceIndex) + " '" + section->deviceName + "'";
        else
            text += " label '" + section->label + "'";
        static const char* const kColours[] = {"?", "red", "green", "orange"};
        text += std::string(" ") + (section->colour >= 1 && section->colour <= 3 ? kColours[section->colour] : "?");
        if (section->flashing)
            text += " flashing";
        if (section->enable)
            text += " lit";
        return text;
    }
    // Every section of the walk.
    static std::vector<std::string> Sections(const CUmdSectionTable& table)
    {
        std::vector<std::string> sections;
        for (int slot = table.NextSection(kNone); slot != kNone; slot = table.NextSection(slot))
            sections.push_back(Describe(table, slot));
        return sections;
    }

    // The golden files' filled panel: four sections over cells 1-5, 6-10, 11-15 and 16-20; the
    // first a green, flashing, lit label typed "cam 1"; MON 1 dropped on the second and made
    // orange and lit; REC 2 dropped on the third and cleared by a right click; the fourth a lit
    // label "studio-b"; a tally section edited (not stored); the destination custom status on,
    // a level map with a changed and a removed level, a customer name and a file format.
    void Fill(CMkpUmdEditor& editor)
    {
        CUmdSectionTable& display = editor.GetDisplayTable();
        display.SetRange(0, 0, 4);
        display.SetRange(1, 5, 9);
        display.SetRange(kNone, 10, 14);
        display.SetRange(kNone, 15, 19);
        AnswerSectionDialog({.text = "cam 1", .colour = "Green", .flashing = 1, .enable = 1});
        EXPECT_EQ(editor.EditSection(kSection, 0), 1);
        editor.DropOnSection(1, Drag(DragKind::Destinations, {"MON    1", "REC    2", "NOBODY  ", "MON    1", "REC    2"}));
        AnswerSectionDialog({.choice = CMkpUmdCharSegmentDlg::kDestinationDevice, .text = "MON    1",
                             .colour = "Orange", .enable = 1});
        EXPECT_EQ(editor.EditSection(kSection, 1), 1);
        editor.ClearSection(2);
        AnswerSectionDialog({.text = "studio-b", .enable = 1});
        EXPECT_EQ(editor.EditSection(kSection, 3), 1);
        AnswerSectionDialog({.text = "tl", .colour = "Green"});
        EXPECT_EQ(editor.EditSection(kTally, 0), 1);
        editor.ToggleCustomStatus(0);
        editor.GetLevelMap()[3] = -1;
        editor.GetLevelMap()[5] = 9;
        editor.GetHeader().customerName = "ACME";
        editor.GetHeader().fileFormat = "01.02";
    }

    CMkpUmdCharSegmentDlg opened;
};

}  // namespace velk::test

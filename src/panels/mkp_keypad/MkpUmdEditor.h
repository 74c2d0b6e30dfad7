#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QPoint>
#include <QRect>

#include "panels/mkp_common/MkpPanelEditor.h"
#include "panels/mkp_keypad/MkpUmdPanel.h"
#include "panels/mkp_keypad/MkpUmdTable.h"
#include "panels/mkp_keypad/UmdSectionTable.h"

class CMkpUmdCharSegmentDlg;

// The display panel "MKPUMD": an under-monitor display of 20 character cells divided into
// display sections, each showing a constant label or the name of an assigned destination, in
// red, green or orange, steady or flashing, with a red LED bar under its cells when enabled; a
// second row of 20 cells holds the tally events, built the same way. One implementation driven
// by the model's row of MkpUmdTable.
//
// The panel is data: two section tables (CUmdSectionTable: the display row and the tally row,
// each with its own cells, so the editor on screen and a send run's editors share nothing).
// A new panel has display section 1 over cells 1-10 in red and section 2 over cells 11-20 in
// green, two red tally sections the same way, all empty labels with their LED bars off.
//
// The panel file (written by CMkpUmdFileWriter, read by CMkpUmdFileReader over the panel's data,
// which WriteConfigFile and ParseSections hand them): the title block, the
// flash-version, misc and logical-to-physical sections, every source of the catalogue, then per
// display section a label row or the assigned destination's device row, each with its Flags
// row (colour, flashing, 1-based cells, the cells negated while the LED bar is off), rows
// "XXXXXXXX" up to three display sections, three "T-all-yy" tally placeholders and the
// destination custom-status rows. The tally events themselves are not stored: the panel file
// carries placeholders only, so a panel read back has an empty tally row.
//
// Every assignment rule (drop, right click, destination double click, the section dialog's
// OK, the deletion replay) is plain code over the tables: the screen face finds the section
// under the mouse and hands the drag over, so a test or a worker uses the same rules without a
// window. The face blinks: every tick of the main frame's timer steps the blink, and only a
// change of the blink state repaints, and only the characters of flashing sections.
class CMkpUmdEditor : public CMkpPanelEditor {
public:
    static constexpr int kTypeCode = 38;
    static constexpr const char* kDisplayTitle = "  Primary Display Configuration  ";
    static constexpr const char* kTallyTitle = "  Tally Event Configuration  ";
    static constexpr const char* kLabelCaption = "Label";
    static constexpr const char* kDeviceCaption = "Assigned Destination Device";
    // Under the tally row: nothing else on the face shows that its sections take clicks and its
    // display row takes dropped destinations.
    static constexpr const char* kFaceHint =
        "Click a section to change its text, colour and cells; drop destinations on the display row.";
    // The section dialog's OK with a destination name no destination has: the text names the two
    // kinds of text the section takes, so the user can mend the name in the dialog still open.
    static constexpr const char* kUnknownDestination =
        "There is no destination named \"%s\". Choose a destination of the destination list, or a constant label.";
    // The blink: a flashing character is lit for 13 ticks and dark for 5.
    static constexpr int kBlinkFirst = -4;
    static constexpr int kBlinkLast = 13;

    // model: a model of MkpUmdTable.
    explicit CMkpUmdEditor(PanelEditorContext context, std::string_view model = "MKPUMD");

    const MkpUmdModel& GetFamilyRow() const { return *model_; }
    const MkpFileRules& FileRules() const override { return model_->file; }

    // --- the panel ---

    CUmdSectionTable& GetDisplayTable() { return display_; }
    const CUmdSectionTable& GetDisplayTable() const { return display_; }
    CUmdSectionTable& GetTallyTable() { return tally_; }
    const CUmdSectionTable& GetTallyTable() const { return tally_; }
    // The new panel's sections (both tables) and cells.
    void ResetDisplay();
    // The display section the last drop or destination double click filled, -1 none.
    int GetLastAssignedSection() const { return lastAssigned_; }

    // --- assignment ---

    // A drag dropped on display section slot: a drag of destinations puts its names on
    // that section and the next ones, one a section, as far as there are sections; a name no
    // destination carries leaves its section as it was. Other drags change nothing.
    void DropOnSection(int slot, const DeviceDrag& drag);
    // A right click on a display section: no device any more (it shows blanks). Tally sections
    // have none.
    void ClearSection(int slot);
    // After a drop on section 1 alone, the destination goes to section 2; otherwise nothing.
    void OnDestinationDblClk(const std::string& deviceName) override;
    // Sources do not go on a display panel.
    void OnSourceDblClk(const std::string&) override {}
    // The section dialog for a display section (mode 1) or a tally section (mode 2) of the
    // slot; its OK applied to the section. 1 applied; 0 cancelled, refused or no such section.
    int EditSection(int mode, int slot);
    // A click on the face: the dialog for the display or tally section under the point.
    void OnSectionClick(QPoint point);
    // Empty when the dialog's device name may be applied: an empty name (no device), or the
    // 8-character name of a destination (filled with blanks to 8 as typed); else our message.
    std::string RefuseDestinationName(const std::string& name) const;

    // Lists a new panel of the model (dropped from the device-type pane).
    using CRlpEditor::CreateDeviceRecord;
    int CreateDeviceRecord(const std::string& deviceName, const std::string& model) override
    {
        return CreatePanelDevice(deviceName, model);
    }

    // --- the blink ---

    // 1 lit, 0 dark: how flashing characters are drawn.
    int GetBlinkState() const { return blinkState_; }
    // One tick: the counter runs 1..13 (lit), -4..0 (dark). Returns the areas to repaint: the
    // characters of the flashing sections of both rows when the state changed, else none.
    std::vector<QRect> BlinkStep();
    // The main frame's tick while the panel is shown: the blink step, its areas repainted.
    void OnBlinkTimer() override;

    // --- the screen face ---

    void DrawPanel(QPainter& dc, CEditorHost& view) override;
    // A destination drag dropped on a display section, or (no drag) a section's dialog.
    void OnLButtonUp(unsigned flags, QPoint point) override;
    // The device of the display section under the point cleared.
    void OnRButtonDown(unsigned flags, QPoint point) override;
    // Where the last paint put the display captions, the tally row and the tally captions.
    const QRect& GetDisplayCaptionStrip() const { return displayCaptions_; }
    const QRect& GetTallyRow() const { return tallyRow_; }
    const QRect& GetTallyCaptionStrip() const { return tallyCaptions_; }

protected:
    void InitDefaultButtons() override;
    void ResetBeforeRead() override;
    bool IsMkpSection(std::string_view header) const override;
    void ReadMkpSection(std::string_view header, CPanelFileReader& in) override;
    void WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName) override;
    int ClearDeletedDevice(const edit_message& message) override;

private:
    // --- file ---
    // The panel's file data (the section tables and the unknown device rows), as the file's
    // writer and reader take them.
    MkpUmdFileData FamilyData();

    // --- assignment ---
    // The section takes the destination: its index, its 8-character name, kind 2.
    void AssignDestination(int slot, const CSrcDestDeviceDef& destination);
    void ApplySectionDialog(CUmdSectionTable& table, int slot, const CMkpUmdCharSegmentDlg& dialog);

    // --- face ---
    // The face's rows from the top of a client rectangle, in units of a 22nd of its width.
    struct FaceRows {
        QRect displayTitle;
        QRect ledRow;
        QRect displayRow;
        QRect displayCaptions;
        QRect tallyTitle;
        QRect tallyRow;
        QRect tallyCaptions;
        QRect hint;
    };
    static FaceRows ComputeFaceRows(const QRect& client);
    // The least width of the face, a whole number of units: the strip's, and wide enough for the
    // rows, which stand lower as the face grows, to start below the strip (nothing without one).
    int LeastFaceWidth() const;
    // The strip's device-name and device-type boxes show the device and "MKP UMD" (a box whose
    // caption changes repaints itself at once: never from inside a paint).
    void ShowStripCaptions();

    // --- repaints (nothing without a view window) ---
    void RepaintSection(const CUmdSectionTable& table, int slot) const;
    void RepaintTable(const CUmdSectionTable& table) const;
    void RepaintFace() const;

    const MkpUmdModel* model_;
    CUmdSectionTable display_;
    CUmdSectionTable tally_;
    int lastAssigned_ = -1;
    // Lit until the first tick darkens it.
    int blinkState_ = 1;
    int previousBlinkState_ = 1;
    int blinkCounter_ = 0;
    // The names of device rows the last read found no destination for (their sections were
    // read empty); a deletion replay of such a name stores the copy without it.
    std::vector<std::string> unknownDeviceRows_;
    QRect displayCaptions_;
    QRect tallyRow_;
    QRect tallyCaptions_;
};

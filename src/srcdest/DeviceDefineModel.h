#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Prompt.h"
#include "srcdest/SrcDestDialogs.h"

class CQX7Editor;
class CDeviceListModel;
class CSrcDestEditor;

// One row of the level list that the definition and replication dialogs share: the level's
// name, its number (or increment), its option or tie pool and, for a destination, its
// attribute, as the cells show them.
struct LevelRow {
    std::string level;
    std::string number;
    std::string option;
    std::string attribute;
    int slot = -1;  // level-table number minus 1; -1 when the table has no such level
};

// The level list of the device dialogs without its widget: rows per level column of the device
// list, the combo lists, the cell rules and the reading back into level codes.
class CDeviceLevelRows {
public:
    CDeviceLevelRows(const CSrcDestEditor& editor, bool source, bool severalRows);

    // One row per level column of the list whose title is not blank; cells empty.
    void Build();
    // The cells of a row of the device list: numbers as they stand (or, with increments, "1"),
    // a source's special codes as options, a destination's tie pools and attributes.
    void FillFromRow(int listRow, bool increments);
    // The level-table number minus 1 of a level name; -1 when the table has none.
    int SlotOfLevel(const std::string& name) const;
    std::vector<LevelRow>& Rows() { return rows_; }
    const std::vector<LevelRow>& Rows() const { return rows_; }
    // The choices of a combo cell (column 1 number, 2 option, 3 attribute).
    std::vector<std::string> ComboList(int row, int column) const;
    // A cell now holds its new text; previous is what it held.
    void CellChanged(int row, int column, const std::string& previous);
    // The signal-type name of a row's level.
    std::string SignalType(int row) const;

    // A source option text as a level code (4095, 8224, salvo codes, -3 for "Remove"); -1 else.
    static int OptionCode(const std::string& text);
    // A source cell text ("DISC", "TIE", "SALVO7", "SALVOSV7") as the option it shows.
    static std::string OptionOfCell(const std::string& cell);
    // The attribute name of a number on a level of the signal type; empty when none.
    static std::string AttributeName(int number, const std::string& signalType);
    // An attribute name of any of the three kinds as its number; -1 when none.
    static int AttributeNumber(const std::string& name);
    static std::vector<std::string> AttributeChoices(const std::string& signalType);
    // The id of the tie pool of the name (trailing blanks ignored); -1 when none.
    int PoolId(const std::string& name) const;

private:
    const CSrcDestEditor& editor_;
    const CQX7Editor& model_;
    bool source_;
    bool several_;
    std::vector<LevelRow> rows_;
};

// The definition dialog (301) without its widgets: the exchange record, the three modes, the
// group and extension fields with their rules, the index keystroke check, the level list, and
// the collection of a definition into the record and the device list. RunModal shows it in
// CSrcDstDeviceDefineDlg.
class CSrcDstDeviceDefineModel : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 301;
    enum Mode { kNewDevice, kOneRow, kSeveralRows };
    static constexpr int kMaxIndex = 1999;
    static constexpr const char* kSourceLabel4 = "Source Name (4 Characters or less):";

    // The editor (its model, list and pending destination tables) and the record are the
    // opener's; the record's labels, names and row tell the mode.
    CSrcDstDeviceDefineModel(CSrcDestEditor& editor, DeviceDefinition& definition);

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    // The set-up: fields of the mode, groups listed, level list built.
    void Init();
    const DeviceDefinition& Definition() const { return definition_; }
    Mode GetMode() const { return mode_; }
    bool IsSource() const { return source_; }

    // --- the fields as the widgets show them ---
    struct Side {
        std::string group;
        std::string extension;
        std::string extSize;
        std::string maximum;
        bool extSizeEnabled = true;
        bool groupEnabled = true;
        bool extensionEditable = true;
        std::vector<std::string> choices;  // the combo box's groups, sorted
    };
    Side& Side8() { return sides_[0]; }
    Side& Side4() { return sides_[1]; }
    Side& SideOf(int side) { return sides_[side == 0 ? 0 : 1]; }
    std::string index;
    bool indexEditable = true;
    std::string alias;
    bool aliasEditable = true;
    std::string description;
    bool stepButtons = false;
    CDeviceLevelRows& Levels() { return levels_; }

    // --- group rules (width 8 side 0, width 4 side 1) ---
    void GroupChosen(int side, const std::string& group);
    void GroupTyped(int side, const std::string& text);
    void ExtensionTyped(int side, const std::string& text);
    void ExtSizeStepped(int side, int size);
    void RefreshMaximum(int side);

    // The index field with one more typed character; false (and the message) when refused.
    bool IndexKey(char digit);
    // The index field as a typed digit would leave it; false (and the message) when refused.
    bool IndexTyped(const std::string& typed);

    // Collects into the record; false with the message when refused.
    bool CollectDefinition();
    // One row only: collects, writes the definition into the current row and shows the row
    // stepped to. false when nothing moved (no such row, or the definition was refused).
    enum Step { kFirst, kPrevious, kNext, kLast };
    bool StepTo(Step step);

    static std::string ComposeName(const std::string& group, const std::string& extension, int width);
    static std::string MaximumValue(const std::string& group, int size, const std::string& extension, int width);

private:
    int Width(int side) const { return side == 0 ? 8 : 4; }
    int Table(int side) const { return side; }
    bool KnownGroup(int side, const std::string& name, int& size) const;
    void FillChoices(int side);
    void ShowGroupOf(int side, int groupId, const std::string& name);
    void LoadRow(int row);
    void ApplyToRow();
    // false (and the message) when the text names no group yet and the size typed for it
    // would not fit beside it.
    bool NewGroupFits(int side, const std::string& text);
    int GroupIdFor(int side, const std::string& text);
    void CollectLevels();

    CSrcDestEditor& editor_;
    CQX7Editor& model_;
    CDeviceListModel& list_;
    DeviceDefinition& definition_;
    Mode mode_ = kNewDevice;
    bool source_ = true;
    std::array<Side, 2> sides_;
    CDeviceLevelRows levels_;
};

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QRect>

#include "panels/framework/FunctionFileMgr.h"
#include "panels/framework/PanelKeys.h"
#include "panels/framework/RlpEditor.h"
#include "panels/mkp_small/MkpSmallPanel.h"
#include "panels/mkp_small/MkpSmallTable.h"

class CLabeler;

// A drag from the panes as a drop on the face reads it: the kind (None when no drag is in
// progress), the dragged texts in selection order (the
// 8-character names of devices), the parent groups of the dragged functions in the same order
// with no entry for an item without a parent, and the text under the pointer when the drag
// began.
struct MkpDrag {
    DeviceDrag::Kind kind = DeviceDrag::Kind::None;
    std::vector<std::string> names;
    std::vector<std::string> groupNames;
    std::string dragName;
};

// The editor of the small MKP panels: one editor for MKP-XY, MKP-MX, MKP-SX, MKP-1 and MKP-2,
// driven by the model's row of the family table (mkpsmall::Table()).
//
// A panel is a list of entries: caption cells and keys. A key carries a function (group and
// number); source keys (group 1, and 17 with two halves) and destination keys (2, and 13 with
// two halves) carry devices by their index in the controller's catalogues, device keys (group
// 6) the names of a source group (upper label) and a destination group (lower label) and select
// a unit by their function number. The panel also has a default destination. Its panel file
// names devices by their 8-character names in the source and primary-output rows; the
// key-function rows name them by their position in those rows.
//
// The data face (the file, and every rule by which drops, pane double clicks, function double
// clicks and right clicks change the panel) takes its inputs as values and touches no widget,
// so a send run's temporary editor uses it on the scheduler's thread. The screen face draws
// the face with a painter and turns the view's mouse messages into those rules; only a model
// whose row has a face draws one and takes assignments on it.
//
// The selection word (the current button of the base) holds the entry last assigned in bits 0
// to 14 and, in bit 15, whether its upper half was meant: pane and function double clicks go on
// from it.
class CMkpSmallEditor : public CRlpEditor {
public:
    static constexpr int kUpperHalf = kHalfBit;
    static constexpr int kEntryMask = kKeyBits;
    // Drops, walks and function double clicks look at most this far.
    static constexpr int kWalkSteps = 44;
    // A walk over the halves of pair keys turns back to entry 1 when it reaches this entry.
    static constexpr int kWalkWrapEntry = 43;

    CMkpSmallEditor(const MkpSmallModel& model, PanelEditorContext context);

    const MkpSmallModel& GetFamilyRow() const { return model_; }
    // The model's face is drawn and takes assignments.
    bool HasFace() const { return model_.layoutFace != nullptr; }
    // The key-function catalogue, loaded with every load of a device.
    CFunctionFileMgr& GetFunctionCatalogue() { return functions_; }
    const CFunctionFileMgr& GetFunctionCatalogue() const { return functions_; }

    // The default destination: a device index of the destination catalogue, -1 none.
    int GetDefaultDestination() const { return defaultDestination_.GetUpperDevice(); }
    void SetDefaultDestination(int index);
    // The 8-character names of the source and primary-output rows, as last written or read.
    const std::vector<std::string>& GetSourceRows() const { return sourceRows_.names; }
    const std::vector<std::string>& GetDestinationRows() const { return destinationRows_.names; }
    // 1 once the file being read carried the marker line or was converted.
    int GetMarkerFlag() const { return markerFlag_; }

    using CRlpEditor::CreateDeviceRecord;
    // A panel of the model dropped on the diagram: made with the model given.
    int CreateDeviceRecord(const std::string& deviceName, const std::string& model) override
    {
        return CreatePanelDevice(deviceName, model);
    }

    // --- the rules of assignment (data face) ---

    // 1 when the destination may be the default destination: it names no used device, or the
    // panel has no destination keys (groups 2, 13, or a device key's destination group), or a
    // destination key holds it, or a device key shows its group.
    int IsValidDefaultDestination(int index) const;
    // A drag released on the strip's default-destination box: the first dragged name (else the
    // drag's name) as the default destination. 1 taken; 0 refused by the rule, the user told
    // and nothing changed; -1 no such destination, nothing changed.
    int DropOnDefaultDestination(const MkpDrag& drag);
    // A drag released on an entry (its upper half or not): the entry becomes the selection and
    // the dragged names fill it and the entries after it, each as far as the kind allows.
    void DropOnEntry(const MkpDrag& drag, int entry, bool upperHalf);
    // A right click on an entry (from entry 1 on): clears the device or group label of that
    // half; the default destination is put to the rule again.
    void RightClickEntry(int entry, bool upperHalf);
    // A double click in the source (kind 1) or destination (kind 2) pane while the pane mode
    // assigns: the next key after the selection that takes the device gets it.
    void WalkToNextKey(int kind, const std::string& deviceName);
    // A double click in the function pane: the entry after the selection takes the function of
    // that group (the pane's selected function group).
    void AssignFunction(const std::string& function, const std::string& group);
    // The first entry from `from` on whose rectangle (as last drawn) holds the point, and
    // whether the point is in its upper half; -1 none.
    int HitEntry(QPoint point, int from, bool* upperHalf = nullptr) const;

    // --- the screen face ---

    void DrawPanel(QPainter& dc, CEditorHost& view) override;
    // The view's drag released on the face.
    void OnLButtonUp(unsigned flags, QPoint point) override;
    // The same with the drag given.
    void OnLButtonUp(QPoint point, const MkpDrag& drag);
    void OnRButtonDown(unsigned flags, QPoint point) override;
    void OnFunctionDblClk(const std::string& function, const std::string& group) override;
    // The default destination cleared; the strip shows none at the next repaint.
    void OnClearDefaultDestination() override;
    // Where a right click clears the default destination, as last drawn.
    const QRect& GetDefaultDestinationSpot() const { return defaultDestinationSpot_; }

    // --- the panel file's helpers ---

    // The unit text of a device key's function number: "00" to "09", "0A" to "0F", "16" to
    // "19"; empty for any other number.
    static std::string GetUnitCode(int functionNumber);
    // A unit read as hexadecimal, with 0x16 to 0x19 taken as 16 to 19; none when the text is
    // not a hexadecimal number.
    static std::optional<int> ReadUnit(std::string_view text);
    // The first device key whose catalogue label is the unit: its third label becomes that
    // label. -1 when none.
    int FindDeviceKeyByUnit(int unit);
    // 1 when the device's group name (by its 8-character group) is the upper (selector 1) or
    // lower (selector 2) label of a device key.
    int IsGroupOnDeviceKey(const std::string& deviceName, int groupId, int selector) const;

protected:
    // The strip's device-type box shows the family's caption for the model.
    std::string StripDeviceType() const override;
    void AddDefaultButtons() override;
    void WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName) override;
    bool IsKnownSection(std::string_view header) const override;
    void ReadKnownSection(std::string_view header, CPanelFileReader& in) override;
    int ClearDeletedDevice(const edit_message& message) override;
    void AssignFromPane(int kind, const std::string& deviceName) override;

private:
    enum Side { kSources = 1, kDestinations = 2 };

    // The family's file data: the default destination, the function catalogue, the rows and the
    // marker flag, as the file's writer and reader take them.
    MkpSmallFileData FamilyData();
    bool IsCaption(int entry) const { return mkpsmall::IsCaption(model_, entry); }
    // The labels (selector 1 upper, 2 lower) of the device keys.
    std::vector<std::string> DeviceKeyLabels(int selector) const
    {
        return mkpsmall::DeviceKeyLabels(GetButtons(), selector);
    }

    // --- rules ---
    const CSrcDestDeviceList& Catalogue(Side side) const;
    // The group name of a catalogue device: its 8-character group's name, or its name without
    // its number.
    std::string GroupName(const CSrcDestDeviceDef& device) const
    {
        return mkpsmall::GroupName(GetController(), device);
    }
    // Puts a device (by index and name) on a half of an entry; "" and -1 for none.
    void SetHalf(int entry, bool upper, int deviceIndex, const std::string& name)
    {
        mkpsmall::SetHalf(GetButtons(), entry, upper, deviceIndex, name);
    }
    // The default destination put to the rule; one it no longer accepts gives way to the
    // remembered destination where the model remembers one and the rule accepts it, else none.
    void KeepDefaultDestinationValid();
    // A destination just put on a key (its upper half or not): the default destination as the
    // model's rule takes it over.
    void TakeDroppedDestination(int index, bool upperHalf);
    // The key (of the group given) takes a source or a destination, turning into a key of that
    // kind: a source key, a destination key or a key without function; never a caption cell.
    bool TakesEitherKind(int entry, int group) const;
    // Asks the view to repaint an entry (nothing without a view).
    void Repaint(int entry) const;

    // --- screen ---
    void DrawEntry(QPainter& dc, CLabeler& labeler, int entry, const QRect& rect) const;
    // The display, lamps and name of a face that has them.
    void DrawDecorations(QPainter& dc, CLabeler& labeler, const MkpFaceLayout& face) const;
    void ShowDefaultDestination();

    const MkpSmallModel& model_;
    CFunctionFileMgr functions_;
    // Its upper device is the default destination; its upper device name the name the file's
    // first primary-output row gave it.
    CButtonDef defaultDestination_;
    CMkpRowList sourceRows_;
    CMkpRowList destinationRows_;
    // The catalogues as the last file written saw them (taken again only when they changed).
    CMkpRenderCatalogue renderSources_;
    CMkpRenderCatalogue renderDestinations_;
    // The length of the file last written, to make room for the next at once.
    size_t lastFileBytes_ = 0;
    int markerFlag_ = 0;
    QRect defaultDestinationSpot_;
};

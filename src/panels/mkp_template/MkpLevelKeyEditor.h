#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QFontMetrics>
#include <QPoint>
#include <QRect>

#include "panels/framework/ButtonDef.h"
#include "panels/framework/FunctionFileMgr.h"
#include "panels/framework/PanelKeys.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_common/MkpPanelEditor.h"
#include "panels/mkp_template/MkpLevelKeyPanel.h"
#include "panels/mkp_template/MkpLevelKeyTable.h"

class CLabeler;
class CSrcDestDeviceList;

// The level-key panels ("MKP-36", "MKP-72" and their "-2" variants): a strip of keys in rows of
// 22, four level keys (each naming two levels), a shift key, a protect/lock key, two
// destination pair keys (on the 72-key panels the second is a page key) and the assignable
// keys, which take sources; the "-2" panels have two further rows of 22 assignable keys. One
// implementation for the four models, driven by their rows of MkpLevelKeyTable; each editor
// class (CMkp36Editor, CMkp72Editor) edits both models of its panel, the one the last load or
// SelectModel named.
//
// The panel is data: the key list (key index = position on the face; per key its key number,
// key function as function group and number, upper and lower device as indexes into the
// controller model's source catalogue (groups 1, 17) or destination catalogue (groups 2, 13),
// labels), the default destination (a destination index, -1 none) and the information record
// (a copy of the key the last drop landed on, taken before the drop). Kinds of key by function
// group: 1 source key, 17 source pair key, 2 destination key, 13 destination pair key, 6 unit
// key (labels: a source group name, a destination group name, the function's label), 15 level
// key, 8 shift (function 14) or page key (function 15), 3 protect key, others catalogue
// functions without devices.
//
// The panel file (WriteConfigFile, ParseSections) is written and read over the panel's data by
// CMkpLevelKeyFileWriter and CMkpLevelKeyFileReader. Keys name devices by the 8-character names
// of the source and primary-output rows, so a file read back resolves each name in the catalogue
// as it then is. A panel with destination keys and no default destination reads back with its
// first primary-output row as default destination: the panel reads the file so.
//
// Every assignment rule (drop, right click, pane double click walk, function double click,
// default destination, deletion replay) is plain code over the data: the screen face only
// finds the key and half under the mouse and hands over the drag, so a test or a worker uses
// the same rules without a window.
class CMkpLevelKeyEditor : public CMkpPanelEditor {
public:
    static constexpr int kKeysPerRow = 22;

    // model: a model of MkpLevelKeyTable.
    CMkpLevelKeyEditor(std::string_view model, PanelEditorContext context);

    const MkpLevelKeyModel& GetFamilyRow() const { return *model_; }
    const MkpFileRules& FileRules() const override { return model_->file; }

    // --- the panel ---

    int GetDefaultDestination() const { return defaultDestination_; }
    void SetDefaultDestination(int destination) { defaultDestination_ = destination; }
    // The key the last drop landed on as it was before the drop; not in use after a load.
    const CButtonDef& GetInfoRecord() const { return info_; }
    int GetInfoKey() const { return infoKey_; }
    // The 8-character names of the rows of the source and primary-output sections, as the last
    // write rendered them or the last read found them.
    const std::vector<std::string>& GetSourceRowNames() const { return sourceRows_.names; }
    const std::vector<std::string>& GetOutputRowNames() const { return outputRows_.names; }
    // The editor's button-function catalogue, read again after every load the first time it is
    // needed (at once for the editor on screen, which also has the function pane rebuilt from it).
    CFunctionFileMgr& GetCatalogue();

    // --- assignment ---

    // The first key in use whose rectangle holds the point, or -1; upper (when given) tells
    // whether the point lies in the top half of the key (height / 2 rows).
    int HitKey(QPoint point, bool* upper = nullptr) const;
    // A drag dropped on a key (the half by upper): sources, destinations or key functions go
    // to consecutive keys from it. functionGroups: for a key-function drag, the group name of
    // each dragged function that has one, in the drag's order (the pane's "Sources" and
    // "Destinations" items are their own group and have no entry).
    void DropOnKey(int key, bool upper, const DeviceDrag& drag, const std::vector<std::string>& functionGroups = {});
    // A device name dropped on the default-destination box: 1 it became the default
    // destination; 0 the rule refused it (the user is told why); -1 no destination has the
    // name. The box shows the default destination again in every case.
    int DropOnDefaultDestination(const std::string& name);
    // A right click on a key's half.
    void ClearKey(int key, bool upper);
    // 1 when the destination may be the default destination: it is no catalogue device, a
    // destination key or pair key holds it, a unit key's lower label is its group name, or no
    // key is a destination key; else 0.
    int IsValidDefaultDestination(int destination) const;
    void OnClearDefaultDestination() override;
    // A device double-clicked in a pane always walks on from the selected key: the panel file
    // keeps no exclude list, so the pane mode another panel's exclude list left is not asked.
    void OnSourceDblClk(const std::string& deviceName) override { AssignFromPane(kSourceKey, deviceName); }
    void OnDestinationDblClk(const std::string& deviceName) override { AssignFromPane(kDestinationKey, deviceName); }
    // The function goes to the key after the selected one.
    void OnFunctionDblClk(const std::string& function, const std::string& group) override;

    // Lists a new panel of the model (dropped from the device-type pane).
    using CRlpEditor::CreateDeviceRecord;
    int CreateDeviceRecord(const std::string& deviceName, const std::string& model) override
    {
        return CreatePanelDevice(deviceName, model);
    }

    // --- the screen face ---

    void DrawPanel(QPainter& dc, CEditorHost& view) override;
    // The view's device drag dropped: on an exclude list, the default-destination box or a key.
    // (Key-function drops come through DropOnKey with the functions' groups.)
    void OnLButtonUp(unsigned flags, QPoint point) override;
    // The default destination cleared (in its box or area), or a key's half cleared.
    void OnRButtonDown(unsigned flags, QPoint point) override;
    // The strip's default-destination box shows the default destination's 8-character name
    // (an editor without a view has no strip).
    void ShowDefaultDestination();
    // Where the last paint put the information box and (72-key panels) the default-destination
    // area; empty before the first paint.
    const QRect& GetInfoBox() const { return infoBox_; }
    const QRect& GetDestinationArea() const { return destinationArea_; }

protected:
    // The strip's device-type box shows the family's caption for the model.
    std::string StripDeviceType() const override;
    void InitDefaultButtons() override;
    void ResetBeforeRead() override;
    bool IsMkpSection(std::string_view header) const override;
    void ReadMkpSection(std::string_view header, CPanelFileReader& in) override;
    void WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName) override;
    int ClearDeletedDevice(const edit_message& message) override;
    // A device double-clicked in a pane walks on from the selected key.
    void AssignFromPane(int kind, const std::string& deviceName) override;
    void OnModelSelected() override;

private:
    // --- file ---
    // The family's file data: the model's row, the default destination and the rows, as the
    // file's writer and reader take them.
    MkpLevelKeyFileData FamilyData();

    // --- assignment ---
    void DropSources(int key, bool upper, const std::vector<std::string>& names, int count);
    void DropDestinations(int key, bool upper, const std::vector<std::string>& names, int count);
    void DropFunctions(int key, const std::vector<std::string>& names, const std::vector<std::string>& groups,
                       int count);
    // The group name a device gives a unit key: kind 1 sources, 2 destinations; name is the
    // device's name as given where the catalogue does not hold it.
    std::string UnitGroupName(int kind, int device, const std::string& name) const;
    // After a change of the default destination: the box or the face's area shows it.
    void DefaultDestinationChanged();
    // The default destination becomes none when the rule no longer accepts it.
    void CheckDefaultDestination();
    void RepaintKey(int key) const;
    int KeyGroup(int key) const { return GetButtons().GetFunctionGroup(key); }

    // --- face ---
    // Along the top of a face laid out in the client rectangle, the strip having left the free
    // area: the default-destination area (72-key panels; empty on the others) and the
    // information box.
    struct TopAreas {
        QRect destinationArea;
        QRect infoBox;
    };
    TopAreas PlaceTopAreas(const QRect& client, const CStandardButtons::Placement& placed) const;
    // The narrowest cell of the information box that shows each of its texts whole in the font:
    // its captions, the function groups' names and an 8-character device name.
    int LeastInfoCellWidth(const QFontMetrics& metrics) const;
    // The least width of the face, a whole number of key units: the strip's, and wide enough for
    // the information box to stand clear of the strip's boxes on the left and (36-key panels) of
    // its buttons on the right. On the 72-key panels the box ends where the buttons on the right
    // begin: the face is wide enough for its four cells to show their texts whole.
    int LeastFaceWidth(const QFontMetrics& metrics) const;
    // The key's two texts as they are drawn (device names split, labels...).
    void DrawKey(QPainter& dc, CLabeler& labeler, int key);
    void DrawInfoBox(QPainter& dc, CLabeler& labeler);
    // The name of a catalogue device (kind: kSourceKey or kDestinationKey) in the two lines of a
    // key that holds it: its group's name over its extension, or split at its bar.
    void SplitNameForKey(int kind, int device, std::string& upper, std::string& lower) const;
    // The same name in the one line of a pair key's half, shortened there keeping its number.
    void DrawPairKeyName(QPainter& dc, CLabeler& labeler, const QRect& half, int kind, int device, ColorRef text,
                         ColorRef fill) const;

    const MkpLevelKeyModel* model_;
    int defaultDestination_ = -1;
    CButtonDef info_;
    int infoKey_ = -1;
    CMkpLevelKeyRows sourceRows_;
    CMkpLevelKeyRows outputRows_;
    CFunctionFileMgr catalogue_;
    bool catalogueLoaded_ = false;
    QRect infoBox_;
    QRect destinationArea_;
};

#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPoint>
#include <QRect>

#include "panels/framework/ButtonDef.h"
#include "panels/framework/FunctionFileMgr.h"
#include "panels/framework/PanelKeys.h"
#include "panels/mkp_common/MkpPanelEditor.h"
#include "panels/mkp_keypad/MkpKeypadPages.h"
#include "panels/mkp_keypad/MkpKeypadPanel.h"
#include "panels/mkp_keypad/MkpKeypadTable.h"

class CLabeler;

// Where the face puts the keys of a keypad panel for a client width and the bottom of the
// strip's face rectangle: the units u = W / 22 - W / 1000, q = u / 4, h = u / 2,
// g = q + u / 13, the top Y0 = face bottom + 20, the black body and every key's rectangle
// (left, top, right, bottom; the right and bottom edges outside).
struct MkpKeypadGeometry {
    int u = 0;
    int q = 0;
    int h = 0;
    int g = 0;
    int y0 = 0;
    // The width of a unit key: the unit, or wider on the models with wide unit keys.
    int unitWidth = 0;
    ButtonRect body;
    std::vector<ButtonRect> keys;
};
MkpKeypadGeometry ComputeMkpKeypadGeometry(const MkpKeypadModel& model, int clientWidth, int faceBottom);

// The keypad panels ("MKPDTA", "MKPDTB", "MKPMMA", "MKPMMB"): a few fixed function keys, one
// or two rows of numeric unit keys, two or four display windows, and beside the panel two
// device page lists (sources in pages of 16, destinations in pages of 32). One implementation
// for the four models, driven by their rows of MkpKeypadTable; each model is a thin named class.
//
// The panel is data: the key list (key index = position on the face; per key its key number,
// key function as function group and number, upper and lower device as indexes into the
// controller model's source catalogue (groups 1, 17) or destination catalogue (groups 2, 13);
// unit keys (group 6) keep a source group prefix in their upper label, a destination group
// prefix in their lower label and their function's catalogue label in the third), the default
// destination (kept, never drawn nor written), the selected-key word (key index, the half bit the
// upper half; 0 after a load) and the two page lists.
//
// The page lists: the editor on screen is handed the working view's pair (SetSourceGrid,
// SetDestinationGrid, again at every activation of a keypad tab); a document build (load mode
// 2) with a view takes the view's build pair; an editor without a view (a run's, a paste's, a
// replay's) keeps a pair of its own. Every load sets the pair up afresh, a read fills it from the
// file's device rows, and the writer takes its rows from it, so an editor renders the same file
// with a view or without one.
//
// The panel file (written by CMkpKeypadFileWriter, read by CMkpKeypadFileReader over the panel's
// data, which WriteConfigFile and ParseSections hand them): title block, flash version (SYSTEM_NAME
// "device.model"), misc, logical to physical, the source rows (first the sources on keys, in
// catalogue order, then the page list's rows up to its last known name), the destination rows
// likewise, the key-function rows (devices named by their rows) with the model's fixed rows, the
// unit keys' source and destination prefix rows, the end marker.
//
// Every assignment rule (drop on a key, on a page list or on the default-destination area,
// right click, the pane double-click walk, the function double click, deletion replay) is plain
// code over the data: the screen face only finds the key, half or page row under the mouse and
// hands over the drag.
class CMkpKeypadEditor : public CMkpPanelEditor {
public:
    // model: a model of MkpKeypadTable.
    CMkpKeypadEditor(std::string_view model, PanelEditorContext context);
    ~CMkpKeypadEditor() override;

    const MkpKeypadModel& GetFamilyRow() const { return *model_; }
    const MkpFileRules& FileRules() const override { return model_->file; }

    // --- the panel ---

    // The default destination's record: its upper device is the destination's index (-1 none).
    const CButtonDef& GetDefaultDestinationRecord() const { return defaultDestination_; }
    int GetDefaultDestination() const { return defaultDestination_.GetUpperDevice(); }
    // The page lists the editor reads and writes for its current load (1 sources, 2 destinations).
    CAuxGridTable& GetPages(int kind);
    const CAuxGridTable& GetPages(int kind) const;
    // The working view's pair, handed to the editor on screen; the pointers are only kept.
    void SetSourceGrid(CAuxGridTable* grid) override { handed_[0] = grid; }
    void SetDestinationGrid(CAuxGridTable* grid) override { handed_[1] = grid; }
    // The editor's button-function catalogue, read again after every load the first time it is
    // needed (at once for the editor on screen, which also has the function pane rebuilt from it).
    CFunctionFileMgr& GetCatalogue();

    // --- the panel file's state ---

    // The 8-character names of the rows of the source (1) or destination (2) section: as the
    // last read found them, or the key rows the last write gave.
    const std::vector<std::string>& GetRowNames(int kind) const { return file_[Side(kind)].names; }
    // The first row (from 0) of that section that belongs to the page list, as the last read
    // found it from the key-function rows (sources: the highest row a key names, from 1;
    // destinations: the highest row a key names, from 0, plus 1).
    int GetGridStart(int kind) const;
    // The rows of that section the last write gave (key rows and page rows).
    int GetRowsWritten(int kind) const { return file_[Side(kind)].rowsWritten; }
    // A unit key's function number as the prefix rows give it: "00" to "09", "0A" to "0F",
    // "16" to "19"; empty for another number.
    static std::string UnitText(int function) { return mkpkeypad::UnitText(function); }
    // The number a unit text (or a unit key's catalogue label) reads as: hexadecimal, 0x16 to
    // 0x19 counted as 16 to 19; -1 when it is no hexadecimal number.
    static int UnitNumber(std::string_view text) { return mkpkeypad::UnitNumber(text); }

    // --- assignment ---

    // The first key in use whose rectangle holds the point, or -1; upper (when given) tells
    // whether the point lies in the top half of the key (height / 2 rows).
    int HitKey(QPoint point, bool* upper = nullptr) const;
    // A drag dropped on a key (the half by upper): sources, destinations or key functions go
    // to consecutive keys from it. functionGroups: for a key-function drag, the group name of
    // each dragged function that has one, in the drag's order (the pane's "Sources" and
    // "Destinations" items are their own group and have no entry).
    void DropOnKey(int key, bool upper, const DeviceDrag& drag, const std::vector<std::string>& functionGroups = {});
    // A source (1) or destination (2) drag dropped on a row of its page list: the names go to the
    // rows from it down, the next double click of that side goes to the row after them.
    void DropOnPages(int kind, int row, const std::vector<std::string>& names);
    // A device name dropped on the default-destination area: 1 it became the default
    // destination; 0 the rule refused it (the user is told why); -1 no destination has the name.
    int DropOnDefaultDestination(const std::string& name);
    // A right click on a key's half.
    void ClearKey(int key, bool upper);
    // 1 when the destination may be the default destination: it is no catalogue device, a
    // destination key or pair key holds it, a unit key's lower label is its group prefix, or no
    // key is a destination key or pair key; else 0.
    int IsValidDefaultDestination(int destination) const;
    // A device double-clicked in a pane: into the armed page list (pane mode 0 sources, 2
    // destinations), else to the next matching key after the selected one.
    void OnSourceDblClk(const std::string& deviceName) override;
    void OnDestinationDblClk(const std::string& deviceName) override;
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
    // The view's drag dropped: on a page list, the default-destination area or a key. A
    // key-function drag comes without its functions (the view hands over device names only):
    // it selects the key it ends on.
    void OnLButtonUp(unsigned flags, QPoint point) override;
    void OnRButtonDown(unsigned flags, QPoint point) override;
    // Keeps the key under the mouse (nothing on the face is drawn from it).
    void OnMouseMove(unsigned flags, QPoint point) override;
    int GetHoverKey() const { return hoverKey_; }
    bool IsMouseOutside() const { return mouseOutside_; }
    // Where the last paint put the page lists; empty before the first paint.
    const QRect& GetPagesArea(int kind) const { return side_[Side(kind)].area; }

protected:
    void InitDefaultButtons() override;
    void ResetBeforeRead() override;
    bool IsMkpSection(std::string_view header) const override;
    void ReadMkpSection(std::string_view header, CPanelFileReader& in) override;
    void CompleteRead() override;
    void WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName) override;
    int ClearDeletedDevice(const edit_message& message) override;
    void OnModelSelected() override;

private:
    // What the face keeps of each side (0 sources, 1 destinations): the page list and where the
    // last paint put it.
    struct SideState {
        CAuxGridTable* pages = nullptr;
        QRect area;
    };
    static int Side(int kind) { return MkpKeypadFileData::SideOf(kind); }
    const CSrcDestDeviceList& Catalogue(int kind) const;

    // --- page lists ---
    // The pair the current load uses (see the class comment), set up afresh.
    void TakePageLists();

    // --- file ---
    // The panel's file data (the sides' rows, the page lists, the catalogue tables, the
    // button-function catalogue), as the file's writer and reader take them.
    MkpKeypadFileData FamilyData();

    // --- assignment ---
    void DropFunctions(int key, const std::vector<std::string>& names, const std::vector<std::string>& groups,
                       int count);
    void DropDevices(int kind, int key, bool upper, const std::vector<std::string>& names, int count);
    // The default-destination record after a destination went on a key (lowerHalf: a pair key's
    // lower half).
    void TakeDefaultDestination(int destination, bool lowerHalf);
    // The walk of a pane double click from the selected key.
    void WalkFromSelectedKey(int kind, const std::string& deviceName);
    // The name of a device's 8-character group (its name without its number when it has no
    // group); the name as given for a device the catalogue does not hold.
    std::string GroupPrefix(int kind, int device, const std::string& name) const;
    void CheckDefaultDestination();
    void RepaintKey(int key) const;
    int KeyGroup(int key) const { return GetButtons().GetFunctionGroup(key); }

    // --- face ---
    void DrawKey(QPainter& dc, CLabeler& labeler, int key) const;

    const MkpKeypadModel* model_;
    CButtonDef defaultDestination_;
    std::array<MkpKeypadSide, 2> file_;
    std::array<SideState, 2> side_;
    std::array<CAuxGridTable*, 2> handed_{};
    std::array<std::unique_ptr<CAuxGridTable>, 2> ownPages_;
    mutable CMkpKeypadIndexes indexes_;
    CFunctionFileMgr catalogue_;
    bool catalogueLoaded_ = false;
    // The key under the mouse (a copy, its rectangle and group); -1 none.
    CButtonDef hover_;
    QRect hoverRect_;
    int hoverGroup_ = -1;
    int hoverKey_ = -1;
    bool mouseOutside_ = true;
};

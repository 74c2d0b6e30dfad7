#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QPoint>
#include <QRect>

#include "panels/framework/ButtonDef.h"
#include "panels/framework/FunctionFileMgr.h"
#include "panels/framework/PanelData.h"
#include "panels/framework/PanelKeys.h"
#include "panels/mkp_template/MkpInheritingEditor.h"
#include "panels/mkp_template/MkpTemplatePanel.h"
#include "panels/mkp_template/MkpTemplateTable.h"

class CLabeler;

// The template panels "MKP-48" and "MKP-32": sixteen keys in two rows of eight and a list of
// source rows (640 on the MKP-48, 32 on the MKP-32) shown in the working view's source grid.
// Every key, every source row and the default destination either carries its own assignment
// or inherits the assignment of the same key, row or default destination of another panel of
// the same model, the template panel. One implementation for both models, driven by their
// rows of MkpTemplateTable; each model is a thin named class (CMkp48Editor, CMkp32Editor).
//
// The panel is data: the entry list (entries 0-15 the keys, entry 15 + r source row r; per
// entry its function group and number, upper and lower device as indexes into the controller
// model's catalogues, the auxiliary device of a source row, labels, the inherit flag), the
// default-destination record (its upper device the default destination, its inherit flag),
// the source-name list (700 names, the source section's rows as the last read found them; row
// r of the grid is name offset + r - 1) and the template name. Key kinds by function group:
// 1 source key, 17 source pair key, 2 destination key, 13 destination pair key, 6 unit key
// (labels: a source group name, a destination group name, the function's label), -1
// unassigned, others catalogue functions.
//
// The template: a second editor of the same class holding the template panel as stored, read
// through this editor's controller model; its own template is never followed. It exists only
// while a template is in use: the template name is set and the template panel was loaded for
// it. Every load of a device starts without one and loads the template the file names once,
// for that load; a load that is refused (no name, the panel itself, a panel of another model)
// or fails leaves none (refusals and failures go to the program log). With no template in
// use, inherit flags change nothing that is shown or written.
//
// The panel file has two forms. The stored form, kept in the data store and read only by this
// program, carries the panel's own assignments everywhere (also under inheriting keys and
// rows), the template assignment, the two inherit lists and the source rows' auxiliary
// devices. The device form, which a send gives the panel, carries what is in effect: the
// template's entry where a key, a row or the default destination inherits, the panel's own
// elsewhere; it has no template section, inherit lists or auxiliary list.
//
// Every assignment rule (drops on keys, the grid and the default-destination box, right
// click, the pane double-click walks, the function double click, the inheritance toggles,
// the default-destination rule, the deletion replay) is plain code over the data: the screen
// face only finds the key, half or grid row under the mouse and hands the drag over.
class CMkpTemplateEditor : public CMkpInheritingEditor {
public:
    static constexpr int kKeys = mkptemplate::kKeys;
    static constexpr int kKeysPerRow = 8;
    // The entries whose inherit flags say whether the template view shows some inheritance.
    static constexpr int kModeEntries = 48;
    // What a destination drop or a box drop writes into the default-destination record.
    static constexpr int kAssignedFunction = 65535;

    // The third column of a source row that inherits.
    static constexpr const char* kInheriting = "Inheriting";

    // To the program log and a send's messages: a template of another model refused; the panel
    // is sent without what it would inherit, and this names both models.
    static constexpr const char* kTemplateOtherModelLog =
        "%s: its template %s is a panel of model %s, not %s; no template is used";

    // model: a model of MkpTemplateTable with source rows (MKP-48, MKP-32).
    CMkpTemplateEditor(std::string_view model, PanelEditorContext context);
    ~CMkpTemplateEditor() override;

    const MkpTemplateModel& GetFamilyRow() const { return *model_; }
    const MkpFileRules& FileRules() const override { return model_->file; }
    // Keys and source rows: 656 on the MKP-48, 48 on the MKP-32.
    int GetEntryCount() const { return kKeys + model_->sourceRows; }

    // --- the panel ---

    // The source-name list: 700 names after a read (empty beyond the rows it kept), the names
    // the source section gave after a write. The count: the rows the last read kept, or the
    // names the last write gave.
    const std::vector<std::string>& GetSourceNames() const { return rows_.sourceNames; }
    int GetSourceNameCount() const { return rows_.sourceNameCount; }
    int GetSourceRowOffset() const { return rows_.sourceRowOffset; }
    // The name of source row index (0-based): list entry offset + index; empty where that lies
    // outside the list.
    std::string GetSourceName(int index) const { return mkptemplate::SourceName(rows_, index); }
    // The primary-output section's 8-character names, as the last write or read left them.
    const std::vector<std::string>& GetDestinationNames() const { return rows_.destinationNames; }

    // --- the template ---

    // The template panel while a template is in use, else null.
    const CMkpTemplateEditor* GetTemplateEditor() const
    {
        return IsTemplateInUse() ? static_cast<const CMkpTemplateEditor*>(template_.get()) : nullptr;
    }
    // The choice of the "Select Panel For Template" dialog: the template name (empty for "None":
    // no template, and none is held), the default destination tested again, the template
    // loaded and the face and grid shown again. Inherit flags are left as they are.
    void ChooseTemplate(const std::string& name) override;

    // --- the file ---

    // The device form from the device's stored copy (and its template's), for a send. None when
    // the stored copy cannot be read, or when it names a template whose copy cannot be read
    // (what the panel inherits is then unknown; logged).
    std::optional<std::string> BuildConfigFile(const std::string& deviceName,
                                               CQX7Editor* runController = nullptr) override;

    // --- assignment ---

    // The first key whose rectangle holds the point, or -1; upper (when given) tells whether the
    // point lies in the top half of the key.
    int HitKey(QPoint point, bool* upper = nullptr) const;
    // A drag released on a key (the half by upper): the key is selected and the drag's names go
    // to consecutive keys from it, never past key 15, as the drag's kind does (only the kinds
    // the model's keys take). functionGroups: for a key-function drag, the group name of each
    // dragged function that has one, in the drag's order ("Sources" and "Destinations" are their
    // own group and have no entry).
    void DropOnKey(int key, bool upper, const DeviceDrag& drag, const std::vector<std::string>& functionGroups = {});
    // Source names dropped on source row row (from 1) and the rows after it: each row takes its
    // own assignment; the pane's next double-clicked source goes to the row after the last.
    void DropOnGrid(int row, const std::vector<std::string>& names);
    // A destination name dropped on the default-destination box: 1 it became the default
    // destination; 0 the rule refused it (the user is told why); -1 no destination has the name.
    int DropOnDefaultDestination(const std::string& name);
    // A right click on a key's half; a key that inherits from a template in use takes none.
    void ClearKey(int key, bool upper);
    // A double click on a key while a template is named: its inherit flag flips. The template
    // view's mode follows the flags in either case.
    void ToggleKeyInherit(int key);
    // The source grid's inheritance of a row (from 1): mode 1 inherit, 0 not, -1 the other way.
    void OnSourceGridInheritToggle(int row, int column, int mode);
    // The grid blanked a row: it no longer has its own source (unless it inherits).
    void OnSourceGridDeleteRow(int row);
    // The row's third column: with a template name, "Inheriting" for mode 1, " " for 0, the
    // other of the two for 2; without one always " ". True when it now reads "Inheriting".
    bool SetInheritCell(int row, int mode);
    // 1 when the destination may be the default destination: every destination on a panel
    // without the rule; else one the catalogue lacks, one a destination key or pair key in
    // effect holds, one whose group a unit key's lower label names, or any when no key in effect
    // is a destination key.
    int IsValidDefaultDestination(int destination) const;
    // The function goes to the entry after the selected key (after key 15, source row 1).
    void OnFunctionDblClk(const std::string& function, const std::string& group) override;
    // Pane mode 0: the source goes to the source grid's next row; else the walk over the keys.
    void OnSourceDblClk(const std::string& deviceName) override;
    // The walk over the keys, whatever the pane mode (the panel has no destination list).
    void OnDestinationDblClk(const std::string& deviceName) override { AssignFromPane(2, deviceName); }

    // --- the source grid ---

    // The working view's source grid of the model: the editor shows the rows in it and takes
    // its commands (inheritance, delete). The grid must not act on its rows once the editor is
    // gone.
    void SetSourceGrid(CAuxGridTable* grid) override;
    CAuxGridTable* GetSourceGrid() const { return sourceGrid_; }
    // The grid's shape for the model: rows, headers, colours, widths.
    void SetUpSourceGrid(CAuxGridTable& grid) const;
    // Every row of the grid from the entries (the template's where a row inherits).
    void FillSourceGrid();
    // Where the last paint placed the grid; empty before.
    const QRect& GetGridRect() const { return gridRect_; }

    // --- the screen face ---

    void DrawPanel(QPainter& dc, CEditorHost& view) override;
    // The view's device drag released: on the grid, the default-destination box or a key.
    void OnLButtonUp(unsigned flags, QPoint point) override;
    void OnRButtonDown(unsigned flags, QPoint point) override;
    void OnMouseMove(unsigned flags, QPoint point) override;
    void OnLButtonDblClk(unsigned flags, QPoint point) override;
    // The two key rows, where the last paint put them.
    const QRect& GetFaceRect() const { return faceRect_; }
    // The key under the mouse, or -1.
    int GetHoverKey() const { return hoverKey_; }

protected:
    // The strip's device-type box shows the family's caption for the model.
    std::string StripDeviceType() const override;
    void InitDefaultButtons() override;
    void ResetBeforeRead() override;
    bool IsMkpSection(std::string_view header) const override;
    void ReadMkpSection(std::string_view header, CPanelFileReader& in) override;
    bool ReadFreeStandingSection(std::string_view header, CPanelFileReader& in) override;
    void AfterRead() override;
    int ClearDeletedDevice(const edit_message& message) override;
    void AssignFromPane(int kind, const std::string& deviceName) override;
    void ApplyTemplateViewFace(int value) override;
    void OnModelSelected() override;
    std::unique_ptr<CMkpInheritingEditor> MakeTemplateEditor() const override;
    // The template must be a panel of the same model.
    bool AcceptsTemplateModel(const std::string& name, const std::string& model) override;
    // One level only: the template's own template is never followed.
    void ReadTemplatePanel(const std::string& name) override;
    // The default destination becomes none when the rule no longer accepts it; the box shows
    // the default destination.
    void CheckDefaultDestination() override;

private:
    // A template editor: the owner's controller model is read in place.
    CMkpTemplateEditor(std::string_view model, PanelEditorContext context, const CMkpTemplateEditor* owner);

    // Drops the template editor (no template in use any more).
    void DropTemplate();
    void UpdateButtonMode();

    // --- file ---
    // The panel as the file's writer and reader take it: the common sections' data with the
    // catalogues the names resolve through, and the family's own.
    PanelData PanelFileData();
    MkpTemplateFileData FamilyData();
    void WriteForm(CPanelFileWriter& out, const std::string& deviceName, MkpFileForm form) override;
    // The source rows' own sources from their names (rows that inherit from a template in use
    // keep theirs).
    void ResolveSourceRows();

    // --- assignment ---
    void DropSources(int key, bool upper, const std::vector<std::string>& names, int count);
    void DropDestinations(int key, bool upper, const std::vector<std::string>& names, int count);
    void DropFunctions(int key, const std::vector<std::string>& names, const std::vector<std::string>& groups,
                       int count);
    // The pane walks: kind 1 sources, 2 destinations.
    void WalkFromSelectedKey(int kind, int device, const std::string& deviceName);
    int KeyGroup(int key) const { return GetButtons().GetFunctionGroup(key); }
    // The grid's row shows a device (names empty for -1) and its third column.
    void ShowSourceRow(CAuxGridTable* grid, int row, int device, const std::string& marker) const;
    // The grid a load fills: the view's build grid for a document build, else the screen's.
    CAuxGridTable* LoadGrid() const;
    void FillGridRows(CAuxGridTable* grid) const;

    // --- face ---
    void DrawKey(QPainter& dc, CLabeler& labeler, int key);
    void SplitNameForKey(int kind, int device, std::string& upper, std::string& lower) const;

    const MkpTemplateModel* model_;

    // The device sections' rows as the last writing or reading left them.
    mkptemplate::Rows rows_;

    CAuxGridTable* sourceGrid_ = nullptr;
    QRect gridRect_;
    QRect faceRect_;
    CButtonDef hover_;
    int hoverKey_ = -1;
    QRect hoverRect_;
};

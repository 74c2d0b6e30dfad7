#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>

#include "model/AuxGridTable.h"
#include "panels/framework/RlpEditor.h"
#include "panels/rlp_vdp/VdpFamilyTable.h"
#include "panels/rlp_vdp/VdpFileReader.h"
#include "panels/rlp_vdp/VdpPanel.h"

// The VDP panels and the "JD-4": one editor for every model of the VDP editor kind, set up at
// every load from the model the data store holds for the device (its row of the VDP table gives
// the rows and captions of the four grids and the pass-code, layout-choice and keypad flags).
// A VDP panel has no keys: it is four lists, each an assignment grid of the working view —
// Sources and Destinations (a device's 8- and 4-character names per entry, by position) and
// Source Group and Destination Group (a device group's long and short names per keypad button
// "0" to "F").
//
// Grids: the editor fills the grids of whoever asked for the load. The editor the working view
// holds is handed the screen's grids (SetSourceGrid and its siblings); with a view and load
// mode 2 (a document build) it fills the view's build set; an editor without a view and without
// handed grids (a send run's temporary, a paste's) keeps four of its own. So a worker never
// touches the screen's grids, and no widget is in reach of the data face.
//
// Data face: the file (written and read by CVdpFileWriter and CVdpFileReader over the panel's
// data, VdpPanel), the drop of dragged devices on a grid row, the panes' double clicks, the
// rename and the clearing of deleted devices are plain operations over the grids, taking the
// row and the drag as values. What would show a message returns it; the screen face shows it.
// Screen face: DrawPanel lays the face out (strip, keypad-layout pictures, pass-code box, the
// four grids side by side), and the mouse handlers hit-test it and call the data face.
//
// The pass code is a secret: the face masks it and nothing logs it; the file carries it as
// the panel reads it.
class CVdpEditor : public CRlpEditor {
public:
    // Device names hold 16 bytes of UTF-8.
    static constexpr size_t kMaxDeviceNameBytes = 16;
    // A rename through the device-name area that is refused.
    static constexpr const char* kEmptyNameMessage = "A device name cannot be empty.";
    static constexpr const char* kNameTooLongMessage =
        "A device name holds at most 16 bytes: a letter such as \xC3\xA9 or \xC3\xBF takes two.";
    static constexpr const char* kNameTakenMessage =
        "Device %s already exists: renaming this panel to it would overwrite its stored configuration.";
    static constexpr const char* kNoSuchDeviceMessage =
        "There is no device %s in the datastore, so this panel's configuration cannot be stored under that name.";
    // What the face shows in place of a pass code.
    static constexpr const char* kPassCodeMask = "***";

    // model: a model of VdpFamilyTable.
    CVdpEditor(PanelEditorContext context, std::string_view model);
    ~CVdpEditor() override;

    const VdpModelRow& GetVdpModel() const { return *model_; }

    // --- loads ---

    using CRlpEditor::LoadDevice;
    // The main tab strip: the tab's model, then the load without a view.
    void LoadDevice(const std::string& deviceName, const std::string& model, int loadMode) override;
    // The load: the model the store holds for the device becomes the editor's, the four grids
    // are set up for it and cleared, and the stored file is read into them (the common frame
    // of the panel editor base). With a view the view becomes the parent, and the grids are its
    // own: its build set with load mode 2, its screen set otherwise. 1 loaded; 0 not loaded
    // (the user is told; the grids stay cleared with the model's captions).
    int LoadDeviceInView(const std::string& deviceName, int loadMode, CEditorHost* view = nullptr);
    // The load on four grids of the editor's own from then on, whatever it is handed.
    int LoadDeviceWithOwnGrids(const std::string& deviceName, int loadMode);

    // --- the grids ---

    void SetSourceGrid(CAuxGridTable* grid) override { handed_[Index(VdpGrid::Sources)] = grid; }
    void SetDestinationGrid(CAuxGridTable* grid) override { handed_[Index(VdpGrid::Destinations)] = grid; }
    void SetSourceGroupGrid(CAuxGridTable* grid) override { handed_[Index(VdpGrid::SourceGroups)] = grid; }
    void SetDestinationGroupGrid(CAuxGridTable* grid) override { handed_[Index(VdpGrid::DestGroups)] = grid; }
    bool HasOwnGrids() const { return ownGridsOnly_; }
    // The grid the current load fills and a store writes from (see the class comment).
    CAuxGridTable& GetGrid(VdpGrid grid) const;
    // The grids of the current load, as the file's writer and reader take them.
    VdpGrids Grids() const;
    // Every grid as the model shows it: its rows, two name columns, the title in the corner,
    // the two-line column headers, the row captions and every name cell a single blank.
    void SetUpGrids();

    // --- assignment rules ---

    // A device drag dropped on a data row of a grid: Sources and Source Group take a drag of
    // sources, the other two of destinations; another drag does nothing. The panes' double
    // clicks go to that grid from then on (the pane mode of the grid). The dragged devices fill
    // the rows from that row on, as many as fit, each with its two names (the group grids: its
    // group's long and short names); the panes' next row is the row after the last. The number
    // of rows filled.
    int DropOnGrid(VdpGrid grid, int row, const DeviceDrag& drag);
    // A device double-clicked in a pane (kind 1 sources, 2 destinations) goes into the grid of
    // the pane mode at the panes' next row, which moves on; nothing when the mode is not one of
    // that side's grids or the row is not a row of the grid. 1 when a row was filled.
    int AssignFromPaneMode(int kind, const std::string& deviceName);
    void OnSourceDblClk(const std::string& deviceName) override { AssignFromPaneMode(1, deviceName); }
    void OnDestinationDblClk(const std::string& deviceName) override { AssignFromPaneMode(2, deviceName); }
    // The name under which OK and Program store the panel from now on. Refused, with the
    // message returned, for an empty name, one longer than 16 characters, the name of another
    // device of the store (its configuration would be overwritten) and a name the store has no
    // object for (a store writes into an existing object only, so OK would fail). What is left
    // is the panel's own name, in any case. Empty when renamed.
    std::string RenameDevice(const std::string& name);

    // --- the host contract ---

    // The edit copy, then the strip hidden and the view repainted.
    void StoreEditCopy() override;
    // A panel of a VDP model dropped on the system diagram; -1 for another model.
    using CRlpEditor::CreateDeviceRecord;
    int CreateDeviceRecord(const std::string& deviceName, const std::string& model) override;
    // Binds the view; a click on the strip's device-name box opens the rename as the
    // device-name area does.
    void SetParentView(CEditorHost* view) override;

    // --- the screen face ---

    // Where the last drawing put the face's parts.
    struct FaceLayout {
        QRect face;
        // The free area between the strip's columns.
        QRect free;
        QRect nameArea;
        // The keypad-layout pictures (empty without the layout choice) and the pass-code box
        // (empty without a pass code).
        QRect tele;
        QRect calc;
        QRect passCodeBox;
        std::array<QRect, kVdpGridCount> grids;

        // What the face draws beside the strip: the pictures with their labels, the pass-code box.
        std::vector<QRect> BesideStrip() const;
    };
    // The face rectangle for a client rectangle and the size of the letter "W".
    static QRect FaceRect(const QRect& client, QSize letter);
    // The parts around the face, the strip having left the free area. The grids share the
    // client's width alike while that leaves each at least its least width (what shows its
    // columns whole); otherwise each takes its least width and an equal part of what is left,
    // and where there is nothing left they reach beyond the client's right edge.
    static FaceLayout ComputeFaceLayout(const QRect& client, QSize letter, const QRect& face, const QRect& free,
                                        const VdpModelRow& model, const std::array<int, kVdpGridCount>& leastWidths);
    const FaceLayout& GetFaceLayout() const { return layout_; }
    // The size of one keypad-layout picture.
    static QSize KeypadPictureSize();

    void DrawPanel(QPainter& dc, CEditorHost& view) override;
    // The end of a drag from the panes drops on the grid under the point; without a drag it is
    // a click on the face.
    void OnLButtonUp(unsigned flags, QPoint point) override;
    // The panel has no keys to clear.
    void OnRButtonDown(unsigned, QPoint) override {}
    // A click on the face: the pass-code box opens the pass-code dialog, the device-name area
    // the rename, the layout pictures choose the layout. 1 when a part was hit.
    int OnPanelClick(QPoint point);
    // The grid whose rectangle of the last drawing holds the point.
    std::optional<VdpGrid> GridAt(QPoint point) const;

protected:
    void AddDefaultButtons() override;
    void WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName) override;
    bool IsKnownSection(std::string_view header) const override;
    void ReadKnownSection(std::string_view header, CPanelFileReader& in) override;
    int ClearDeletedDevice(const edit_message& message) override;
    bool ParseStoredText(std::string_view text) override;
    void OnModelSelected() override;

private:
    static constexpr size_t Index(VdpGrid grid) { return static_cast<size_t>(grid); }

    // The stored model of the device, when it is one of the family's.
    void SelectStoredModel(const std::string& deviceName);
    const CSrcDestDeviceList& Catalogue(int side) const;
    // A device, found by its 8-character name in the catalogue of the grid's side, into a row:
    // its names, or its group's names in a group grid.
    void FillRow(VdpGrid grid, int row, const std::string& deviceName);
    void RunPassCodeDialog();
    void RunRenameDialog();
    void Repaint(const QRect& rect) const;

    const VdpModelRow* model_;
    std::array<CAuxGridTable*, kVdpGridCount> handed_{};
    bool ownGridsOnly_ = false;
    mutable CAuxGridSet ownGrids_;
    FaceLayout layout_;
    // What the last reading left out because the catalogues no longer hold it. A deletion
    // replay stores the panel only when one of its deleted devices (or a group of that side) was
    // left out.
    CVdpLeftOut leftOut_;
    // The group names of each side as last worked out, kept from one reading to the next.
    CVdpGroupNames groupNames_;
};

#pragma once

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QPoint>
#include <QRect>

#include "panels/framework/PanelKeys.h"
#include "panels/framework/RlpEditor.h"
#include "panels/rlp_vdp/RlpFamilyTable.h"
#include "panels/rlp_vdp/RlpFileReader.h"
#include "panels/rlp_vdp/RlpPanel.h"

class CSrcDestDeviceDef;
class QFontMetrics;
class CSrcDestDeviceList;

// The RLP panels: one editor for every RLP model, driven by the model's row of the family
// table. The panel is its key list: a keypad key carries a source group (its lower label) and
// a destination group (its third label), a direct key one device (its upper device name, the
// catalogue's 8-character name), a key of two halves one device a half (its upper and lower
// device names, or on the models whose halves hold indexes its upper and lower device index). A
// model with a default destination keeps it as the upper device name of the one key of the
// base's second key list (button number 22). The file's device rows are derived from those and
// the controller's catalogues each time the file is written, and are not read back.
//
// Positions: a drop, a double click and the current button address a key by its index, with
// kLowerHalf set for the lower half of a key of two halves. In the models with a default
// destination the current button 0 stands for the default destination (a drop on the strip's
// box makes it so): a destination double-clicked then becomes the default destination.
//
// The panel as data is RlpPanel (the keys, the default destination, the catalogues); its file is
// written by CRlpFileWriter and read by CRlpFileReader over that data, and the editor calls them.
// Data face: every assignment rule (a drop of dragged devices on a key, a pane's double click, a
// right click on a key, the clearing of deleted devices) is a plain operation over the key list
// taking the key and the drag as values, so a send run's temporary editor uses them on any
// thread. What would show a message returns it instead; the screen face shows it.
// Screen face: DrawPanel lays the keys out from the view's client rectangle by integer
// arithmetic and paints them; the mouse handlers hit-test the keys and call the data face.
class CRlpFamilyEditor : public CRlpEditor {
public:
    // The message of a drop or double click that a direct key refuses.
    static constexpr const char* kNoSourceGroupMessage =
        "Cannot assign direct source until the corresponding group is defined on keypad";
    static constexpr const char* kNoDestinationGroupMessage =
        "Cannot assign direct destination until the corresponding group is defined on keypad";
    // What the strip's box names when there is no default destination.
    static constexpr const char* kUnassigned = "Unassigned";
    // The lower half of a key of two halves, in a position and the current button.
    static constexpr int kLowerHalf = kHalfBit;
    static constexpr int kKeyMask = kKeyBits;

    CRlpFamilyEditor(const RlpModelRow& model, PanelEditorContext context);

    const RlpModelRow& GetRlpModel() const { return model_; }
    bool HasFace() const { return !model_.keys.empty(); }

    // The panel as data: its keys, its default destination and the catalogues they name.
    RlpPanel Panel() const;
    // The views of the catalogues the panel shares with the other panels of the deletion replay
    // it runs a step of; null outside a replay.
    RlpCatalogueViews* SharedCatalogueViews() const;

    // --- the keys (index order of the face; RlpPanel says more) ---

    // Function for an index outside the face.
    RlpKeyRole GetKeyRole(int key) const;
    // A key of two halves (a source key or the destination key).
    bool HasHalves(int key) const;
    // The 8-character name of the device a direct key holds (RlpPanel::HalfDevice).
    std::string GetHalfDevice(int key, bool lower = false) const;
    // The keypad unit of a key, -1 for any other key; the key of a unit, -1 for none.
    int GetKeyUnit(int key) const;
    int FindKeyOfUnit(int unit) const;
    // The group a keypad key carries for a side (1 sources: lower label, 2 destinations: third
    // label), as stored.
    std::string GetKeypadGroup(int key, int side) const;

    // --- assignment rules ---

    // What an assignment did: the number of keys that took a device, and the message the user
    // gets when a direct key refused (empty when none).
    struct Outcome {
        int assigned = 0;
        std::string message;
    };
    // A drop of a drag of sources or destinations on a key (on its lower half when
    // asked, which only a key of two halves has): from there on, the dragged devices go on the
    // keys of its role (direct keys of the drag's side, or keypad keys as groups) in reading
    // order, each taking the next key of the role (the destination key of two halves its lower
    // half next; source keys of two halves the same half of the next key, after the upper half
    // of the last the lower half of the first); names the catalogue does not hold are passed
    // over. The position that took the last one becomes the current button.
    Outcome DropOnKey(const DeviceDrag& drag, int key, bool lowerHalf = false);
    // A device double-clicked in the pane of a side: it goes where the model's pane walk
    // (RlpPaneWalk) puts it after the current button; with a default destination of the keypad
    // rule, a destination goes there while the current button stands for it.
    Outcome AssignToNextKey(int side, const std::string& deviceName);
    // A right click on a key: a direct key loses its device, a key of two halves the device of
    // the half clicked, a keypad key the group of the half clicked (upper: the source group).
    // Then a default destination the rule no longer allows is cleared. False when nothing changed.
    bool ClearKeyAssignment(int key, bool upperHalf);

    // --- the default destination (models with one) ---

    // The destination's 8-character name; empty for none.
    std::string GetDefaultDestination() const;
    // The name becomes the default destination; a name the destination catalogue does not hold
    // leaves none.
    void SetDefaultDestination(const std::string& name);
    // 1 when the destination of that index may be the default destination: no keypad key carries
    // a destination group, or one carries the destination's group. 0 for an index without a
    // device.
    int IsDefaultDestinationAllowed(int destinationIndex) const;
    // A destination drag released on the strip's box: its first name, when the catalogue holds
    // it and the rule allows it, becomes the default destination and the current button 0. A
    // refusal leaves the default destination as it was and gives the message.
    Outcome DropOnDefaultDestination(const DeviceDrag& drag);
    // What the strip's box names: kUnassigned without a default destination, its name, or
    // nothing for a name the catalogue no longer holds.
    std::string DefaultDestinationBoxText() const;
    // The default destination cleared (the strip's right click, a Cancel that clears it).
    void OnClearDefaultDestination() override;

    // Models without an exclude list of a side take that side's double clicks on their keys
    // whatever the pane mode.
    void OnSourceDblClk(const std::string& deviceName) override;
    void OnDestinationDblClk(const std::string& deviceName) override;

    // A panel of the editor's model dropped on the system diagram from the device-type pane:
    // made with its store object linked to the logical sources and destinations. -1 for
    // another model, which the pane makes itself.
    using CRlpEditor::CreateDeviceRecord;
    int CreateDeviceRecord(const std::string& deviceName, const std::string& model) override;

    // --- the screen face ---

    // The strip, the keys (rectangles set in the key list) and the exclude lists under them.
    void DrawPanel(QPainter& dc, CEditorHost& view) override;
    // The end of a drag from the panes: the exclude lists first, then the key under the point.
    void OnLButtonUp(unsigned flags, QPoint point) override;
    void OnRButtonDown(unsigned flags, QPoint point) override;
    // The pointer over the face (the models with an information box): the key under it becomes
    // the hovered one and the box is repainted when that changes; outside the view the box is
    // repainted once.
    void OnMouseMove(unsigned flags, QPoint point) override;
    // The first key, in index order, whose rectangle holds the point; -1 for none.
    int KeyAt(QPoint point) const;
    // The hovered key, -1 for none; the box's two texts; where the last drawing put the box
    // (what a change of the hover repaints).
    int GetHoverKey() const { return hoverKey_; }
    std::pair<std::string, std::string> HoverBoxTexts() const;
    const QRect& GetHoverBoxRect() const { return hoverBoxRect_; }
    // Places the keys for the face's rectangle under the strip (whose bottom is given): cell size
    // the face's width / 20, rows (or the panel body) 10 pixels below the strip. The face is the
    // view's client rectangle, widened where the strip (WidenForStrip) or the legends need it
    // (LegendCell).
    // The bottom of the face (the strip's bottom + 10 without keys).
    int LayoutKeys(const QRect& client, int stripBottom);
    // The narrowest cell in which every legend of the face shows whole in those metrics: the
    // labels a key keeps (a function key's two lines, a keypad or direct key's legend), not the
    // groups and devices assigned to it, which are shortened to fit by design.
    int LegendCell(const QFontMetrics& metrics) const;

protected:
    // The strip's device-type box shows the family's caption for the model.
    std::string StripDeviceType() const override;
    void AddDefaultButtons() override;
    void WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName) override;
    bool IsKnownSection(std::string_view header) const override;
    void ReadKnownSection(std::string_view header, CPanelFileReader& in) override;
    int ClearDeletedDevice(const edit_message& message) override;
    void AssignFromPane(int kind, const std::string& deviceName) override;
    bool ParseStoredText(std::string_view text) override;

private:
    bool HasPlainDefaultDestination() const;
    Outcome AssignToNextOfSide(int side, const CSrcDestDeviceDef& device);
    // A default destination the rule refuses is cleared; true when it was.
    bool KeepDefaultDestinationAllowed();
    void RepaintKey(int key) const;
    // The strip's box shows the default destination (nothing without a strip).
    void ShowDefaultDestination();
    void ShowClearedDefaultDestination();
    void RefreshFace() const;
    void DrawBody(QPainter& dc, const QRect& client, int top) const;
    void DrawHoverBox(QPainter& dc) const;
    // Where the information box stands in the strip's free area.
    static QRect HoverBoxAt(const QRect& free);
    // What the two halves of a key of the Halves face show (the information box shows the same).
    std::pair<std::string, std::string> HalfTexts(int key) const;
    // The hover looked at again for the point (after a click, a drop or a right click).
    void EvaluateHover(QPoint point);
    void RepaintHoverBox() const;

    const RlpModelRow& model_;
    // The device names the file read last gives in its rows (a deletion of one changes the file
    // even when no key held it).
    CRlpNamedInFile named_;
    // The size of the file written last.
    size_t lastFileBytes_ = 0;

    // The information box (screen face only): the hovered key, its rectangle (a move inside it
    // changes nothing), whether the pointer last left the view, and where the box was drawn.
    int hoverKey_ = -1;
    QRect hoverKeyRect_;
    bool pointerOutside_ = false;
    QRect hoverBoxRect_;
};

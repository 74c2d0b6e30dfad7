#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>

#include "panels/framework/ButtonDef.h"
#include "panels/framework/FunctionFileMgr.h"
#include "panels/framework/PanelKeys.h"
#include "panels/mkp_template/Mkp64Assign.h"
#include "panels/mkp_template/Mkp64File.h"
#include "panels/mkp_template/Mkp64Keys.h"
#include "panels/mkp_template/MkpInheritingEditor.h"
#include "panels/mkp_template/MkpTemplateTable.h"

class CLabeler;

// The "MKP-64", "MKP-128" and "MKP-192" panels (type codes 11, 14 and 49): key modules of
// sixteen keys (eight wide, two rows high), four, eight or twelve of them. One editor for the
// three models, driven by their rows of MkpTemplateTable (title, module rows, locator pictures);
// the working view holds one and selects the model of the device it opens.
//
// The panel is data: 192 entries for every model (key numbers by the module table; per entry
// its function group and number, upper and lower device as indexes into the controller model's
// catalogues, unit-key labels, the inherit flag), the default-destination record (its upper
// device the default destination, its inherit flag) and the template name. Key kinds by
// function group: 1 source key, 17 source pair key, 2 destination key, 13 destination pair key,
// 6 unit key, -1 unassigned, others catalogue functions.
//
// The template: a second editor of this class holding the template panel (any panel of the
// three models) as stored, read through this editor's controller model. It exists only while a
// template is in use: every load of a device starts without one and loads the template its
// file names once, for that load; a template editor never loads a template of its own. A load
// that is refused (the panel itself, a panel of another model) or fails leaves none or
// default entries, and says so in the program log. Choosing "None" drops the template editor,
// so nothing shown or written uses a template that is no longer named.
//
// The panel file has two forms. The stored form, kept in the data store, carries the panel's
// own entries everywhere. The device form, which a send gives the panel, carries the entries
// in effect: the template's entry where a key inherits, with the devices it names in the
// device sections. Both carry the template assignment, both inherit lists and the layout
// marker; both name the panel's own default destination.
//
// Every assignment rule is plain code over the data (Mkp64Assign): the screen face only finds
// the key and half under the mouse and hands the drag over.
class CMkp64Editor : public CMkpInheritingEditor {
public:
    // The fills of source and destination keys, whatever the catalogue says.
    static constexpr ColorRef kSourceFill = 0xC8FFC8;
    static constexpr ColorRef kDestinationFill = 0xC8C8FF;

    // To the program log and a send's messages: a template that is no panel of the three models;
    // the panel is sent without what it would inherit, and this names the template's model.
    static constexpr const char* kTemplateOtherModelLog =
        "%s: its template %s is a panel of model %s, not an MKP-64, MKP-128 or MKP-192; no template is used";

    explicit CMkp64Editor(PanelEditorContext context, std::string_view model = "MKP-64");
    ~CMkp64Editor() override;

    // Module rows of the model: 4, 8 or 12.
    int GetModuleRows() const { return model_->modules.rows; }
    // The entries the face shows and hits: 64, 128 or 192.
    int GetShownEntries() const { return 16 * GetModuleRows(); }
    const MkpFileRules& FileRules() const override { return model_->file; }

    // --- the panel ---

    // The device sections' names as the last write or read left them.
    const mkp64::DeviceRows& GetDeviceRows() const { return rows_; }
    // Set once a read found the layout marker.
    bool HasNewLayout() const { return newLayout_; }

    // --- the template ---

    // The template editor while a template is in use (any panel of the three models), else null.
    const CMkp64Editor* GetTemplateEditor() const
    {
        return IsTemplateInUse() ? static_cast<const CMkp64Editor*>(template_.get()) : nullptr;
    }
    void ChooseTemplate(const std::string& name) override;

    // --- the file ---

    // The device form from the stored copy (and its template's). None when the stored copy
    // cannot be read, or names a template whose copy cannot be read (logged).
    std::optional<std::string> BuildConfigFile(const std::string& deviceName,
                                               CQX7Editor* runController = nullptr) override;

    // --- assignment ---

    // The first shown entry whose rectangle holds the point, or -1; upper tells whether the
    // point lies in the key's top half.
    int HitKey(QPoint point, bool* upper = nullptr) const;
    // A drag released on an entry's half: sources and destinations place devices, key functions
    // (functionGroups: the group name of each dragged function under a group, in order).
    void DropOnKey(int entry, bool upper, const DeviceDrag& drag, const std::vector<std::string>& functionGroups = {});
    // 1 the destination became the default destination; 0 refused (the user is told); -1 no
    // destination has the name.
    int DropOnDefaultDestination(const std::string& name);
    // A right click on an entry's half (none on an inheriting entry).
    void ClearKey(int entry, bool upper);
    // With a template named, the entry's inherit flag flips; the template view's mode follows.
    void ToggleKeyInherit(int entry);
    int IsValidDefaultDestination(int destination) const;
    void OnFunctionDblClk(const std::string& function, const std::string& group) override;
    // The walks over the keys: this panel has no exclude lists, whatever the pane mode.
    void OnSourceDblClk(const std::string& deviceName) override { AssignFromPane(kSourceKey, deviceName); }
    void OnDestinationDblClk(const std::string& deviceName) override { AssignFromPane(kDestinationKey, deviceName); }

    // --- the screen face ---

    void DrawPanel(QPainter& dc, CEditorHost& view) override;
    void OnLButtonUp(unsigned flags, QPoint point) override;
    void OnRButtonDown(unsigned flags, QPoint point) override;
    void OnMouseMove(unsigned flags, QPoint point) override;
    void OnLButtonDblClk(unsigned flags, QPoint point) override;

    // The information strip: captions and values of "Button", "Function", "Func Group" and
    // "Device name" for the hovered key (single blanks while no key is hovered).
    struct InfoStrip {
        std::array<std::string, 4> captions;
        std::array<std::string, 4> values;
    };
    InfoStrip GetInfoStrip() const;
    // The hovered entry, or -1.
    int GetHoverEntry() const { return hover_.GetInUse() ? hoverIndex_ : -1; }
    // The locator picture shown: the overview, or the picture with the hovered key's module
    // marked.
    int GetLocatorPicture() const;
    // Our drawing of a locator picture of the model (192 pixels wide); -1 marks no module.
    QImage DrawLocatorPicture(int markedModule) const;
    // The free area between the strip's columns and the repaint areas the last paint computed.
    const QRect& GetFaceArea() const { return faceArea_; }
    const QRect& GetKeyArea() const { return keyArea_; }
    const QRect& GetInfoArea() const { return infoArea_; }
    const QRect& GetLocatorArea() const { return locatorArea_; }
    const QRect& GetDefaultDestinationBox() const { return defaultBox_; }

protected:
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
    // The three models count as one: the template may be any panel of them.
    bool AcceptsTemplateModel(const std::string& name, const std::string& model) override;
    // The default destination becomes none when the rule refuses it; the box shows it.
    void CheckDefaultDestination() override;

private:
    // A template editor: the owner's controller model is read in place.
    CMkp64Editor(PanelEditorContext context, std::string_view model, const CMkp64Editor* owner);

    const CButtonList* TemplateKeys() const { return IsTemplateInUse() ? &template_->GetButtons() : nullptr; }
    mkp64::PanelData Data() const;
    void UpdateButtonMode();
    void WriteForm(CPanelFileWriter& out, const std::string& deviceName, MkpFileForm form) override;
    // The hover strip follows what the entry under the mouse now holds.
    void RefreshHover();
    std::string GroupNameOf(const CSrcDestDeviceDef& device) const;
    void DrawKey(QPainter& dc, CLabeler& labeler, int entry);
    void DrawInfoStrip(QPainter& dc, CLabeler& labeler) const;
    void DrawModuleTicks(QPainter& dc) const;

    const MkpTemplateModel* model_;
    mkp64::DeviceRows rows_;
    bool newLayout_ = false;

    CButtonDef hover_;
    int hoverIndex_ = -1;
    QRect hoverRect_;
    bool outside_ = true;
    QRect faceArea_;
    QRect keyArea_;
    QRect infoArea_;
    QRect locatorArea_;
    QRect defaultBox_;
    // The key width of the last paint (16, 24 or 32 keys across).
    int keysAcross_ = 16;
};

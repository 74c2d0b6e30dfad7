#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QPoint>

#include "panels/framework/ButtonDef.h"
#include "panels/framework/FunctionFileMgr.h"
#include "panels/mkp_common/MkpPanelEditor.h"
#include "panels/mkp_template/MkpFileForm.h"

class CSrcDestDeviceDef;

// What the MKP panels whose keys may inherit from a template panel share (the MKP-48 and MKP-32
// of CMkpTemplateEditor, the 64-, 128- and 192-key panels of CMkp64Editor): the
// default-destination record and its box on the strip, the template editor held while a
// template is in use and how it is loaded (the checks, the read of its stored copy, the program
// log), the "Select Panel For Template" dialog, a send's refusal while the template could not
// be read, and the button-function catalogue read again for every load.
//
// The template editor is a second editor of the family's class (MakeTemplateEditor) that reads
// through this editor's controller model (its owner); it never loads a template of its own. A
// family says which models may be its template (AcceptsTemplateModel), renders its device form,
// and takes a template choice and checks its default destination as its face needs.
class CMkpInheritingEditor : public CMkpPanelEditor {
public:
    // To the program log and a send's messages: template loads refused or failed. Each says what
    // the panel inherits instead, since its keys on the device differ from what a template would give.
    static constexpr const char* kTemplateIsItselfLog = "%s: the panel names itself as its template; no template is used";
    static constexpr const char* kTemplateEachOtherLog =
        "%s: its template %s names %s as its template in turn; only the template's own keys are inherited";
    static constexpr const char* kTemplateUnreadLog =
        "%s: the stored configuration of its template %s could not be read; its keys and rows that inherit are empty";
    static constexpr const char* kTemplateUnreadRefusal =
        "the stored configuration of its template %s could not be read, so what the panel inherits is not known";
    static constexpr const char* kTemplateNotSentLog = "%s: %s: the device was not sent";

    ~CMkpInheritingEditor() override;

    // --- the panel ---

    const CButtonDef& GetDefaultDestinationRecord() const { return defaultDestination_; }
    int GetDefaultDestination() const { return defaultDestination_.GetUpperDevice(); }

    // --- the template ---

    bool IsTemplateInUse() const { return !GetTemplateName().empty() && template_ != nullptr; }
    // The entry that is shown and sent for an index: the template's while the template is in
    // use and the entry inherits, else the panel's own. Null outside the list.
    const CButtonDef* EffectiveEntry(int index) const;
    // The template panels this editor loaded since it was made (each load of a device loads at
    // most one).
    int GetTemplateLoadCount() const { return templateLoads_; }
    // Loads the panel the template name names as the template, in place of any template held:
    // 1 loaded (an unreadable stored copy gives a template with the default entries); 0 refused
    // (no name, the panel itself, a model the family does not take, or this is a template
    // editor itself), and then no template is held.
    int LoadTemplatePanel();
    // The choice of the "Select Panel For Template" dialog: the template name (empty for "None":
    // no template, and none is held), the default destination tested again, the template
    // loaded and shown.
    virtual void ChooseTemplate(const std::string& name) = 0;
    // Runs the dialog and takes its choice on OK; Cancel tests the default destination again.
    void OnSelectTemplate() override;

    // --- the file ---

    // The device form of the editor's state under a device name (RenderConfigFile gives the
    // stored form).
    std::string RenderDeviceForm(const std::string& deviceName);

    // --- the default destination ---

    // With a template named, the default destination's inherit flag flips.
    void OnDefaultDestinationDblClk() override;
    void OnClearDefaultDestination() override;
    // The strip's box shows the default destination in effect (the template's in its
    // inherited look while it inherits).
    void ShowDefaultDestination();

    using CRlpEditor::CreateDeviceRecord;
    int CreateDeviceRecord(const std::string& deviceName, const std::string& model) override
    {
        return CreatePanelDevice(deviceName, model);
    }

    // The editor's button-function catalogue, read the first time it is needed after a load.
    CFunctionFileMgr& GetCatalogue();

protected:
    // owner: the editor whose template this one is (null for a panel's own editor).
    CMkpInheritingEditor(std::string_view model, PanelEditorContext context, const CMkpInheritingEditor* owner);

    // The controller model whose catalogues the panel's names resolve through.
    const CQX7Editor& Catalogues() const { return owner_ ? owner_->Catalogues() : GetController(); }

    // The device form from the device's stored copy loaded in loadMode (through the run's
    // controller model when one is given), for a send. None when the stored copy cannot be
    // read, or when it names a template whose copy cannot be read (what the panel inherits is
    // then unknown; logged).
    std::optional<std::string> BuildSendForm(const std::string& deviceName, CQX7Editor* runController, int loadMode);

    // The stored form (the editor's file).
    void WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName) final;
    // The family's file in a form under a device name.
    virtual void WriteForm(CPanelFileWriter& out, const std::string& deviceName, MkpFileForm form) = 0;
    // A new template editor of the family's class, owned by this editor.
    virtual std::unique_ptr<CMkpInheritingEditor> MakeTemplateEditor() const = 0;
    // True when a panel of the model may be the template; a refusal is a send note.
    virtual bool AcceptsTemplateModel(const std::string& name, const std::string& model) = 0;
    // Reads the template panel's stored copy into a new template editor and holds it.
    virtual void ReadTemplatePanel(const std::string& name);
    // The default destination becomes none when the family's rule no longer accepts it; the
    // box shows the default destination.
    virtual void CheckDefaultDestination() = 0;
    // The first of the first count entries whose rectangle holds the point, or -1; upper (when
    // given) tells whether the point lies in the top half of that key.
    int HitFirstKeys(QPoint point, int count, bool* upper) const;
    // The group name the default-destination rule looks for on a unit key for a destination:
    // its 8-character name without its outer blanks, as its group's prefix gives it.
    std::string RuleGroupName(const CSrcDestDeviceDef& device) const;
    // A deleted device as the deletion replay meets it: its side, its name without its outer
    // blanks (empty: nothing to clear), the index the catalogue had for it (-1 none; the
    // catalogue may still hold its slot) and how many of the copy's device rows name it (the
    // copy is stored again without them).
    struct DeletedDevice {
        bool source = false;
        std::string name;
        int device = -1;
        int namingRows = 0;
    };
    DeletedDevice FindDeletedDevice(const edit_message& message, const std::vector<std::string>& sourceRows,
                                    const std::vector<std::string>& destinationRows) const;
    // The view's device drag at a mouse release; none without a view, and none when nothing was
    // dragged (the default destination is then tested again).
    std::optional<DeviceDrag> ReleasedDrag();
    // Repaints the entry's key.
    void RepaintKey(int entry) const;
    // For a load: the catalogue is read again for the new device when next needed, and at once
    // for the view's function tree while the view holds this editor.
    void ReloadCatalogue();

    const CMkpInheritingEditor* owner_ = nullptr;
    CButtonDef defaultDestination_;
    std::unique_ptr<CMkpInheritingEditor> template_;
    int templateLoads_ = 0;
    // The template name the last load or choice could not read (a send does not go on then).
    std::string unreadTemplate_;
    CFunctionFileMgr catalogue_;
    bool catalogueLoaded_ = false;
};

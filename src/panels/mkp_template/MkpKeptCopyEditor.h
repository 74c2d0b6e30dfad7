#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "panels/framework/RlpEditor.h"

// A panel whose editor has not joined the program yet, kept exactly as stored: opening its
// tab reads the stored copy and shows the strip; nothing on it can be changed, so OK and
// leaving the tab store nothing and Program sends the stored copy. The deletion replay finds
// nothing to clear and never stores.
//
// A send passes the stored copy through unchanged, which is the panel's file as long as no key
// of it inherits from a template; a copy that names a template and marks a key inherited needs
// its template's assignments, which only the panel's own editor can put in, so it is not sent
// (the run reports it, and the program log says why).
class CMkpKeptCopyEditor : public CRlpEditor {
public:
    // Ours, to the program log.
    static constexpr const char* kInheritingNotSentLog =
        "%s: keys of this %s panel inherit from its template %s; this program cannot build its file yet: the "
        "device was not sent";
    // Ours, on the face.
    static constexpr const char* kKeptText = "%s: this panel is kept and sent as stored; it cannot be edited here yet.";

    CMkpKeptCopyEditor(std::string_view model, PanelEditorContext context);

    // The stored copy the last load read (empty when it could not be read).
    const std::string& GetKeptCopy() const { return kept_; }

    // The stored copy as it is, or none (no copy, or one whose keys inherit from a template).
    std::optional<std::string> BuildConfigFile(const std::string& deviceName,
                                               CQX7Editor* runController = nullptr) override;
    // Nothing to store: the tab closes.
    int OnOK(int argument = 0) override;
    void StoreEditCopy() override {}
    // The "On Program" backup, then the device is programmed with its stored copy.
    void OnProgram() override;
    void DrawPanel(QPainter& dc, CEditorHost& view) override;
    int CreateDeviceRecord(const std::string& deviceName, const std::string& model) override
    {
        return CreatePanelDevice(deviceName, model);
    }

    // A copy that names a template ("[PANEL_TEMPLATE_ASSIGNMENT]" with a name) and marks a key
    // inherited (a row of "[PANEL_BUTTON_INHERIT_LIST]" whose second number is not 0); the
    // template's name, or empty.
    static std::string InheritingTemplate(std::string_view copy);

protected:
    // The strip's device-type box shows the family's caption for the model.
    std::string StripDeviceType() const override;
    void AddDefaultButtons() override { kept_.clear(); }
    // The copy as read, line by line.
    void WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName) override;
    bool IsKnownSection(std::string_view) const override { return false; }
    void ReadKnownSection(std::string_view, CPanelFileReader&) override {}
    int ClearDeletedDevice(const edit_message&) override { return 0; }
    bool ParseStoredText(std::string_view text) override
    {
        kept_.assign(text);
        return true;
    }

private:
    std::string kept_;
};

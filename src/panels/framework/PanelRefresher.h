#pragma once

#include <memory>
#include <optional>
#include <string>

#include "panels/framework/PanelEditorContext.h"
#include "panels/framework/PanelFamily.h"
#include "transfer/RefreshTable.h"

// A panel family's entry in the send runs' refresh table: every call makes a fresh editor of
// the device's model from the family's factory, uses only its data face and deletes it, so
// calls run on the scheduler's thread beside the editor on screen. A run's controller model is
// read by each temporary editor in place, never copied per panel.
class CPanelRefresher : public CDeviceRefresher {
public:
    CPanelRefresher(PanelFamily::Factory make, PanelEditorContext context);

    // Loads the stored copy with the call's load mode (from the call's bytes when it gives them,
    // else from the store), renders it and stores it again: the bytes now stored. None when the device's model is not the family's, or the stored copy
    // cannot be loaded or the store refuses it (then the stored copy is left as it was). The
    // findings take the editor's reason and its notes for a send.
    std::optional<std::string> Refresh(const Call& call) override;
    // The template panels, which are not refreshed: the device form of the panel file, rendered
    // from the stored copy the caller read (stored). None when it cannot be loaded or its template cannot be read.
    std::optional<std::string> BuildConfigFile(const std::string& model, const std::string& deviceName,
                                               const std::string& stored, CRunControllerModel* runController,
                                               Findings* findings = nullptr) override;

private:
    std::unique_ptr<CRlpEditor> Make(const std::string& model) const;

    PanelFamily::Factory make_;
    PanelEditorContext context_;
};
